/*
 * Declares the POSIX versions of the UDP socket, its factory and the interface list. Each socket
 * object owns one descriptor from construction until close or destruction.
 */
#pragma once
#include "platform/net_interfaces.h"
#include "platform/udp_socket.h"

namespace orvex {

class PosixUdpSocket final : public UdpSocket {
public:
    PosixUdpSocket();
    ~PosixUdpSocket() override;
    // A copy would close the same descriptor a second time.
    PosixUdpSocket(const PosixUdpSocket&) = delete;
    PosixUdpSocket& operator=(const PosixUdpSocket&) = delete;

    bool bind(const Endpoint& local) override;
    bool enableBroadcast() override;
    bool sendTo(const Endpoint& to, const std::uint8_t* data, std::size_t len) override;
    std::size_t available() override;
    int receive(std::uint8_t* buf, std::size_t cap, Endpoint& from) override;
    void close() override;
    Endpoint localEndpoint() const override;
    int nativeHandle() const override { return fd_; }

private:
    int fd_ = -1;
};

class PosixUdpFactory final : public UdpSocketFactory {
public:
    // Succeeds even if the system gave no socket; the failure shows when bind returns false.
    std::unique_ptr<UdpSocket> create() override { return std::make_unique<PosixUdpSocket>(); }
};

class PosixNetInterfaces final : public NetInterfaces {
public:
    std::vector<NetInterface> list() override;
};

}  // namespace orvex

#pragma once
// An in-memory datagram network for tests: sockets bound on it exchange
// datagrams through queues the test can read and feed.
#include <deque>
#include <map>
#include <memory>
#include <vector>

#include "platform/net_interfaces.h"
#include "platform/udp_socket.h"

namespace orvex {

struct Datagram {
    Endpoint from;
    Endpoint to;
    std::vector<std::uint8_t> bytes;
};

class FakeNetwork;

class FakeUdpSocket final : public UdpSocket {
public:
    explicit FakeUdpSocket(FakeNetwork& net) : net_(net) {}
    ~FakeUdpSocket() override;
    bool bind(const Endpoint& local) override;
    bool enableBroadcast() override { broadcast_ = true; return true; }
    bool sendTo(const Endpoint& to, const std::uint8_t* data, std::size_t len) override;
    std::size_t available() override;
    int receive(std::uint8_t* buf, std::size_t cap, Endpoint& from) override;
    void close() override;
    Endpoint localEndpoint() const override { return local_; }

    bool bound() const { return bound_; }
    bool broadcastEnabled() const { return broadcast_; }
    std::deque<Datagram> inbox;

private:
    FakeNetwork& net_;
    Endpoint local_{};
    bool bound_ = false;
    bool broadcast_ = false;
};

class FakeNetwork final : public UdpSocketFactory {
public:
    std::unique_ptr<UdpSocket> create() override { ++created; return std::make_unique<FakeUdpSocket>(*this); }

    // Hands a datagram to whichever socket is bound at `to` (any address
    // matches); broadcast and unknown destinations are recorded in `sent`.
    void deliver(const Datagram& d);
    // Every datagram sent by a socket on this network, in order.
    std::vector<Datagram> sent;
    // Ports that refuse to bind (taken by another program).
    std::vector<std::uint16_t> takenPorts;
    // The next this many sends fail.
    int failSends = 0;
    int created = 0;

    FakeUdpSocket* socketAt(std::uint16_t port) const;

private:
    friend class FakeUdpSocket;
    std::vector<FakeUdpSocket*> sockets_;
};

class FakeNetInterfaces final : public NetInterfaces {
public:
    std::vector<NetInterface> interfaces;
    std::vector<NetInterface> list() override { return interfaces; }
};

}  // namespace orvex

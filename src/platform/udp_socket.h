#pragma once
// Datagram transport: moves bytes only. Framing and dispatch sit above it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace orvex {

struct Endpoint {
    std::uint32_t addr = 0;  // IPv4, host order; 0 = any
    std::uint16_t port = 0;
    bool operator==(const Endpoint&) const = default;
};

std::string toString(const Endpoint& e);
std::string ipv4ToString(std::uint32_t addr);
// "a.b.c.d" or "a.b.c.d:port" (default port when absent); false on bad text.
bool parseEndpoint(const std::string& text, std::uint16_t defaultPort, Endpoint& out);

class UdpSocket {
public:
    virtual ~UdpSocket() = default;
    // Binds on `local` (addr 0 = any). False when the port is taken.
    virtual bool bind(const Endpoint& local) = 0;
    virtual bool enableBroadcast() = 0;
    virtual bool sendTo(const Endpoint& to, const std::uint8_t* data, std::size_t len) = 0;
    // Size of the next waiting datagram, 0 when none.
    virtual std::size_t available() = 0;
    // Receives one datagram and writes at most `cap` of its bytes; returns its
    // real size, larger than `cap` when it did not fit (the caller drops it),
    // or -1 when none waits.
    virtual int receive(std::uint8_t* buf, std::size_t cap, Endpoint& from) = 0;
    virtual void close() = 0;
    virtual Endpoint localEndpoint() const = 0;
    // A descriptor a driver may watch for readability; -1 when there is none.
    virtual int nativeHandle() const { return -1; }
};

class UdpSocketFactory {
public:
    virtual ~UdpSocketFactory() = default;
    virtual std::unique_ptr<UdpSocket> create() = 0;
};

// Binds a new socket on any address at `first`, or the next higher port that
// binds, and enables broadcast. Null when none binds within `tries` ports.
std::unique_ptr<UdpSocket> bindWithFallback(UdpSocketFactory& factory, std::uint32_t addr, std::uint16_t first, int tries = 64);

}  // namespace orvex

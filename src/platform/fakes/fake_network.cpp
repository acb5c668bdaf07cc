/*
 * Carries datagrams between sockets in memory, without threads or delay. A bound socket registers
 * itself with the network, sendTo records the datagram and copies it into each matching inbox, and
 * receive takes from the front. Sockets keep a reference to the network, so it must outlive them.
 */
#include "platform/fakes/fake_network.h"

#include <algorithm>
#include <cstring>

namespace orvex {

// Unregisters the socket, so the network keeps no pointer to a destroyed one.
FakeUdpSocket::~FakeUdpSocket() { close(); }

bool FakeUdpSocket::bind(const Endpoint& local) {
    if (std::find(net_.takenPorts.begin(), net_.takenPorts.end(), local.port) != net_.takenPorts.end()) return false;
    // A port belongs to one socket, even if the addresses differ.
    for (auto* s : net_.sockets_)
        if (s->local_.port == local.port) return false;
    local_ = local;
    bound_ = true;
    net_.sockets_.push_back(this);
    return true;
}

bool FakeUdpSocket::sendTo(const Endpoint& to, const std::uint8_t* data, std::size_t len) {
    if (!bound_) return false;
    // A failed send uses up one count and is not recorded in sent.
    if (net_.failSends > 0) {
        --net_.failSends;
        return false;
    }
    Datagram d{local_, to, std::vector<std::uint8_t>(data, data + len)};
    net_.sent.push_back(d);
    net_.deliver(d);
    return true;
}

// Like a real socket: an empty datagram waiting reads as size 0.
std::size_t FakeUdpSocket::available() { return inbox.empty() ? 0 : inbox.front().bytes.size(); }

int FakeUdpSocket::receive(std::uint8_t* buf, std::size_t cap, Endpoint& from) {
    if (inbox.empty()) return -1;
    Datagram d = std::move(inbox.front());
    inbox.pop_front();
    // A datagram too long for the buffer loses its tail: 10 bytes read with cap 4 copy 4 and
    // return 10.
    const std::size_t n = std::min(cap, d.bytes.size());
    if (n) std::memcpy(buf, d.bytes.data(), n);
    from = d.from;
    return int(d.bytes.size());  // the real size, as a real socket reports it
}

void FakeUdpSocket::close() {
    if (!bound_) return;
    bound_ = false;
    auto& v = net_.sockets_;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

void FakeNetwork::deliver(const Datagram& d) {
    for (auto* s : sockets_) {
        if (s->localEndpoint().port != d.to.port) continue;
        // A socket bound to address 0 accepts any destination address; others need an exact match.
        if (s->localEndpoint().addr != 0 && s->localEndpoint().addr != d.to.addr) continue;
        if (s->localEndpoint() == d.from) continue;
        s->inbox.push_back(d);
    }
}

FakeUdpSocket* FakeNetwork::socketAt(std::uint16_t port) const {
    for (auto* s : sockets_)
        if (s->localEndpoint().port == port) return s;
    return nullptr;
}

}  // namespace orvex

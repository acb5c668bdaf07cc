/*
 * Sends and receives IPv4 datagrams on a non-blocking socket and lists the machine's network
 * interfaces. Endpoints hold address and port in host byte order; they are swapped to and from
 * network order at each system call. The socket is opened by the constructor, and if that fails,
 * or after close, fd_ is -1 and the methods report failure instead of calling the system.
 */
#include "platform/posix/posix_udp.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <netpacket/packet.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <map>

namespace orvex {

PosixUdpSocket::PosixUdpSocket() {
    // Non-blocking, so no call waits for the network; close-on-exec, so programs started by this
    // process do not inherit the socket.
    fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
}

PosixUdpSocket::~PosixUdpSocket() { close(); }

bool PosixUdpSocket::bind(const Endpoint& local) {
    if (fd_ < 0) return false;
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(local.port);
    sa.sin_addr.s_addr = htonl(local.addr);
    // Port 0 lets the system choose a free port, which localEndpoint then tells.
    return ::bind(fd_, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0;
}

bool PosixUdpSocket::enableBroadcast() {
    int one = 1;
    return fd_ >= 0 && ::setsockopt(fd_, SOL_SOCKET, SO_BROADCAST, &one, sizeof one) == 0;
}

bool PosixUdpSocket::sendTo(const Endpoint& to, const std::uint8_t* data, std::size_t len) {
    if (fd_ < 0) return false;
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(to.port);
    sa.sin_addr.s_addr = htonl(to.addr);
    for (;;) {
        ssize_t n = ::sendto(fd_, data, len, 0, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
        if (n >= 0) return std::size_t(n) == len;
        // Only an interrupted call is repeated. A full send buffer also returns false, so the
        // datagram is not sent and the caller decides whether to try again.
        if (errno != EINTR) return false;
    }
}

std::size_t PosixUdpSocket::available() {
    if (fd_ < 0) return 0;
    // MSG_PEEK|MSG_TRUNC reports the real size of the next datagram, even an empty one as 0.
    std::uint8_t probe;
    // Peeking leaves the datagram queued for receive, so one byte of buffer is enough. The result
    // is also 0 when nothing is waiting or the call fails.
    ssize_t n = ::recv(fd_, &probe, 1, MSG_PEEK | MSG_TRUNC | MSG_DONTWAIT);
    if (n <= 0) return 0;
    return std::size_t(n);
}

// Returns the datagram's length, or -1 when nothing is waiting or on an error. A result above cap
// means the datagram was cut to fit: 900 bytes into a buffer of 512 give 900 on Linux and 513
// elsewhere. The rest of it is lost.
int PosixUdpSocket::receive(std::uint8_t* buf, std::size_t cap, Endpoint& from) {
    if (fd_ < 0) return -1;
    sockaddr_in sa{};
    iovec iov{buf, cap};
    msghdr mh{};
    mh.msg_name = &sa;
    mh.msg_namelen = sizeof sa;
    mh.msg_iov = &iov;
    mh.msg_iovlen = 1;
#ifdef __linux__
    // Linux reports the datagram's real size with MSG_TRUNC, not the part copied.
    constexpr int flags = MSG_DONTWAIT | MSG_TRUNC;
#else
    constexpr int flags = MSG_DONTWAIT;
#endif
    for (;;) {
        const ssize_t n = ::recvmsg(fd_, &mh, flags);
        if (n >= 0) {
            from.addr = ntohl(sa.sin_addr.s_addr);
            from.port = ntohs(sa.sin_port);
            // Elsewhere only the flag tells: a cut datagram is reported larger than the buffer.
            if ((mh.msg_flags & MSG_TRUNC) && std::size_t(n) <= cap) return int(cap) + 1;
            return int(n);
        }
        if (errno != EINTR) return -1;
    }
}

void PosixUdpSocket::close() {
    if (fd_ >= 0) ::close(fd_);
    // Makes a second close harmless; the system may already have given the old number to another
    // file.
    fd_ = -1;
}

Endpoint PosixUdpSocket::localEndpoint() const {
    sockaddr_in sa{};
    socklen_t sl = sizeof sa;
    if (fd_ < 0 || ::getsockname(fd_, reinterpret_cast<sockaddr*>(&sa), &sl) != 0) return {};
    return {ntohl(sa.sin_addr.s_addr), ntohs(sa.sin_port)};
}

// getifaddrs yields one entry per address, so entries are merged by name: a hardware entry and two
// IPv4 entries of one interface become one NetInterface with two addresses. On failure the list is
// empty.
std::vector<NetInterface> PosixNetInterfaces::list() {
    std::vector<NetInterface> out;
    ifaddrs* head = nullptr;
    if (::getifaddrs(&head) != 0) return out;
    std::map<std::string, std::size_t> index;
    // The map stores positions, not pointers, because push_back may move the elements. For the
    // same reason the returned reference is good only until the next call.
    auto entry = [&](const char* name) -> NetInterface& {
        auto it = index.find(name);
        if (it != index.end()) return out[it->second];
        index[name] = out.size();
        out.push_back(NetInterface{name, {}, {}});
        return out.back();
    };
    for (ifaddrs* a = head; a; a = a->ifa_next) {
        // An interface without an address has a null ifa_addr.
        if (!a->ifa_addr || !a->ifa_name) continue;
        if (a->ifa_addr->sa_family == AF_PACKET) {
            auto* ll = reinterpret_cast<sockaddr_ll*>(a->ifa_addr);
            auto& e = entry(a->ifa_name);
            // sll_halen says how many bytes of the hardware address are used, six for Ethernet.
            e.hwaddr.assign(ll->sll_addr, ll->sll_addr + ll->sll_halen);
        } else if (a->ifa_addr->sa_family == AF_INET) {
            // An interface may carry several addresses; each is its own network.
            Ipv4Address v4;
            v4.addr = ntohl(reinterpret_cast<sockaddr_in*>(a->ifa_addr)->sin_addr.s_addr);
            if (a->ifa_netmask) v4.mask = ntohl(reinterpret_cast<sockaddr_in*>(a->ifa_netmask)->sin_addr.s_addr);
            entry(a->ifa_name).ipv4.push_back(v4);
        }
    }
    ::freeifaddrs(head);
    return out;
}

}  // namespace orvex

#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace orvex {

// One IPv4 address of an interface with its mask, both in host order.
struct Ipv4Address {
    std::uint32_t addr = 0;
    std::uint32_t mask = 0;
    bool operator==(const Ipv4Address&) const = default;
};

struct NetInterface {
    std::string name;
    std::vector<std::uint8_t> hwaddr;   // empty when unknown
    std::vector<Ipv4Address> ipv4;      // every IPv4 address, in the platform's order
};

class NetInterfaces {
public:
    virtual ~NetInterfaces() = default;
    virtual std::vector<NetInterface> list() = 0;
};

}  // namespace orvex

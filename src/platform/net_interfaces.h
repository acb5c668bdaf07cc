#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace orvex {

struct NetInterface {
    std::string name;
    std::vector<std::uint8_t> hwaddr;  // empty when unknown
    std::uint32_t ipv4 = 0;            // host order; 0 when none
    std::uint32_t mask = 0;            // host order
};

class NetInterfaces {
public:
    virtual ~NetInterfaces() = default;
    virtual std::vector<NetInterface> list() = 0;
};

}  // namespace orvex

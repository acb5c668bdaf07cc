#pragma once
// Every user-visible text exists in Chinese and English; the language flag
// picks one at the moment it is shown.
#include <string>

namespace orvex {

struct Text {
    std::string cn;
    std::string en;
    const std::string& pick(int language) const { return language == 1 ? cn : en; }
    bool empty() const { return cn.empty() && en.empty(); }
};

}  // namespace orvex

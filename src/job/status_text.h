#pragma once
// A user-visible text in both languages; the caller picks one when showing it.
namespace orvex {

struct StatusText {
    const char* cn;
    const char* en;

    // language 1 is Chinese, anything else English.
    const char* pick(int language) const { return language == 1 ? cn : en; }
};

}  // namespace orvex

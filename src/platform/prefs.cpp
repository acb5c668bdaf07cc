/*
 * Typed lookups over the variant map: a missing key gives the caller's default, and numbers
 * convert between int and float.
 */
#include "platform/prefs.h"

namespace orvex {

int MemoryPrefs::getInt(const std::string& key, int def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    if (auto* i = std::get_if<int>(&it->second)) return *i;
    // Drops the fraction towards zero: 2.9 reads as 2 and -2.9 as -2.
    if (auto* f = std::get_if<float>(&it->second)) return int(*f);
    return def;
}

float MemoryPrefs::getFloat(const std::string& key, float def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    if (auto* f = std::get_if<float>(&it->second)) return *f;
    if (auto* i = std::get_if<int>(&it->second)) return float(*i);
    return def;
}

std::string MemoryPrefs::getString(const std::string& key, const std::string& def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    // Numbers are not turned into text; they give the default.
    if (auto* s = std::get_if<std::string>(&it->second)) return *s;
    return def;
}

}  // namespace orvex

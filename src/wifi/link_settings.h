#pragma once
// Preferences of the WiFi link beyond the application's own keys.
#include <cstdint>
#include <string>

#include "platform/prefs.h"

namespace orvex {

// The 16-bit constant of the access-code encoding. Machines encode their
// code with the same constant, so it is one value for the whole application:
// the access-code box and the machine settings record both read it from here.
// Kept as a preference so a fleet with another constant can still be served.
inline constexpr const char* accesscodekey_pref = "accesscodekey";
inline constexpr std::uint16_t accesscodekey_default = 0x5AC3;

inline std::uint16_t accessCodeKey(const PrefStore& prefs) {
    return std::uint16_t(prefs.getInt(accesscodekey_pref, accesscodekey_default));
}

// Extra unicast endpoints probed on every search cycle beside the
// broadcasts: "host" or "host:port" separated by commas.
inline constexpr const char* probeaddrs_pref = "probeaddrs";

// Where the upgrade messages send the user for a newer application.
inline constexpr const char* downloadsite_pref = "downloadsite";
inline constexpr const char* downloadsite_default = "https://orvex.example/download";

inline std::string downloadSite(const PrefStore& prefs) {
    return prefs.getString(downloadsite_pref, downloadsite_default);
}

}  // namespace orvex

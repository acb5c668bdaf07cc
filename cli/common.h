#pragma once
// What the verbs share: probe addresses from the command line, the driver
// with its notes on stderr.
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "cli/args.h"
#include "cli/driver.h"

namespace orvex::cli {

// The --probe values resolved and joined as the preference holds them;
// nothing (after a message) when one cannot be resolved.
inline std::optional<std::string> probeText(const std::vector<std::string>& probes) {
    std::string joined;
    for (const auto& p : probes) {
        std::string error;
        const std::string r = resolveProbe(p, error);
        if (r.empty()) {
            std::cerr << "orvex-cli: " << error << "\n";
            return std::nullopt;
        }
        joined += (joined.empty() ? "" : ",") + r;
    }
    return joined;
}

inline std::unique_ptr<Driver> startDriver(const Args& a, const std::string& probes) {
    DriverOptions o;
    o.prefsPath = a.prefs;
    o.probeaddrs = probes;
    o.onStatusLine = [](const std::string& t) {
        std::string s = t;
        for (char& c : s)
            if (c == '\n') c = ' ';
        std::cerr << "orvex: " << s << "\n";
    };
    if (a.ble) {
        o.bleStack = makeBleStack();
        if (!o.bleStack) {
            std::cerr << "orvex-cli: this build has no Bluetooth LE (it needs Qt Bluetooth)\n";
            return nullptr;
        }
        o.ble = &o.bleStack->central();
        o.pump = [stack = o.bleStack.get()] { stack->pump(); };
    }
    auto d = std::make_unique<Driver>(o);
    if (!d->start()) {
        std::cerr << "orvex-cli: cannot open a UDP socket on port 3333 or any port above it\n";
        return nullptr;
    }
    return d;
}

}  // namespace orvex::cli

#pragma once
// What the verbs share: probe addresses from the command line, the driver
// with its notes on stderr.
#include <unistd.h>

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

// A failure in the status line's words: said once, since the status line
// printed it when it came.
inline void sayFailure(const Driver& d, const std::string& line) {
    if (!d.shown(line)) std::cerr << "orvex-cli: " << line << "\n";
}

inline std::unique_ptr<Driver> startDriver(const Args& a, const std::string& probes) {
    DriverOptions o;
    o.prefsPath = a.prefs;
    o.probeaddrs = probes;
    // On a terminal a line starts clean, so a progress bar drawn without its
    // line break does not run into it.
    const bool terminal = ::isatty(STDOUT_FILENO) == 1 && ::isatty(STDERR_FILENO) == 1;
    o.onStatusLine = [terminal](const std::string& t) {
        std::string s = t;
        for (char& c : s)
            if (c == '\n') c = ' ';
        std::cerr << (terminal ? "\r\x1b[K" : "") << "orvex: " << s << "\n";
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

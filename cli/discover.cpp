// orvex-cli discover: search for a while and list every machine that answered.
#include <unistd.h>

#include <iostream>
#include <sstream>

#include "cli/common.h"
#include "cli/machine_line.h"
#include "cli/verbs.h"
#include "wifi/status_format.h"

namespace orvex::cli {

// Returns 0 when a machine was found, 3 when none answered, 2 for a probe that cannot be resolved,
// 1 when the driver does not start and 130 when interrupted.
int discover(const Args& a) {
    const auto probes = probeText(a.probes);
    if (!probes) return 2;
    auto d = startDriver(a, *probes);
    if (!d) return 1;
    // Listing only: no automatic connection in this run.
    d->app().u.autoadd = false;
    if (a.ble) {
        d->app().b.autoadd = false;
        d->app().b.intfind(true);
    }
    const double seconds = a.seconds ? *a.seconds : 4.0;
    // Whole milliseconds: 2.5 seconds give 2500.
    d->run(int(seconds * 1000));
    // An interrupted search prints no list, not even what was found so far.
    if (interrupted()) return 130;
    const auto& wifi = d->app().u.listclient;
    const auto& ble = d->app().b.listclient;
    // With --json an empty list is still printed before the code 3 is returned.
    if (a.json) {
        Json list = Json::array();
        for (const auto& c : wifi) list.push_back(machineJson(*c, toString(c->ip)));
        for (const auto& c : ble) list.push_back(machineJson(*c, c->addr));
        std::cout << dumpJson(list);
    } else {
        // The header appears only on a terminal, so piped output holds nothing but machine lines.
        if (::isatty(STDOUT_FILENO) == 1 && (!wifi.empty() || !ble.empty())) std::cout << machineHeader() << "\n";
        for (const auto& c : wifi) std::cout << machineLine(*c) << "\n";
        for (const auto& c : ble) std::cout << machineLine(*c, c->addr) << "\n";
    }
    std::cout.flush();
    if (wifi.empty() && ble.empty()) {
        std::ostringstream s;
        s << seconds;
        std::cerr << "orvex-cli: no machine answered within " << s.str() << " s\n";
        return 3;
    }
    return 0;
}

}  // namespace orvex::cli

// orvex-cli discover: search for a while and list every machine that answered.
#include <iostream>

#include "cli/common.h"
#include "cli/machine_line.h"
#include "cli/verbs.h"

namespace orvex::cli {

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
    d->run(int((a.seconds ? *a.seconds : 4.0) * 1000));
    for (const auto& c : d->app().u.listclient) std::cout << machineLine(*c) << "\n";
    for (const auto& c : d->app().b.listclient) std::cout << machineLine(*c, c->addr) << "\n";
    std::cout.flush();
    return 0;
}

}  // namespace orvex::cli

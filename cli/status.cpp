// orvex-cli status: connect to one machine and print its status reports as
// they arrive.
#include <iostream>

#include "cli/machine_connect.h"
#include "cli/machine_line.h"
#include "cli/verbs.h"
#include "cli/utf8_text.h"
#include "wifi/status_format.h"

namespace orvex::cli {

namespace {

// Most values come from the app's own labels, so the line repeats what its screen would show.
// nowclient must not be null here; status tests that before each call.
std::string reportLine(App& app) {
    auto text = [&](const char* name) { return app.widgets.get<Label>(name).text(); };
    const client& c = *app.u.nowclient;
    return "state=" + stateName(c.zt) + " progress=" + text("nowbfblabel") + " clock=" + text("nowtimelabel") +
           " temperature=" + text("nowwendulabel") + " battery=" + text("nowdianlianglabel") +
           " signal=" + std::to_string(signalBars(c.xinhao)) + "/5 input=" + text("inputvtext") +
           " net=" + text("netstatetext") + " " + oneLine(text("speedtext"));
}

// One report as one JSON object on its line, for scripts that read as it goes.
Json reportJson(App& app) {
    auto text = [&](const char* name) { return validUtf8(app.widgets.get<Label>(name).text(), InvalidBytes::Replace); };
    const client& c = *app.u.nowclient;
    return Json{{"state", stateName(c.zt)},          {"progress", text("nowbfblabel")},
                {"clock", text("nowtimelabel")},      {"temperature", text("nowwendulabel")},
                {"battery", text("nowdianlianglabel")}, {"signal", signalBars(c.xinhao)},
                {"input", text("inputvtext")},        {"net", text("netstatetext")},
                {"speed", oneLine(text("speedtext"))}};
}

}  // namespace

int status(const Args& a) {
    Session s = connectMachine(a);
    if (!s) return s.exitCode == 130 ? 0 : s.exitCode;
    App& app = s.driver->app();
    const std::string line = a.ble ? machineLine(*s.machine, static_cast<const btclient*>(s.machine)->addr)
                                   : machineLine(*s.machine);
    const std::string endpoint = a.ble ? static_cast<const btclient*>(s.machine)->addr : toString(s.machine->ip);
    if (a.json) std::cout << Json{{"connected", machineJson(*s.machine, endpoint)}}.dump(-1, ' ', false, Json::error_handler_t::replace) << "\n" << std::flush;
    else std::cout << "connected\t" << line << "\n" << std::flush;
    if (const auto r = app.resume.lastinterrupted(s.machine->id); r && a.json)
        std::cout << Json{{"interrupted_job", {{"certain", r->certain}, {"total", r->total}}}}.dump() << "\n"
                  << std::flush;
    else if (r)
        std::cout << "interrupted job\tentries " << r->certain << " of " << r->total
                  << " certainly engraved; engrave its file with --continue to go on from entry " << r->certain
                  << "\n" << std::flush;

    // Either link counts the reports it shows.
    auto reports = [&] { return app.u.statusReports + app.b.statusReports; };
    int seen = reports();
    s.driver->run(a.seconds ? int(*a.seconds * 1000) : -1, [&] {
        if (reports() != seen && app.u.nowclient) {
            seen = reports();
            if (a.json) std::cout << reportJson(app).dump(-1, ' ', false, Json::error_handler_t::replace) << "\n" << std::flush;
            else std::cout << reportLine(app) << "\n" << std::flush;
        }
        return false;
    });
    return 0;
}

}  // namespace orvex::cli

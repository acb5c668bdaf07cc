// orvex-cli status: connect to one machine and print its status reports as
// they arrive.
#include <charconv>
#include <iostream>

#include "cli/common.h"
#include "cli/machine_line.h"
#include "cli/verbs.h"
#include "platform/udp_socket.h"
#include "wifi/status_format.h"

namespace orvex::cli {

namespace {

// "0x01000042" or decimal: an id; anything else a host with an optional port.
std::optional<std::uint32_t> parseId(const std::string& s) {
    std::uint32_t v = 0;
    const bool hex = s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X');
    const char* b = s.data() + (hex ? 2 : 0);
    const char* e = s.data() + s.size();
    auto [p, ec] = std::from_chars(b, e, v, hex ? 16 : 10);
    if (ec != std::errc() || p != e || b == e) return std::nullopt;
    return v;
}

std::string reportLine(App& app) {
    auto text = [&](const char* name) { return app.widgets.get<Label>(name).text(); };
    const client& c = *app.u.nowclient;
    return "state=" + stateName(c.zt) + " progress=" + text("nowbfblabel") + " clock=" + text("nowtimelabel") +
           " temperature=" + text("nowwendulabel") + " battery=" + text("nowdianlianglabel") +
           " signal=" + std::to_string(signalBars(c.xinhao)) + "/5 input=" + text("inputvtext") +
           " net=" + text("netstatetext") + " " + oneLine(text("speedtext"));
}

}  // namespace

int status(const Args& a) {
    std::vector<std::string> probes = a.probes;
    const auto id = parseId(a.machine);
    Endpoint at{};
    bool portGiven = false;
    if (!id) {
        std::string error;
        const std::string resolved = resolveProbe(a.machine, error);
        if (resolved.empty() || !parseEndpoint(resolved, uport, at)) {
            std::cerr << "orvex-cli: " << (error.empty() ? "bad machine '" + a.machine + "'" : error) << "\n";
            return 2;
        }
        portGiven = a.machine.find(':') != std::string::npos;
        probes.push_back(a.machine);
    }
    const auto probeList = probeText(probes);
    if (!probeList) return 2;
    auto d = startDriver(a, *probeList);
    if (!d) return 1;
    App& app = d->app();
    app.u.autoadd = false;

    client* found = nullptr;
    auto lookup = [&] {
        for (const auto& c : app.u.listclient)
            if (id ? c->id == *id : (c->ip.addr == at.addr && (!portGiven || c->ip.port == at.port))) found = c.get();
        return found != nullptr;
    };
    if (!d->run(10000, lookup)) {
        if (!interrupted()) std::cerr << "orvex-cli: machine " << a.machine << " did not answer\n";
        return interrupted() ? 0 : 3;
    }
    app.u.selectclient(found->id);
    if (app.u.pswbox.visible()) {
        if (a.code.empty()) {
            std::cerr << "orvex-cli: the machine asks for its access code; give it with --code\n";
            return 4;
        }
        app.widgets.get<Input>("pswinput").setValue(a.code);
        if (app.u.pswbox.visible() && app.u.nowclient != found) app.u.checkpsw();
        if (app.u.nowclient != found) {
            std::cerr << "orvex-cli: wrong access code\n";
            return 4;
        }
    }
    if (app.m.msgbox.visible()) {
        std::cerr << "orvex-cli: " << oneLine(app.m.text.text()) << "\n";
        return 5;
    }
    if (!d->run(5000, [&] { return app.u.nowonline; })) {
        if (!interrupted()) std::cerr << "orvex-cli: the machine did not answer the connect request\n";
        return interrupted() ? 0 : 3;
    }
    std::cout << "connected\t" << machineLine(*found) << "\n" << std::flush;

    int seen = app.u.statusReports;
    d->run(a.seconds ? int(*a.seconds * 1000) : -1, [&] {
        if (app.u.statusReports != seen && app.u.nowclient) {
            seen = app.u.statusReports;
            std::cout << reportLine(app) << "\n" << std::flush;
        }
        return false;
    });
    return 0;
}

}  // namespace orvex::cli

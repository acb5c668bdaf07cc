#include "cli/machine_connect.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <charconv>
#include <iostream>

#include "cli/common.h"
#include "cli/machine_line.h"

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

}  // namespace

// Each wait gets the full time anew: with --seconds 3, finding may take 3000 ms and connecting
// another 3000.
int waitMs(const Args& a, int defaultMs) { return a.seconds ? int(*a.seconds * 1000) : defaultMs; }

namespace {

// Over Bluetooth LE the machine is named by its address and heard in its advertisements.
Session findBleMachine(const Args& a) {
    Session s;
    std::string addr = a.machine;
    // Only the copy used for the lookup is upper-cased; the messages keep the address as it was
    // typed.
    for (char& c : addr) c = char(std::toupper(static_cast<unsigned char>(c)));
    const auto probeList = probeText(a.probes);
    if (!probeList) {
        s.exitCode = 2;
        return s;
    }
    s.driver = startDriver(a, *probeList);
    if (!s.driver) {
        s.exitCode = 1;
        return s;
    }
    App& app = s.driver->app();
    app.u.autoadd = false;
    app.b.autoadd = false;
    app.b.intfind(true);
    auto lookup = [&] { return (s.machine = app.b.findClient(addr)) != nullptr; };
    if (!s.driver->run(waitMs(a, 10000), lookup)) {
        if (!interrupted()) std::cerr << "orvex-cli: machine " << a.machine << " was not heard over Bluetooth LE\n";
        s.exitCode = interrupted() ? 130 : 3;
    }
    return s;
}

}  // namespace

std::optional<MachineName> machineName(const std::string& machine, std::string& error) {
    MachineName n;
    n.id = parseId(machine);
    if (n.id) return n;
    const std::string resolved = resolveProbe(machine, error);
    if (resolved.empty() || !parseEndpoint(resolved, uport, n.at)) {
        if (error.empty()) error = "bad machine '" + machine + "'";
        return std::nullopt;
    }
    n.portGiven = machine.find(':') != std::string::npos;
    return n;
}

client* listedMachine(App& app, const MachineName& n) {
    client* found = nullptr;
    for (const auto& c : app.u.listclient)
        if (n.id ? c->id == *n.id : (c->ip.addr == n.at.addr && (!n.portGiven || c->ip.port == n.at.port)))
            found = c.get();
    return found;
}

Session findMachine(const Args& a) {
    if (a.ble) return findBleMachine(a);
    Session s;
    std::vector<std::string> probes = a.probes;
    std::string error;
    const auto name = machineName(a.machine, error);
    if (!name) {
        std::cerr << "orvex-cli: " << error << "\n";
        s.exitCode = 2;
        return s;
    }
    if (!name->id) probes.push_back(a.machine);
    const auto probeList = probeText(probes);
    if (!probeList) {
        s.exitCode = 2;
        return s;
    }
    s.driver = startDriver(a, *probeList);
    if (!s.driver) {
        s.exitCode = 1;
        return s;
    }
    App& app = s.driver->app();
    app.u.autoadd = false;
    auto lookup = [&] { return (s.machine = listedMachine(app, *name)) != nullptr; };
    const auto began = std::chrono::steady_clock::now();
    if (!s.driver->run(waitMs(a, 10000), lookup)) {
        if (!interrupted()) std::cerr << "orvex-cli: machine " << a.machine << " did not answer\n";
        s.exitCode = interrupted() ? 130 : 3;
        return s;
    }
    if (!name->id) return s;
    // An id is only a claim: whoever else answers with it has answered within
    // one search cycle, and then the command line cannot tell which is which.
    client* c = s.machine;
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began);
    s.driver->run(std::max(0, idSettleMs - int(waited.count())), [&] { return c->rival.has_value(); });
    if (interrupted()) {
        s.exitCode = 130;
        return s;
    }
    if (const auto why = claimedTwice(app, *c, a.machine)) {
        std::cerr << "orvex-cli: " << *why << "\n";
        s.exitCode = 2;
    }
    return s;
}

std::optional<std::string> claimedTwice(App& app, const client& c, const std::string& machine) {
    const bool preferred = c.rival && app.u.isProbeEndpoint(c.ip) && !app.u.isProbeEndpoint(*c.rival);
    if (!c.rival || preferred) return std::nullopt;
    return "two machines answer with the id " + machine + ": " + toString(c.ip) + " and " + toString(*c.rival) +
           "; name one with --machine HOST[:PORT]";
}

int selectMachine(App& app, client* found, bool ble, const std::string& code, std::string& error) {
    if (ble)
        app.b.selectclient(static_cast<btclient*>(found)->addr);
    else
        app.u.selectclient(found->id);
    if (app.u.pswbox.visible()) {
        if (code.empty()) {
            error = "the machine asks for its access code; give it with --code";
            return 4;
        }
        app.widgets.get<Input>("pswinput").setValue(code);
        if (app.u.pswbox.visible() && app.u.nowclient != found) app.u.checkpsw();
        if (app.u.nowclient != found) {
            error = "wrong access code";
            return 4;
        }
    }
    if (app.m.msgbox.visible()) {
        error = oneLine(app.m.text.text());
        return 5;
    }
    return 0;
}

Session connectMachine(const Args& a) {
    Session s = findMachine(a);
    if (!s) return s;
    App& app = s.driver->app();
    std::string error;
    if ((s.exitCode = selectMachine(app, s.machine, a.ble, a.code, error))) {
        std::cerr << "orvex-cli: " << error << "\n";
        return s;
    }
    if (!s.driver->run(waitMs(a, a.ble ? 15000 : 5000), [&] { return app.u.nowonline; })) {
        if (!interrupted()) std::cerr << "orvex-cli: the machine did not answer the connect request\n";
        s.exitCode = interrupted() ? 130 : 3;
    }
    return s;
}

}  // namespace orvex::cli

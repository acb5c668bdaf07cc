// orvex-bluez-double: simulated engravers reached over Bluetooth LE through
// a stand-in for the BlueZ daemon on the D-Bus system bus that
// DBUS_SYSTEM_BUS_ADDRESS names (a private bus, never the machine's own).
#include <QCoreApplication>
#include <QDBusConnection>
#include <QElapsedTimer>
#include <QTimer>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sim/ble_machine.h"
#include "sim/bluez/bluez_double.h"
#include "sim/bluez/sim_peripheral.h"
#include "sim/options.h"

namespace {

// The simulator's own options apply to all machines, and main varies a copy for each one. An unset
// optional leaves the default to main or to the machine; a non-empty error means the rest must not
// be used.
struct DoubleOptions {
    orvex::sim::SimOptions sim;
    int machines = 1;
    std::optional<int> mtu;
    std::optional<int> rssi;
    std::optional<std::uint64_t> dropAfterChunks, dropAfterPackets;
    bool help = false;
    std::string error;
};

const char* usage =
    "usage: orvex-bluez-double [options]\n"
    "Simulated engravers on Bluetooth LE, behind a stand-in for the BlueZ daemon that owns\n"
    "org.bluez on the D-Bus system bus named by DBUS_SYSTEM_BUS_ADDRESS (start a private\n"
    "bus for it). Prints \"ready\" once its machines can be found.\n"
    "\n"
    "  --machines N            how many machines advertise, 1..16 (default 1)\n"
    "  --mtu N                 the largest MTU a machine agrees to, 23..517 (default 185)\n"
    "  --rssi N                signal strength in dBm, -127..0 (default -48)\n"
    "  --drop-after-chunks N   the link falls once a job has taken N image chunks\n"
    "  --drop-after-packets N  the link falls once a job has taken N point packets\n"
    "\n"
    "With more than one machine each writes its results into DIR/machine-K of --out DIR.\n"
    "Of the simulator's options (orvex-sim --help) these apply: --model, --version, --pcb,\n"
    "--color, --name, --id, --access-code, --access-key, --battery, --power, --temperature,\n"
    "--loss, --dup, --delay, --seed, --window, --out, --stop-after, --ota-fail,\n"
    "--verbose.\n";

// Accepts a whole decimal number within lo..hi. stoll stops at the first character it cannot use,
// so used has to reach the end: "12x" uses 2 of 3 characters and is refused. Text without a number
// and values too large for long long throw, and give false as well.
bool number(const std::string& s, long long lo, long long hi, long long& n) {
    if (s.empty()) return false;
    std::size_t used = 0;
    try {
        n = std::stoll(s, &used);
    } catch (...) {
        return false;
    }
    return used == s.size() && n >= lo && n <= hi;
}

// Takes out the options of this program and hands the others, in their order, to parseSimOptions.
// The first error here returns at once, before --help is looked at.
DoubleOptions parse(const std::vector<std::string>& args) {
    DoubleOptions r;
    std::vector<std::string> rest;
    struct Own {
        const char* name;
        long long lo, hi;
    };
    // The ranges are inclusive and fit an int, so the narrowing casts further down lose nothing.
    static constexpr Own own[] = {{"--machines", 1, 16},  {"--mtu", 23, 517}, {"--rssi", -127, 0},
                                  {"--drop-after-chunks", 1, 1 << 30}, {"--drop-after-packets", 1, 1 << 30}};
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string opt = args[i], value;
        bool hasValue = false;
        // Splits "--mtu=100" into "--mtu" and "100". An argument without leading dashes is left
        // whole, even if it holds an equals sign.
        if (auto eq = opt.find('='); opt.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = opt.substr(eq + 1);
            opt = opt.substr(0, eq);
            hasValue = true;
        }
        if (opt == "--port" || opt == "--bind" || opt == "--restart-ms" || opt == "--signal" || opt == "--net") {
            r.error = opt + " is an option of the WiFi simulator, not of this one";
            return r;
        }
        const Own* o = nullptr;
        for (const Own& c : own) o = opt == c.name ? &c : o;
        if (!o) {
            // The unsplit argument is passed on, so the "=value" form reaches the simulator's
            // parser intact. A separate value is not recognised here either and follows its option
            // into rest.
            rest.push_back(args[i]);
            continue;
        }
        if (!hasValue) {
            if (i + 1 >= args.size()) {
                r.error = opt + " needs a value";
                return r;
            }
            // Steps over the value, so that the loop does not take it for an option.
            value = args[++i];
        }
        long long n = 0;
        if (!number(value, o->lo, o->hi, n)) {
            r.error = opt + " takes " + std::to_string(o->lo) + ".." + std::to_string(o->hi) + ", not '" + value + "'";
            return r;
        }
        if (opt == "--machines") r.machines = int(n);
        if (opt == "--mtu") r.mtu = int(n);
        if (opt == "--rssi") r.rssi = int(n);
        if (opt == "--drop-after-chunks") r.dropAfterChunks = std::uint64_t(n);
        if (opt == "--drop-after-packets") r.dropAfterPackets = std::uint64_t(n);
    }
    auto sim = orvex::sim::parseSimOptions(rest);
    r.help = sim.help;
    // Nothing is overwritten, since an error found above has already returned.
    r.error = sim.error;
    r.sim = std::move(sim.options);
    return r;
}

}  // namespace

// Exits with 2 for bad options, 1 when the bus cannot be used, and 0 after help. Options are read
// before the bus is touched, so help works without one.
int main(int argc, char** argv) {
    const DoubleOptions opts = parse(std::vector<std::string>(argv + 1, argv + argc));
    if (opts.help) {
        std::fputs(usage, stdout);
        return 0;
    }
    if (!opts.error.empty()) {
        std::fprintf(stderr, "orvex-bluez-double: %s\n(see orvex-bluez-double --help)\n", opts.error.c_str());
        return 2;
    }
    QCoreApplication qapp(argc, argv);

    // Declaration order matters: locals are destroyed in reverse, so the double goes first, then
    // the peripherals it points to, then the machines those refer to.
    std::vector<std::unique_ptr<orvex::sim::BleSimMachine>> machines;
    std::vector<std::unique_ptr<orvex::bluez::SimPeripheral>> peripherals;
    orvex::bluez::BluezDouble bluez(QDBusConnection::systemBus());
    for (int i = 0; i < opts.machines; ++i) {
        orvex::sim::SimOptions o = opts.sim;
        // Each machine gets its own serial, kept to 24 bits: 0xFFFFFF plus 1 wraps to 0. The seed
        // is shifted as well, so machines do not share one.
        o.serial = (o.serial + std::uint32_t(i)) & 0xFFFFFF;
        o.seed += std::uint64_t(i);
        if (opts.machines > 1 && !o.outDir.empty()) o.outDir += "/machine-" + std::to_string(i + 1);
        char addr[32];
        // The last byte runs from 30 to 3F in hex for the 16 machines allowed, so addresses and
        // the object paths made from them stay distinct.
        std::snprintf(addr, sizeof addr, "C4:DE:E2:10:20:%02X", 0x30 + i);
        auto m = std::make_unique<orvex::sim::BleSimMachine>(o, addr);
        m->mtuGranted = opts.mtu.value_or(185);
        if (opts.rssi) m->rssi_ = *opts.rssi;
        if (opts.dropAfterChunks) m->dropLinkAfterChunks(*opts.dropAfterChunks);
        if (opts.dropAfterPackets) m->dropLinkAfterPackets(*opts.dropAfterPackets);
        if (o.verbose) {
            // addr is copied into a string, because the array ends with this round of the loop
            // while the log sink lives on.
            m->setLog([addr = std::string(addr)](const std::string& line) {
                std::fprintf(stderr, "orvex-bluez-double %s: %s\n", addr.c_str(), line.c_str());
                std::fflush(stderr);
            });
        }
        auto p = std::make_unique<orvex::bluez::SimPeripheral>(*m);
        bluez.addMachine(p.get());
        machines.push_back(std::move(m));
        peripherals.push_back(std::move(p));
    }
    QString why;
    // Done after all machines were added, so the first call from a central already sees the full
    // set.
    if (!bluez.publish(&why)) {
        std::fprintf(stderr, "orvex-bluez-double: %s\n", qPrintable(why));
        return 1;
    }

    // The machines run on real elapsed time, in small steps so their own
    // timers (resends, the engraving head) stay close to their due times.
    QElapsedTimer clock;
    clock.start();
    qint64 handedOut = 0;
    QTimer step;
    QObject::connect(&step, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        // Only the time since the last step is handed out, so late ticks lose nothing: ticks at 5,
        // 11 and 40 ms advance by 5, 6 and 29.
        const int ms = int(now - handedOut);
        handedOut = now;
        if (ms > 0)
            for (auto& p : peripherals) p->advance(ms);
    });
    step.start(5);
    // A radio hears advertisements again and again while discovery runs.
    QTimer adverts;
    // Runs all the time; advertise returns at once while no discovery is on.
    QObject::connect(&adverts, &QTimer::timeout, [&] { bluez.advertise(); });
    adverts.start(100);

    // Flushed because stdout into a pipe is buffered, and a script waiting for this line would
    // hang. Calls that arrive before exec starts wait in the queue.
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    return qapp.exec();
}

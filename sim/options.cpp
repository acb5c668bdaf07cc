/*
 * Turns the command line into a checked SimOptions and works out the values that depend on other
 * settings. parseSimOptions walks the arguments once, finds each value, has parseInt, parseReal or
 * parseModel check it, and stores it in its field; the first bad argument ends the walk with a
 * message in error. Battery and power are compared after the walk, so their order on the command
 * line does not matter. Settings left out stay unset or keep their defaults, and the effective
 * values are worked out at each call, so a --model given last still decides the version and the
 * name.
 */
#include "sim/options.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/udp_socket.h"

namespace orvex::sim {

// Models 11 to 255 have no expected version and get 0, so --model 11 without --version reports 0.
std::uint16_t expectedVersion(std::uint8_t model) { return model == 1 ? 3 : (model >= 2 && model <= 10 ? 1 : 0); }

// Tests whether a version was given, not its value: --version 0 on model 1 yields 0, while no
// --version yields 3.
std::uint16_t SimOptions::effectiveVersion() const { return version ? *version : expectedVersion(model); }

// The model is an 8-bit number, which to_string widens and writes as digits: model 3 gives "Orvex
// Q3".
std::string SimOptions::effectiveName() const { return name.empty() ? "Orvex Q" + std::to_string(model) : name; }

// An explicit --power wins. Otherwise the presence of a battery decides, not its charge: --battery
// 0 still gives 1, and only an unset battery gives 3.
std::uint8_t SimOptions::effectivePower() const {
    if (power) return *power;
    return battery ? 1 : 3;
}

namespace {

// Takes the whole string as one number, decimal or 0x hexadecimal, with both bounds included.
// Spaces and a leading plus are refused, and a leading zero does not mean octal: "010" is 10 and
// "0x10" is 16. out is written only on success.
bool parseInt(const std::string& s, long long lo, long long hi, long long& out) {
    long long v = 0;
    const char* b = s.data();
    const char* e = b + s.size();
    int base = 10;
    // A bare "0x" is too short for this test and stays decimal; parsing then stops at the x and
    // the end check refuses it.
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        // from_chars does not accept the 0x prefix itself, even in base 16, so the start moves
        // past it.
        b += 2;
        base = 16;
    }
    auto [p, ec] = std::from_chars(b, e, v, base);
    // ec covers text without digits and numbers too large for long long; p != e refuses trailing
    // text such as "80x".
    if (ec != std::errc() || p != e || b == e || v < lo || v > hi) return false;
    out = v;
    return true;
}

// Like parseInt, needs the whole string to be the number and leaves out alone on failure.
// from_chars ignores the locale, so the decimal sign is a point everywhere.
bool parseReal(const std::string& s, double lo, double hi, double& out) {
    double v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // from_chars also reads "inf" and "nan". A NaN compares false with both bounds and would pass
    // the range test, so isfinite has to refuse it.
    if (ec != std::errc() || p != s.data() + s.size() || s.empty() || !std::isfinite(v) || v < lo || v > hi)
        return false;
    out = v;
    return true;
}

// Accepts "3" or "Q3".
bool parseModel(const std::string& s, long long& out) {
    // The letter narrows the range: "Q11" is refused although a plain "11" is accepted.
    if (!s.empty() && (s[0] == 'Q' || s[0] == 'q')) return parseInt(s.substr(1), 1, 10, out);
    return parseInt(s, 1, 255, out);
}

}  // namespace

// The ranges and defaults in this text are written out by hand. They repeat the checks in
// parseSimOptions, the defaults in SimOptions and the value of maxWindow, so a change to one of
// those needs a change here too.
std::string usageText() {
    return "usage: orvex-sim [options]\n"
           "A simulated engraver answering the WiFi protocol on a UDP port.\n"
           "\n"
           "  --port N           UDP port to listen on (default 3333; 0 picks a free one)\n"
           "  --bind ADDR        IPv4 address to bind (default 0.0.0.0)\n"
           "  --model M          model number 1..255 or Q1..Q10 (default 1)\n"
           "  --version V        firmware version 0..2047 (default: what the app expects of the model)\n"
           "  --pcb P            board version 0..255 (default 1)\n"
           "  --color C          colour variant 0..31 (default 1)\n"
           "  --name TEXT        machine name, at most 255 bytes of UTF-8 (default \"Orvex Q<model>\")\n"
           "  --id N             serial 0..16777215, the low 24 bits of the id; the model is the top byte\n"
           "  --access-code N    numeric access code 1..65535 (default: none)\n"
           "  --access-key K     constant of the access-code encoding, 0..65535 (default 0x5AC3)\n"
           "  --battery PCT|none battery charge 0..100, or none (default 80)\n"
           "  --power P          0 battery, 1 external charging, 2 external full, 3 battery disconnected\n"
           "  --temperature C    temperature in degrees Celsius, -20..150 (default 25)\n"
           "  --signal S         signal value 0..255, lower is stronger (default 40)\n"
           "  --net N            network mode 0..15 (0 WIFI1-H, 1 WIFI2-H, 2 AP, 8 WIFI1-L, 9 WIFI2-L, 10 AP)\n"
           "  --loss PCT         drop this share of datagrams in and out (0..100)\n"
           "  --dup PCT          send this share of datagrams twice (0..100)\n"
           "  --delay MS         send every datagram this many milliseconds late (0..60000)\n"
           "  --seed N           seed of the loss and duplication draws (default 1)\n"
           "  --restart-ms MS    how long a restart keeps the machine silent (default 5000)\n"
           "  --window N         job data requests in flight at once, 1..6 (default 4; 1 = one at a time)\n"
           "  --stop-after N     turn off the first time a job has engraved N entries\n"
           "  --out DIR          write each job's picture and summary (job-0001.png, job-0001.json) here\n"
           "  --ota-fail         report every firmware update as failed\n"
           "  --plain-timing     every point takes exactly the job's time (no model overheads, no darkness)\n"
           "  --verbose          log every datagram\n"
           "  --help             show this text\n"
           "\n"
           "Lines on standard input make the machine ask the application: \"online\" (start an\n"
           "online job), \"offline\" (start an offline job), \"preview\" (send the preview frame).\n";
}

// When error is set, options still holds what was stored before the bad argument, so callers look
// at help and error before using it. A repeated option overwrites the earlier value. --help does
// not end the walk, so help and error can both be set.
ParseResult parseSimOptions(const std::vector<std::string>& args) {
    ParseResult r;
    SimOptions& o = r.options;
    // Stores the message and returns a copy of the result, so that a failing check can leave the
    // parser in one statement.
    auto fail = [&](const std::string& why) {
        r.error = why;
        return r;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string opt = args[i];
        std::string value;
        bool hasValue = false;
        // Splits "--option=value" at the first equals sign, so "--name=a=b" sets the name "a=b".
        // Arguments that do not start with two dashes are left whole.
        if (auto eq = opt.find('='); opt.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = opt.substr(eq + 1);
            opt = opt.substr(0, eq);
            hasValue = true;
        }
        if (opt == "--help" || opt == "-h") {
            r.help = true;
            continue;
        }
        if (opt == "--verbose" || opt == "-v") {
            o.verbose = true;
            continue;
        }
        if (opt == "--ota-fail") {
            o.otaFail = true;
            continue;
        }
        if (opt == "--plain-timing") {
            o.plainTiming = true;
            continue;
        }
        // Options that need a value. A new one needs an entry here as well as a branch below:
        // without the entry it is reported as unknown, and without the branch its value would be
        // consumed and ignored.
        static constexpr const char* valued[] = {"--port", "--bind", "--model", "--version", "--pcb",
                                                 "--color", "--name", "--id", "--access-code", "--access-key", "--battery",
                                                 "--power", "--temperature", "--signal", "--net", "--loss",
                                                 "--dup", "--delay", "--seed", "--restart-ms",
                                                 "--window", "--out", "--stop-after"};
        bool known = false;
        for (const char* v : valued) known = known || opt == v;
        // Comes before the value is fetched, so a mistyped last option is reported as unknown and
        // not as lacking a value.
        if (!known) return fail("unknown option " + opt);
        // Asks whether a value was attached, not whether it is empty: "--name=" reaches the check
        // for an empty name instead of taking the next argument as its value.
        if (!hasValue) {
            if (i + 1 >= args.size()) return fail(opt + " needs a value");
            // Takes the next argument even if it starts with a dash, which lets "--temperature -5"
            // work.
            value = args[++i];
        }
        // Scratch values for the branches below. Each range check fits the field it guards, so the
        // narrowing casts lose nothing.
        long long n = 0;
        double d = 0;
        if (opt == "--port") {
            if (!parseInt(value, 0, 65535, n)) return fail("--port takes a port number 0..65535, not '" + value + "'");
            o.port = std::uint16_t(n);
        } else if (opt == "--bind") {
            Endpoint e;
            // The colon test refuses an address with a port attached, because the port is set by
            // --port alone.
            if (!parseEndpoint(value, 0, e) || value.find(':') != std::string::npos)
                return fail("--bind takes an IPv4 address such as 127.0.0.1, not '" + value + "'");
            o.bindAddr = e.addr;
        } else if (opt == "--model") {
            if (!parseModel(value, n)) return fail("--model takes 1..255 or Q1..Q10, not '" + value + "'");
            o.model = std::uint8_t(n);
        } else if (opt == "--version") {
            if (!parseInt(value, 0, 2047, n)) return fail("--version takes 0..2047 (11 bits), not '" + value + "'");
            o.version = std::uint16_t(n);
        } else if (opt == "--pcb") {
            if (!parseInt(value, 0, 255, n)) return fail("--pcb takes 0..255, not '" + value + "'");
            o.pcb = std::uint8_t(n);
        } else if (opt == "--color") {
            if (!parseInt(value, 0, 31, n)) return fail("--color takes 0..31 (5 bits), not '" + value + "'");
            o.color = std::uint8_t(n);
        } else if (opt == "--name") {
            if (value.empty()) return fail("--name must not be empty");
            // size() counts bytes, not characters: 200 letters of two bytes each make 400 and are
            // refused.
            if (value.size() > 255) return fail("--name is longer than 255 bytes");
            o.name = value;
        } else if (opt == "--id") {
            if (!parseInt(value, 0, 0xFFFFFF, n))
                return fail("--id takes a serial 0..16777215 (the model fills the top byte), not '" + value + "'");
            // The limit of 24 bits keeps the serial clear of the model's byte in id(): model 2
            // with serial 5 gives 0x02000005.
            o.serial = std::uint32_t(n);
        } else if (opt == "--access-code") {
            // Never echo the value: it is a secret of the machine.
            if (!parseInt(value, 1, 65535, n)) return fail("--access-code takes a number 1..65535");
            o.accessCode = std::uint16_t(n);
        } else if (opt == "--access-key") {
            if (!parseInt(value, 0, 65535, n)) return fail("--access-key takes 0..65535, not '" + value + "'");
            o.accessKey = std::uint16_t(n);
        } else if (opt == "--battery") {
            if (value == "none") {
                // Clears the default of 80. An unset battery differs from one at 0 percent, both
                // in effectivePower and in the check after the loop.
                o.battery.reset();
            } else {
                if (!parseInt(value, 0, 100, n)) return fail("--battery takes 0..100 or none, not '" + value + "'");
                o.battery = int(n);
            }
        } else if (opt == "--power") {
            if (!parseInt(value, 0, 3, n)) return fail("--power takes 0..3, not '" + value + "'");
            o.power = std::uint8_t(n);
        } else if (opt == "--temperature") {
            if (!parseReal(value, -20, 150, d)) return fail("--temperature takes -20..150, not '" + value + "'");
            o.temperature = d;
        } else if (opt == "--signal") {
            if (!parseInt(value, 0, 255, n)) return fail("--signal takes 0..255, not '" + value + "'");
            o.signal = std::uint8_t(n);
        } else if (opt == "--net") {
            if (!parseInt(value, 0, 15, n)) return fail("--net takes 0..15, not '" + value + "'");
            o.netstate = std::uint8_t(n);
        } else if (opt == "--loss") {
            if (!parseReal(value, 0, 100, d)) return fail("--loss takes a percentage 0..100, not '" + value + "'");
            o.lossPct = d;
        } else if (opt == "--dup") {
            if (!parseReal(value, 0, 100, d)) return fail("--dup takes a percentage 0..100, not '" + value + "'");
            o.dupPct = d;
        } else if (opt == "--delay") {
            if (!parseInt(value, 0, 60000, n)) return fail("--delay takes 0..60000 milliseconds, not '" + value + "'");
            o.delayMs = int(n);
        } else if (opt == "--seed") {
            // The upper bound is the largest long long, as parseInt works in that signed type; the
            // cast to the unsigned seed keeps the value.
            if (!parseInt(value, 0, 0x7FFFFFFFFFFFFFFFLL, n)) return fail("--seed takes a non-negative number, not '" + value + "'");
            o.seed = std::uint64_t(n);
        } else if (opt == "--restart-ms") {
            if (!parseInt(value, 0, 600000, n)) return fail("--restart-ms takes 0..600000, not '" + value + "'");
            o.restartMs = int(n);
        } else if (opt == "--window") {
            // Both the check and its message use maxWindow, so they stay in step if it changes.
            if (!parseInt(value, 1, maxWindow, n))
                return fail("--window takes 1.." + std::to_string(maxWindow) + ", not '" + value + "'");
            o.window = int(n);
        } else if (opt == "--stop-after") {
            if (!parseInt(value, 0, 0xFFFFFF, n)) return fail("--stop-after takes 0..16777215 entries, not '" + value + "'");
            // A given 0 is stored as a set limit of 0 entries, which is not the same as leaving
            // the option out.
            o.stopAfter = std::size_t(n);
        } else if (opt == "--out") {
            if (value.empty()) return fail("--out needs a directory");
            o.outDir = value;
        }
    }
    // Without a battery, only an unset power or 3 passes: "--battery none" alone is accepted and
    // gets 3 from effectivePower, while adding "--power 1" is refused. Power 3 with a battery
    // fitted is allowed.
    if (!o.battery && o.power && *o.power != 3)
        return fail("--battery none needs external power with the battery disconnected (--power 3)");
    return r;
}

std::string describe(const SimOptions& o) {
    char id[16];
    // Padded to eight digits so the model's byte shows first: the defaults give 0x015A0001. With
    // the prefix and the closing zero that takes 11 of the 16 bytes.
    std::snprintf(id, sizeof id, "0x%08X", unsigned(o.id()));
    std::string s = "model " + std::to_string(o.model) + " version " + std::to_string(o.effectiveVersion()) + " pcb " +
                    std::to_string(o.pcb) + " colour " + std::to_string(o.color) + " id " + id + " name \"" +
                    o.effectiveName() + "\" access code " + (o.accessCode ? "set" : "none") + " battery " +
                    (o.battery ? std::to_string(*o.battery) + "%" : std::string("none")) + " power " +
                    std::to_string(o.effectivePower());
    // One of these settings being above zero brings all of them into the line, along with the seed
    // needed to repeat the same draws.
    if (o.lossPct > 0 || o.dupPct > 0 || o.delayMs > 0)
        s += " loss " + std::to_string(o.lossPct) + "% dup " + std::to_string(o.dupPct) + "% delay " +
             std::to_string(o.delayMs) + " ms seed " + std::to_string(o.seed);
    s += " window " + std::to_string(o.window);
    if (!o.outDir.empty()) s += " results in " + o.outDir;
    if (o.otaFail) s += " rejecting firmware";
    return s;
}

}  // namespace orvex::sim

/*
 * Turns the command line into one checked Args value and looks up the host names given as probe
 * targets. parseArgs finds the verb in a table whose flags decide which options that verb may
 * take, walks the remaining words once, and then checks what can only be judged when all words are
 * known, such as a missing machine or file. Failures come back as an empty result with a one-line
 * message in the caller's error string; nothing here prints. The text options are handed to two
 * functions that are declared here and work on the same Args. resolveProbe stands apart and is not
 * called by the parser.
 */
#include "cli/args.h"

#include <netdb.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "workspace/dither.h"

namespace orvex::cli {

namespace {

// One row of the verb table. The flags only open option branches in parseArgs; verbs with rules of
// their own are also tested there by name, so a new verb may need both a row and changes to those
// tests.
struct VerbInfo {
    const char* name;
    bool machine;   // takes --machine (and --code); job verbs require it
    bool file;      // takes one FILE
    bool settings;  // takes the job settings
};

// Some rows look incomplete but are deliberate in effect: batch has machine false because its
// --machine is optional and is admitted by name, and settings and project have file false because
// their files arrive as plain words.
constexpr VerbInfo kVerbs[] = {
    {"discover", false, false, false}, {"status", true, false, false},     {"engrave", true, true, true},
    {"preview", true, true, true},     {"pause", true, false, false},      {"resume", true, false, false},
    {"stop", true, false, false},      {"sd-engrave", true, false, false}, {"sd-preview", true, false, false},
    {"sd-delete", true, false, false}, {"firmware", true, true, false},      {"preview-path", false, true, true},
    {"command", true, false, false},   {"trace", false, true, false},      {"export-gcode", false, true, false},
    {"settings", true, false, false},  {"data", true, false, false},       {"batch", false, true, false},
    {"project", false, false, true},
};

// Exact, case-sensitive match. The pointer leads into the constant table, so it stays valid and
// needs no release; nullptr means an unknown verb.
const VerbInfo* findVerb(const std::string& v) {
    for (const VerbInfo& i : kVerbs)
        if (v == i.name) return &i;
    return nullptr;
}

// A number within [lo, hi] (whole when asked), as the work screen's field takes it.
bool checkNumber(const std::string& v, double lo, double hi, bool whole) {
    // strtod must use up the whole text: an empty value leaves end at the start, and "10x" leaves
    // it on the x. The isfinite test is needed for "nan", which would pass both range comparisons
    // because each of them is false for it.
    char* end = nullptr;
    const double d = std::strtod(v.c_str(), &end);
    if (end == v.c_str() || *end || !std::isfinite(d) || d < lo || d > hi) return false;
    // Judges the value and not the spelling: 5.0 counts as whole, 5.5 does not.
    return !whole || d == std::floor(d);
}

}  // namespace

// The text options (cli/text_job.cpp).
bool parseTextOption(const std::vector<std::string>& argv, std::size_t& i, Args& a, std::string& error);
// Called once, after all words are read, so it sees the finished Args.
bool checkTextOptions(const Args& a, std::string& error);

// Zero is a valid result (memory), so callers must test whether there is a value and not the value
// itself. parseArgs uses this only to check the name and stores the name, not the number.
std::optional<int> modeNumber(const std::string& name) {
    if (name == "online") return 5;
    if (name == "offline") return 255;
    if (name == "memory") return 0;
    if (name == "cache") return 1;
    if (name == "sd") return 2;
    return std::nullopt;
}

// The ranges and choices in this text are typed by hand and not derived from the checks in
// parseArgs, so a changed limit, such as --model 1..10, has to be changed in both places.
std::string usage() {
    return "usage:\n"
           "  orvex-cli discover [--probe HOST[:PORT]]... [--seconds N] [--prefs FILE]\n"
           "  orvex-cli status --machine ID|HOST[:PORT] [--code N] [--probe HOST[:PORT]]... [--seconds N] "
           "[--prefs FILE]\n"
           "  orvex-cli engrave FILE --machine ID|HOST[:PORT] [--mode online|offline|memory|cache|sd]\n"
           "            [--time MS] [--power PCT] [--repeat N] [--fill 0|1|2] [--absolute]\n"
           "            [--cut-time MS] [--cut-power PCT] [--cut-repeat N]\n"
           "            [--dither grey|threshold|floyd-steinberg|jarvis|stucki|atkinson|ordered]\n"
           "  orvex-cli engrave|preview --text TEXT [--font 0-9] [--size N] [--bold] [--italic]\n"
           "            [--align left|centre|right] [--outline 0-3] --machine ID|HOST[:PORT] [settings as above]\n"
           "            [--continue]  (only the rest of this file's interrupted job on that machine)\n"
           "  orvex-cli engrave FILE|--text TEXT --machine A --machine B ...  (the same job on each at once)\n"
           "  orvex-cli batch PLAN.json [--csv VALUES.csv] [--machine ID|HOST[:PORT]]... [--code N]\n"
           "            (the plan's jobs, one at a time per machine, the machines at once; see the README)\n"
           "  orvex-cli preview FILE --machine ID|HOST[:PORT] [--absolute]\n"
           "  orvex-cli preview-path FILE --out PATH.png [--model 1..10] [--fill 0|1|2] [--dither MODE]\n"
           "            [--time MS] [--repeat N] [--cut-time MS] [--cut-repeat N] [--absolute]\n"
           "            (the job's path in engraving order, its point count, travel and estimated time)\n"
           "  orvex-cli trace PICTURE --out OUT.gcode [--threshold 1..255] [--speck PIXELS] [--smooth 0..100]\n"
           "            (the picture's black and white outlines as G-code)\n"
           "  orvex-cli export-gcode FILE --out OUT.gcode [--svg outline] [trace options for a picture]\n"
           "            (an SVG drawing, a traced picture or G-code as the G-code the work area engraves)\n"
           "  orvex-cli project save OUT.orvex FILE... [--text TEXT [text options]] [settings as above]\n"
           "            (a work area composed from the files and the text, saved as a project file)\n"
           "  orvex-cli pause|resume|stop|sd-engrave|sd-preview|sd-delete --machine ID|HOST[:PORT]\n"
           "  orvex-cli firmware FILE --machine ID|HOST[:PORT]\n"
           "  orvex-cli command shutdown|restart|battery|fan|center|laser off|weak|medium|strong "
           "--machine ID|HOST[:PORT]\n"
           "  orvex-cli settings get --machine ID|HOST[:PORT] [--show-secrets]\n"
           "  orvex-cli settings set FILE.json --machine ID|HOST[:PORT] [--permanent]\n"
           "  orvex-cli data --machine ID|HOST[:PORT]\n"
           "  Every verb that reaches a machine also takes --code N, --probe HOST[:PORT], --seconds N\n"
           "  (how long to wait for the machine) and --prefs FILE (else the preferences are kept in\n"
           "  $XDG_CONFIG_HOME/orvex/cli-preferences).\n"
           "  discover, status, settings get and data take --json (machine-readable output).\n"
           "  orvex-cli --version prints the version.\n"
           "  discover, status, engrave, settings, data, command and firmware take --link ble (a build\n"
           "  with Qt Bluetooth): the machine is found over Bluetooth LE and named by its address\n"
           "  (--machine AA:BB:CC:DD:EE:FF).\n"
           "  FILE: a PNG or JPEG picture (known by its first bytes), a project file (.orvex), an SVG\n"
           "  drawing (.svg; engraved as its lines, or with --svg fill as its filled picture), anything\n"
           "  else is read as G-code (.gcode .nc .ngc .tap .gc .g .cnc .txt ...); for firmware the\n"
           "  machine's image. A project's own engraving values are used where no setting is given.\n";
}

// argv starts at the verb, without the program name. The error string must be empty on entry: it
// is not cleared here, and the text option branch takes any content as a failure.
std::optional<Args> parseArgs(const std::vector<std::string>& argv, std::string& error) {
    Args a;
    // Has to come before argv[0] is read, which does not exist in an empty list.
    if (argv.empty()) {
        error = "no verb given";
        return std::nullopt;
    }
    a.verb = argv[0];
    const VerbInfo* verb = findVerb(a.verb);
    if (!verb) {
        error = "unknown verb '" + a.verb + "'";
        return std::nullopt;
    }
    JobSettings& j = a.job;
    for (std::size_t i = 1; i < argv.size(); ++i) {
        // A reference to the word itself, not to position i, so messages still name the option
        // after value() has moved i on to its value.
        const std::string& o = argv[i];
        // Takes the next word whatever it looks like, even one starting with "--", and advances i
        // so that the loop does not read it again as an option. Returns nullptr with the error set
        // when the option is the last word.
        auto value = [&]() -> const std::string* {
            if (i + 1 >= argv.size()) {
                error = o + " needs a value";
                return nullptr;
            }
            return &argv[++i];
        };
        // A job setting: checked here so that a typing error never reaches the machine.
        auto setting = [&](std::optional<std::string>& field, double lo, double hi, bool whole,
                           const char* what) -> bool {
            const std::string* v = value();
            if (!v) return false;
            if (!checkNumber(*v, lo, hi, whole)) {
                error = o + " takes " + what + ", not '" + *v + "'";
                return false;
            }
            // Keeps the text as typed rather than the parsed number. A setting that was not given
            // stays without a value, which keeps it distinct from one given as 0.
            field = *v;
            return true;
        };
        const std::string* v = nullptr;
        // The first matching branch wins. Most conditions join the option's name with the verbs
        // that take it, so an option given to the wrong verb falls through to the later branches
        // instead of being reported here.
        if (o == "--probe") {
            if (!(v = value())) return std::nullopt;
            a.probes.push_back(*v);
        } else if (o == "--seconds") {
            if (!(v = value())) return std::nullopt;
            char* end = nullptr;
            const double s = std::strtod(v->c_str(), &end);
            // Written as !(s >= 0) so that "nan" is refused too; s < 0 would let it through. The
            // upper limit of 86400 seconds is one day and also stops infinity.
            if (end == v->c_str() || *end || !(s >= 0) || s > 86400) {
                error = "--seconds takes a number of seconds, not '" + *v + "'";
                return std::nullopt;
            }
            a.seconds = s;
        } else if (o == "--link" && (a.verb == "discover" || a.verb == "status" || a.verb == "engrave" ||
                                     a.verb == "settings" || a.verb == "data" || a.verb == "command" ||
                                     a.verb == "firmware")) {
            if (!(v = value())) return std::nullopt;
            if (*v != "wifi" && *v != "ble") {
                error = "--link takes wifi or ble, not '" + *v + "'";
                return std::nullopt;
            }
            a.ble = *v == "ble";
        } else if (o == "--json" && (a.verb == "discover" || a.verb == "status" || a.verb == "settings" ||
                                     a.verb == "data")) {
            a.json = true;
        } else if (o == "--prefs") {
            if (!(v = value())) return std::nullopt;
            a.prefs = *v;
        } else if (o == "--machine" && (verb->machine || a.verb == "batch")) {
            if (!(v = value())) return std::nullopt;
            // Only engrave and batch may repeat --machine; for the others a second one is an error
            // rather than a replacement.
            if (!a.machines.empty() && a.verb != "engrave" && a.verb != "batch") {
                error = a.verb + " takes one --machine";
                return std::nullopt;
            }
            // machine keeps the first name and machines keeps all of them in order: --machine A
            // --machine B gives machine A and machines A, B.
            if (a.machines.empty()) a.machine = *v;
            a.machines.push_back(*v);
        } else if (o == "--code" && a.verb == "batch") {
            // batch needs its own branch because the general --code branch below asks for the
            // machine flag, which its table row leaves false.
            if (!(v = value())) return std::nullopt;
            a.code = *v;
        } else if (o == "--csv" && a.verb == "batch") {
            if (!(v = value())) return std::nullopt;
            a.csv = *v;
        } else if (o == "--code" && verb->machine) {
            if (!(v = value())) return std::nullopt;
            a.code = *v;
        } else if (o == "--absolute" && verb->settings) {
            j.absolute = true;
        } else if (o == "--continue" && verb->settings && a.verb == "engrave") {
            j.resume = true;
        } else if (o == "--mode" && verb->settings && a.verb == "engrave") {
            if (!(v = value())) return std::nullopt;
            if (!modeNumber(*v)) {
                error = "--mode takes online, offline, memory, cache or sd, not '" + *v + "'";
                return std::nullopt;
            }
            j.mode = *v;
        } else if (o == "--time" && verb->settings) {
            // The lower limit differs from --cut-time below: 0 is refused here but accepted there.
            if (!setting(j.time, 0.01, 1000, false, "milliseconds per point")) return std::nullopt;
        } else if (o == "--power" && verb->settings) {
            if (!setting(j.power, 0, 100, true, "a whole percentage 0..100")) return std::nullopt;
        } else if (o == "--repeat" && verb->settings) {
            if (!setting(j.repeat, 1, 10, true, "a number of passes 1..10")) return std::nullopt;
        } else if (o == "--fill" && verb->settings) {
            if (!setting(j.fill, 0, 2, true, "0 (time-saving), 1 (back and forth) or 2 (one way)"))
                return std::nullopt;
        } else if (o == "--cut-time" && verb->settings) {
            if (!setting(j.cutTime, 0, 1000, false, "milliseconds per point")) return std::nullopt;
        } else if (o == "--cut-power" && verb->settings) {
            if (!setting(j.cutPower, 0, 100, true, "a whole percentage 0..100")) return std::nullopt;
        } else if (o == "--cut-repeat" && verb->settings) {
            if (!setting(j.cutRepeat, 1, 10, true, "a number of passes 1..10")) return std::nullopt;
        } else if (a.verb == "settings" && o == "--permanent") {
            // Accepted with get and set alike at this point, since the word that tells them apart
            // may still follow; the pairing is checked after the loop.
            a.permanent = true;
        } else if (a.verb == "settings" && o == "--show-secrets") {
            a.showSecrets = true;
        } else if ((a.verb == "settings" && !o.starts_with("--")) || (a.verb == "project" && !o.starts_with("--")) ||
                   (a.verb == "command" && !o.starts_with("--") && a.words.size() < 2)) {
            // Words keep their order, which the checks after the loop rely on. command stops at
            // two, so a third one ends as an unknown option; settings and project take any number
            // here and are counted later.
            a.words.push_back(o);
        } else if (o == "--dither" && verb->settings) {
            if (!(v = value())) return std::nullopt;
            if (!ditherNamed(*v)) {
                error = "--dither takes grey, threshold, floyd-steinberg, jarvis, stucki, atkinson or ordered, not '" +
                        *v + "'";
                return std::nullopt;
            }
            j.dither = *v;
        } else if (o == "--svg" && (verb->settings || a.verb == "export-gcode")) {
            if (!(v = value())) return std::nullopt;
            // export-gcode accepts outline alone, the other verbs outline or fill.
            if (*v != "outline" && (*v != "fill" || a.verb == "export-gcode")) {
                error = a.verb == "export-gcode" ? "--svg takes outline for export-gcode, not '" + *v + "'"
                                                 : "--svg takes outline or fill, not '" + *v + "'";
                return std::nullopt;
            }
            a.svgFill = *v == "fill";
        } else if ((o == "--threshold" || o == "--speck" || o == "--smooth") &&
                   (a.verb == "trace" || a.verb == "export-gcode")) {
            if (!(v = value())) return std::nullopt;
            const bool threshold = o == "--threshold", speck = o == "--speck";
            // The limits depend on the option: 5000 is accepted for --speck, which goes up to
            // 100000, but refused for --smooth, which ends at 100, and for --threshold, which runs
            // from 1 to 255.
            const double lo = threshold ? 1 : 0, hi = threshold ? 255 : speck ? 100000 : 100;
            if (!checkNumber(*v, lo, hi, true)) {
                error = o + (threshold ? " takes a level 1..255" : speck ? " takes a number of pixels" : " takes 0..100") +
                        ", not '" + *v + "'";
                return std::nullopt;
            }
            (threshold ? a.threshold : speck ? a.speck : a.smooth) = std::stoi(*v);
        } else if (o == "--out" && (a.verb == "preview-path" || a.verb == "trace" || a.verb == "export-gcode")) {
            if (!(v = value())) return std::nullopt;
            a.out = *v;
        } else if (o == "--model" && a.verb == "preview-path") {
            if (!(v = value())) return std::nullopt;
            if (!checkNumber(*v, 1, 10, true)) {
                error = "--model takes a model number 1..10, not '" + *v + "'";
                return std::nullopt;
            }
            a.model = std::stoi(*v);
        } else if (verb->settings && parseTextOption(argv, i, a, error)) {
            // The text parser returned true, so the option was its own, but it may still have
            // found the option faulty; the error string tells the two apart. When it returns false
            // the word goes on to the FILE branch.
            if (!error.empty()) return std::nullopt;
        } else if (verb->file && !o.starts_with("--") && a.file.empty()) {
            // Only the first plain word becomes the FILE. In "trace a.png b.png" the second finds
            // file already filled and is reported as an unknown option.
            a.file = o;
        } else {
            // Also reached by real options the verb does not take, such as --mode with discover,
            // hence the verb in the message.
            error = "unknown option '" + o + "' for " + a.verb;
            return std::nullopt;
        }
    }
    // Tests the name and not the list, so an empty --machine value counts as missing. batch passes
    // without one because its machine flag is false.
    if (verb->machine && a.machine.empty()) {
        error = a.verb + " needs --machine";
        return std::nullopt;
    }
    // These checks wait until the loop is done because options may stand before the word they
    // depend on, as in "settings --json get".
    if (a.verb == "settings") {
        const bool get = a.words.size() == 1 && a.words[0] == "get";
        const bool set = a.words.size() == 2 && a.words[0] == "set";
        if (!get && !set) {
            error = "settings takes 'get' or 'set FILE.json'";
            return std::nullopt;
        }
        if (set && a.json) {
            error = "--json is for settings get";
            return std::nullopt;
        }
        if (get && a.permanent) {
            error = "--permanent is for settings set";
            return std::nullopt;
        }
        if (set && a.showSecrets) {
            error = "--show-secrets is for settings get";
            return std::nullopt;
        }
        // Puts the file name in the same field the other verbs use for their FILE.
        if (set) a.file = a.words[1];
    }
    // Only engrave can get here with several machines and one of these options: batch takes
    // neither, and the other verbs are held to one machine. If both options are set, the message
    // names --link ble.
    if (a.machines.size() > 1 && (a.ble || a.job.resume)) {
        error = std::string(a.ble ? "--link ble" : "--continue") + " takes one --machine";
        return std::nullopt;
    }
    if (a.verb == "project") {
        // The words are save, the output file and then the inputs, so at least two are required
        // here.
        if (a.words.empty() || a.words[0] != "save" || a.words.size() < 2) {
            error = "project takes 'save OUT.orvex FILE... [--text TEXT]'";
            return std::nullopt;
        }
        // With text present two words are enough, as the text can be the only content; without it
        // a third word, the first input file, is needed.
        if (a.words.size() < 3 && !a.text) {
            error = "project save needs a FILE or --text";
            return std::nullopt;
        }
        if (a.job.resume || a.job.mode != "offline") {
            error = "project save takes no --continue or --mode";
            return std::nullopt;
        }
    }
    if (!checkTextOptions(a, error)) return std::nullopt;
    // Text can stand in for the FILE, so this must run after the whole line has been read.
    if (verb->file && a.file.empty() && !a.text) {
        error = a.verb + " needs a FILE";
        return std::nullopt;
    }
    if (a.verb == "preview-path" && a.out.empty()) {
        error = "preview-path needs --out PATH.png";
        return std::nullopt;
    }
    if ((a.verb == "trace" || a.verb == "export-gcode") && a.out.empty()) {
        error = a.verb + " needs --out OUT.gcode";
        return std::nullopt;
    }
    return a;
}

// Returns the IPv4 address in dotted form followed by the port part as it was given, or an empty
// string with the error set. The lookup can block while the resolver waits for an answer.
std::string resolveProbe(const std::string& hostport, std::string& error) {
    // Splits at the last colon and leaves the colon with the port: "host:8080" becomes "host" and
    // ":8080". Without a colon, substr up to npos yields the whole text as the host and the port
    // stays empty. The port's digits are not checked.
    const auto colon = hostport.rfind(':');
    const std::string host = hostport.substr(0, colon);
    const std::string port = colon == std::string::npos ? "" : hostport.substr(colon);
    addrinfo hints{};
    // Asking for IPv4 only is what makes the sockaddr_in cast and the INET_ADDRSTRLEN buffer below
    // correct; allowing other families would break both.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* res = nullptr;
    // An empty host, as in ":8080", is refused before any lookup. Of several addresses found, only
    // the first is used.
    if (host.empty() || ::getaddrinfo(host.c_str(), nullptr, &hints, &res) != 0 || !res) {
        error = "unknown host '" + host + "'";
        return {};
    }
    // Holds its own copy of the address text, so the result list can be freed before the return
    // value is built.
    char buf[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(res->ai_addr)->sin_addr, buf, sizeof buf);
    ::freeaddrinfo(res);
    return buf + port;
}

}  // namespace orvex::cli

#pragma once
// The command line: a verb and its options.
#include <optional>
#include <string>
#include <vector>

namespace orvex::cli {

// The job's settings as given; unset ones keep the machine model's stored values.
struct JobSettings {
    std::string mode = "offline";  // online, offline, memory, cache, sd
    std::optional<std::string> time, power, repeat, fill;  // pictures
    std::optional<std::string> cutTime, cutPower, cutRepeat;  // G-code
    bool absolute = false;
    bool resume = false;  // --continue: only the rest of the interrupted job
};

struct Args {
    std::string verb;
    std::vector<std::string> probes;  // HOST[:PORT] as given
    std::optional<double> seconds;
    std::string prefs;
    std::string machine;  // ID (0x.. or decimal) or HOST[:PORT]
    std::string code;     // access code, when the machine asks for one
    std::string file;     // the picture, G-code or firmware file of a job verb
    JobSettings job;
};

// Nothing, with the reason in `error`, when the line cannot be read.
std::optional<Args> parseArgs(const std::vector<std::string>& argv, std::string& error);

// Host names resolved to a dotted IPv4 address; "host:port" keeps its port.
// Empty with `error` set when the host is unknown.
std::string resolveProbe(const std::string& hostport, std::string& error);

// The engraving mode of a --mode name; nothing for an unknown name.
std::optional<int> modeNumber(const std::string& name);

std::string usage();

}  // namespace orvex::cli

#pragma once
// The command line: a verb and its options.
#include <optional>
#include <string>
#include <vector>

namespace orvex::cli {

struct Args {
    std::string verb;
    std::vector<std::string> probes;  // HOST[:PORT] as given
    std::optional<double> seconds;
    std::string prefs;
    std::string machine;  // ID (0x.. or decimal) or HOST[:PORT]
    std::string code;     // access code, when the machine asks for one
};

// Nothing, with the reason in `error`, when the line cannot be read.
std::optional<Args> parseArgs(const std::vector<std::string>& argv, std::string& error);

// Host names resolved to a dotted IPv4 address; "host:port" keeps its port.
// Empty with `error` set when the host is unknown.
std::string resolveProbe(const std::string& hostport, std::string& error);

std::string usage();

}  // namespace orvex::cli

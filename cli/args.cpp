#include "cli/args.h"

#include <netdb.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdlib>

namespace orvex::cli {

std::string usage() {
    return "usage:\n"
           "  orvex-cli discover [--probe HOST[:PORT]]... [--seconds N] [--prefs FILE]\n"
           "  orvex-cli status --machine ID|HOST[:PORT] [--code N] [--probe HOST[:PORT]]... [--seconds N] "
           "[--prefs FILE]\n";
}

std::optional<Args> parseArgs(const std::vector<std::string>& argv, std::string& error) {
    Args a;
    if (argv.empty()) {
        error = "no verb given";
        return std::nullopt;
    }
    a.verb = argv[0];
    if (a.verb != "discover" && a.verb != "status") {
        error = "unknown verb '" + a.verb + "'";
        return std::nullopt;
    }
    for (std::size_t i = 1; i < argv.size(); ++i) {
        const std::string& o = argv[i];
        auto value = [&]() -> const std::string* {
            if (i + 1 >= argv.size()) {
                error = o + " needs a value";
                return nullptr;
            }
            return &argv[++i];
        };
        const std::string* v = nullptr;
        if (o == "--probe") {
            if (!(v = value())) return std::nullopt;
            a.probes.push_back(*v);
        } else if (o == "--seconds") {
            if (!(v = value())) return std::nullopt;
            char* end = nullptr;
            const double s = std::strtod(v->c_str(), &end);
            if (end == v->c_str() || *end || !(s >= 0) || s > 86400) {
                error = "--seconds takes a number of seconds, not '" + *v + "'";
                return std::nullopt;
            }
            a.seconds = s;
        } else if (o == "--prefs") {
            if (!(v = value())) return std::nullopt;
            a.prefs = *v;
        } else if (o == "--machine" && a.verb == "status") {
            if (!(v = value())) return std::nullopt;
            a.machine = *v;
        } else if (o == "--code" && a.verb == "status") {
            if (!(v = value())) return std::nullopt;
            a.code = *v;
        } else {
            error = "unknown option '" + o + "' for " + a.verb;
            return std::nullopt;
        }
    }
    if (a.verb == "status" && a.machine.empty()) {
        error = "status needs --machine";
        return std::nullopt;
    }
    return a;
}

std::string resolveProbe(const std::string& hostport, std::string& error) {
    const auto colon = hostport.rfind(':');
    const std::string host = hostport.substr(0, colon);
    const std::string port = colon == std::string::npos ? "" : hostport.substr(colon);
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* res = nullptr;
    if (host.empty() || ::getaddrinfo(host.c_str(), nullptr, &hints, &res) != 0 || !res) {
        error = "unknown host '" + host + "'";
        return {};
    }
    char buf[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(res->ai_addr)->sin_addr, buf, sizeof buf);
    ::freeaddrinfo(res);
    return buf + port;
}

}  // namespace orvex::cli

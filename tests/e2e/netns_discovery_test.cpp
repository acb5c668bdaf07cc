// Three simulated engravers on a bridged /24 network, each in a network
// namespace of its own, and the application's core (orvex-cli discover) in
// another: it must find all three by real broadcast. Needs root and
// `ip netns`; everything it creates is removed again, also on failure.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

// The build must define ORVEX_BINARY_DIR as a string literal; the simulator and the command line
// tool are looked for below it.
const std::string kBin = ORVEX_BINARY_DIR;

// True only for exit status 0. The command passes through a shell and its output is thrown away,
// so a failed step shows as false and nothing more.
bool sh(const std::string& cmd) { return std::system((cmd + " >/dev/null 2>&1").c_str()) == 0; }

// Returns standard output alone. The exit status is dropped and a failed popen gives an empty
// string, so callers have to judge by the text.
std::string capture(const std::string& cmd) {
    std::string out;
    if (FILE* p = ::popen(cmd.c_str(), "r")) {
        char buf[512];
        while (std::fgets(buf, sizeof buf, p)) out += buf;
        ::pclose(p);
    }
    return out;
}

// The namespaces, links and simulator processes of one test run.
class Bench {
public:
    explicit Bench(std::string tag) : tag_(std::move(tag)) {}
    ~Bench() {
        // All processes are signalled before the first is waited for, so they shut down side by
        // side. Each then gets up to 100 waits of 10 ms, about a second, before it is killed.
        for (pid_t p : procs_) ::kill(p, SIGTERM);
        for (pid_t p : procs_) {
            int st = 0;
            for (int i = 0; i < 100 && ::waitpid(p, &st, WNOHANG) == 0; ++i) ::usleep(10000);
            // If the loop has already reaped the child, waitpid returns -1 here and not 0, so
            // SIGKILL goes only to a child that is still running.
            if (::waitpid(p, &st, WNOHANG) == 0) {
                ::kill(p, SIGKILL);
                ::waitpid(p, &st, 0);
            }
        }
        // Deleting a namespace deletes the links inside it.
        for (const auto& ns : namespaces_) sh("ip netns del " + ns);
    }
    std::string ns(const std::string& name) const { return tag_ + "-" + name; }
    bool addNamespace(const std::string& name) {
        if (!sh("ip netns add " + ns(name))) return false;
        // Recorded only after it was created, so the destructor does not delete a namespace this
        // bench did not make.
        namespaces_.push_back(ns(name));
        return true;
    }
    // A host on the bridge with its address on the /24.
    bool addHost(const std::string& name, int n, const std::string& net) {
        const std::string v = "ov" + name, b = "ob" + name;
        // Each step relies on the one before, and the chain stops at the first failure. The
        // namespace "br" and its bridge br0 must exist before the first host is added.
        return addNamespace(name) &&
               sh("ip link add " + v + " netns " + ns(name) + " type veth peer name " + b + " netns " + ns("br")) &&
               sh("ip -n " + ns("br") + " link set " + b + " master br0 up") && sh("ip -n " + ns(name) + " link set lo up") &&
               sh("ip -n " + ns(name) + " addr add " + net + std::to_string(n) + "/24 dev " + v) &&
               sh("ip -n " + ns(name) + " link set " + v + " up");
    }
    // One more address on a host's link.
    bool addAddress(const std::string& name, const std::string& cidr) {
        // The device is the one addHost() made, so the host has to be added first.
        return sh("ip -n " + ns(name) + " addr add " + cidr + " dev ov" + name);
    }
    // Starts a program inside a namespace; it is ended with the bench.
    bool spawn(const std::string& name, const std::vector<std::string>& args) {
        // True means that the fork worked, not that the program runs: a failed exec only ends the
        // child with status 127.
        const pid_t p = ::fork();
        if (p < 0) return false;
        // The child leaves through exec or _exit and never returns from here. Otherwise it would
        // run the rest of the test and the destructor that removes the namespaces.
        if (p == 0) {
            // ip netns exec replaces itself with the program, so the pid kept below is the
            // program's own and the destructor's signals reach it.
            std::vector<std::string> all{"ip", "netns", "exec", ns(name)};
            all.insert(all.end(), args.begin(), args.end());
            std::vector<char*> argv;
            // The pointers lead into the strings of all, which must stay unchanged until execvp;
            // execvp also needs the closing null pointer.
            for (auto& a : all) argv.push_back(a.data());
            argv.push_back(nullptr);
            if (std::FILE* null = std::fopen("/dev/null", "w")) {
                ::dup2(::fileno(null), 1);
                ::dup2(::fileno(null), 2);
            }
            ::execvp("ip", argv.data());
            ::_exit(127);
        }
        procs_.push_back(p);
        return true;
    }

private:
    std::string tag_;
    std::vector<std::string> namespaces_;
    std::vector<pid_t> procs_;
};

TEST(NetworkNamespaces, DiscoverFindsThreeEngraversByBroadcast) {
    // A host that cannot run the test skips it, but binaries that were not built count as a
    // failure.
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to create network namespaces";
    if (!sh("ip netns list")) GTEST_SKIP() << "`ip netns` is not available";
    const std::string sim = kBin + "/sim/orvex-sim", cli = kBin + "/cli/orvex-cli";
    ASSERT_TRUE(std::filesystem::exists(sim) && std::filesystem::exists(cli))
        << "build orvex-sim and orvex-cli first (" << sim << ", " << cli << ")";

    Bench bench("orvex-e2e-" + std::to_string(::getpid()));
    // The first namespace doubles as a probe. If it cannot be made the test is skipped; after
    // that, a failed step is an error.
    if (!bench.addNamespace("br")) GTEST_SKIP() << "cannot create a network namespace here";
    ASSERT_TRUE(sh("ip -n " + bench.ns("br") + " link add br0 type bridge"));
    ASSERT_TRUE(sh("ip -n " + bench.ns("br") + " link set br0 up"));
    const std::string net = "10.213.7.";
    ASSERT_TRUE(bench.addHost("app", 1, net));
    for (int m = 1; m <= 3; ++m) {
        const std::string name = "m" + std::to_string(m);
        ASSERT_TRUE(bench.addHost(name, 10 + m, net));
        // The id goes over in decimal, 257 for the first machine. spawn() does not wait until the
        // simulator is ready, so the four seconds of searching also cover its start.
        ASSERT_TRUE(bench.spawn(name, {sim, "--port", "3333", "--id", std::to_string(0x100 + m), "--name",
                                       "Engraver " + std::to_string(m), "--model", m == 3 ? "7" : "1",
                                       "--battery", "none", "--power", "3", "--signal", std::to_string(50 + 10 * m)}));
    }

    const std::string out =
        capture("timeout 30 ip netns exec " + bench.ns("app") + " " + cli + " discover --seconds 4 2>/dev/null");
    // A set, because the machines may be listed in any order.
    std::set<std::string> found;
    std::size_t start = 0;
    while (start < out.size()) {
        const std::size_t end = out.find('\n', start);
        // For a last line without a newline, end is npos; the count is then larger than the rest
        // and substr stops at the end of the text.
        const std::string line = out.substr(start, end - start);
        start = end == std::string::npos ? out.size() : end + 1;
        if (!line.empty()) found.insert(line);
    }
    // The top byte of the id is the model: 7 and 0x103 give 0x07000103. The signal options 60, 70
    // and 80 show as 4, 3 and 2 bars, so a larger number is a weaker signal.
    const std::set<std::string> want = {
        "0x01000101\tEngraver 1\tQ1\t3\tidle\tNO\t4/5\t10.213.7.11:3333",
        "0x01000102\tEngraver 2\tQ1\t3\tidle\tNO\t3/5\t10.213.7.12:3333",
        "0x07000103\tEngraver 3\tQ7\t1\tidle\tNO\t2/5\t10.213.7.13:3333",
    };
    EXPECT_EQ(found, want) << out;
}

TEST(NetworkNamespaces, AnInterfaceWithTwoAddressesIsSearchedOnBoth) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to create network namespaces";
    if (!sh("ip netns list")) GTEST_SKIP() << "`ip netns` is not available";
    const std::string sim = kBin + "/sim/orvex-sim", cli = kBin + "/cli/orvex-cli";
    ASSERT_TRUE(std::filesystem::exists(sim) && std::filesystem::exists(cli));

    Bench bench("orvex-e2e2-" + std::to_string(::getpid()));
    if (!bench.addNamespace("br")) GTEST_SKIP() << "cannot create a network namespace here";
    ASSERT_TRUE(sh("ip -n " + bench.ns("br") + " link add br0 type bridge"));
    ASSERT_TRUE(sh("ip -n " + bench.ns("br") + " link set br0 up"));
    // The application's one link carries 10.1.1.5/24 and 10.2.2.5/24; one
    // machine on each network.
    ASSERT_TRUE(bench.addHost("app", 5, "10.1.1."));
    ASSERT_TRUE(bench.addAddress("app", "10.2.2.5/24"));
    ASSERT_TRUE(bench.addHost("m1", 11, "10.1.1."));
    // Both machines sit on the same bridge and only their addresses put them on different
    // networks.
    ASSERT_TRUE(bench.addHost("m2", 12, "10.2.2."));
    for (int m = 1; m <= 2; ++m)
        ASSERT_TRUE(bench.spawn("m" + std::to_string(m),
                                {sim, "--port", "3333", "--id", std::to_string(0x200 + m), "--name",
                                 "Net " + std::to_string(m), "--battery", "none", "--power", "3", "--signal", "50"}));

    const std::string out =
        capture("timeout 30 ip netns exec " + bench.ns("app") + " " + cli + " discover --seconds 4 2>/dev/null");
    // The tab ends the name field, so a longer name that merely starts the same way does not
    // match.
    EXPECT_NE(out.find("Net 1\t"), std::string::npos) << out;
    EXPECT_NE(out.find("10.1.1.11:3333"), std::string::npos) << out;
    EXPECT_NE(out.find("Net 2\t"), std::string::npos) << "the second address's network was not searched:\n" << out;
    EXPECT_NE(out.find("10.2.2.12:3333"), std::string::npos) << out;
}

}  // namespace

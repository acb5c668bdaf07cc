#pragma once
// orvex-cli and orvex-sim as separate processes, the way a user runs them:
// output in files, the simulator on loopback at a port the system gives it.
#include <sys/types.h>

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace orvex::testing {

// A program of this build, by its place in the build tree ("cli/orvex-cli").
std::string builtProgram(const std::string& relative);
inline std::string cliProgram() { return builtProgram("cli/orvex-cli"); }
inline std::string simProgram() { return builtProgram("sim/orvex-sim"); }

std::string slurp(const std::filesystem::path& p);

// Limits a process is started under; 0 leaves a limit as it is.
struct ProcessLimits {
    std::size_t dataBytes = 0;  // RLIMIT_DATA: the heap and private mappings
    unsigned cpuSeconds = 0;    // RLIMIT_CPU: a hard stop however it spins
};

// Starts `args` (the program first) with its standard output and error in
// the files given and nothing on its input; the process id, or -1.
pid_t spawn(const std::vector<std::string>& args, const std::filesystem::path& out,
            const std::filesystem::path& err, ProcessLimits limits = {});

// Waits for the process; its exit status, or -1 when it did not exit.
int waitExit(pid_t p);

struct Ran {
    int status = -1;
    std::string out, err;
    bool says(const std::string& s) const { return out.find(s) != std::string::npos || err.find(s) != std::string::npos; }
};

// Runs `args` to its end with its output in `out` and `err`.
Ran runToEnd(const std::vector<std::string>& args, const std::filesystem::path& out, const std::filesystem::path& err,
             ProcessLimits limits = {});

// Runs `args` on a terminal of its own (script(1) gives it one), all it
// printed in `out`.
Ran runOnTerminal(const std::vector<std::string>& args, const std::filesystem::path& out,
                  const std::filesystem::path& err);

// orvex-cli with `words`, asking the machine at 127.0.0.1:`port`.
std::vector<std::string> cliCommand(const std::vector<std::string>& words, std::uint16_t port);

// orvex-cli with `words` against 127.0.0.1:`port`, giving up after
// `seconds`; its output in `dir`/cli.out and cli.err.
Ran runCli(const std::filesystem::path& dir, const std::vector<std::string>& words, std::uint16_t port, int seconds,
           ProcessLimits limits = {});

// A loopback port where nothing listens at the moment of asking.
std::uint16_t unusedLoopbackPort();

// orvex-sim on 127.0.0.1. It binds a port the system gives it and the port
// is learnt from its first log line, so no other run can take it meanwhile.
// Its log (standard error) is read all the time, so it never waits on the
// pipe; log() holds all it has written when it is called.
class SimProcess {
public:
    SimProcess() = default;
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;
    ~SimProcess() { stop(); }

    // Starts it with `options`, its standard output in `out`; false, with
    // what it said in log(), when it ended before saying where it listens.
    bool start(const std::vector<std::string>& options, const std::filesystem::path& out);
    // Ends it and waits for it; its log stays.
    void stop();

    bool started() const { return pid_ > 0; }
    std::uint16_t port() const { return port_; }
    std::string log();
    // The rest of the first log line holding `what`, waiting at most `ms`;
    // empty when none came.
    std::string awaitLog(const std::string& what, int ms);

private:
    bool readAvailable();  // with mutex_ held; false at the end of the log

    pid_t pid_ = -1;
    int fd_ = -1;
    std::uint16_t port_ = 0;
    std::mutex mutex_;
    std::condition_variable grew_;
    std::string text_;
    std::thread reader_;
};

// A test of the command line as a separate process: skipped where the
// programs are not built, with a folder of its own, named after it, that
// goes with the simulator when the test ends.
class CliTest : public ::testing::Test {
protected:
    std::filesystem::path dir;
    SimProcess sim;
    // Where orvex-cli looks for its machine: a loopback port nothing listens
    // on until a simulator is started, then the simulator's.
    std::uint16_t port = 0;

    void SetUp() override;
    void TearDown() override;
    // The simulator, writing its results into dir/out, `extra` options first.
    void startSim(std::vector<std::string> extra = {}, const std::string& out = "out");
    // orvex-cli with `args` against `port`.
    Ran runCli(const std::vector<std::string>& args, int seconds = 60);
};

}  // namespace orvex::testing

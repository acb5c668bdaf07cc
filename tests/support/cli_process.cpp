/*
 * Starts the programs under test with fork and execv and hands their exit status and output to the
 * tests. A single run goes through spawn, waitExit and slurp, with files between the processes.
 * The simulator stays alive instead: start() reads its log pipe itself until the port is known,
 * then a thread goes on reading into text_, which mutex_ guards together with the reads. stop()
 * has to end the process first, since the thread finishes when the pipe closes. CliTest sets the
 * environment before any program starts, because children inherit it.
 */
#include "support/cli_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <sstream>
#include <utility>

#include "platform/posix/posix_udp.h"

namespace orvex::testing {

namespace fs = std::filesystem;

namespace {

constexpr std::uint32_t kLoopback = 0x7F000001;

// The words of a command line as execv takes them; made before fork, since
// the child of a process with threads may not allocate.
struct Argv {
    // Owns the characters that `pointers` refers to. Changing a word, or copying the struct, would
    // leave pointers into the wrong buffers.
    std::vector<std::string> words;
    std::vector<char*> pointers;
    explicit Argv(std::vector<std::string> w) : words(std::move(w)) {
        for (auto& a : words) pointers.push_back(a.data());
        // execv finds the end of the list by this null.
        pointers.push_back(nullptr);
    }
};

// In the child: output to `out`, error to `errFd`, input from nothing, then
// the program; never returns.
[[noreturn]] void become(Argv& argv, const fs::path& out, int errFd, ProcessLimits limits = {}) {
    // Limits survive execv, so they are set here and bind the program itself. Status 126 means a
    // limit could not be set, 127 that the program could not be run. _exit skips the exit handlers
    // and buffered output copied from the parent.
    if (limits.dataBytes) {
        const rlimit l{rlim_t(limits.dataBytes), rlim_t(limits.dataBytes)};
        if (::setrlimit(RLIMIT_DATA, &l) != 0) ::_exit(126);
    }
    if (limits.cpuSeconds) {
        const rlimit l{rlim_t(limits.cpuSeconds), rlim_t(limits.cpuSeconds)};
        if (::setrlimit(RLIMIT_CPU, &l) != 0) ::_exit(126);
    }
    const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int in = ::open("/dev/null", O_RDONLY);
    ::dup2(o, 1);
    ::dup2(errFd, 2);
    ::dup2(in, 0);
    ::execv(argv.pointers[0], argv.pointers.data());
    ::_exit(127);
}

}  // namespace

std::string builtProgram(const std::string& relative) { return std::string(ORVEX_BINARY_DIR) + "/" + relative; }

// A file that cannot be opened reads as an empty string.
std::string slurp(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

pid_t spawn(const std::vector<std::string>& args, const fs::path& out, const fs::path& err, ProcessLimits limits) {
    Argv argv(args);
    const pid_t p = ::fork();
    // The parent leaves here, also with -1 when fork failed. The child goes on into become(),
    // which does not return.
    if (p != 0) return p;
    become(argv, out, ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), limits);
}

int waitExit(pid_t p) {
    int st = 0;
    // The check on p matters after a failed spawn: waitpid(-1) would wait for any child. A process
    // ended by a signal, such as one over its CPU limit, gives -1 too.
    if (p > 0 && ::waitpid(p, &st, 0) == p && WIFEXITED(st)) return WEXITSTATUS(st);
    return -1;
}

Ran runToEnd(const std::vector<std::string>& args, const fs::path& out, const fs::path& err, ProcessLimits limits) {
    Ran r;
    // Waiting comes first, so the files are complete when they are read.
    r.status = waitExit(spawn(args, out, err, limits));
    r.out = slurp(out);
    r.err = slurp(err);
    return r;
}

Ran runOnTerminal(const std::vector<std::string>& args, const fs::path& out, const fs::path& err) {
    std::string line;
    // script takes the command as one shell string, so each word is put in single quotes and a
    // quote inside is closed, escaped and reopened: it's becomes 'it'\''s'.
    for (const std::string& a : args) {
        std::string q = "'";
        for (char c : a) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
        line += (line.empty() ? "" : " ") + q + "'";
    }
    // With -e script exits with the status of the command, so Ran::status means the same as in a
    // run without a terminal.
    return runToEnd({"/usr/bin/script", "-qec", line, "/dev/null"}, out, err);
}

std::vector<std::string> cliCommand(const std::vector<std::string>& words, std::uint16_t port) {
    std::vector<std::string> args{cliProgram()};
    args.insert(args.end(), words.begin(), words.end());
    args.push_back("--machine");
    args.push_back("127.0.0.1:" + std::to_string(port));
    return args;
}

Ran runCli(const fs::path& dir, const std::vector<std::string>& words, std::uint16_t port, int seconds,
           ProcessLimits limits) {
    std::vector<std::string> args = cliCommand(words, port);
    args.push_back("--seconds");
    args.push_back(std::to_string(seconds));
    // The file names are fixed, so a further run in the same folder overwrites them; the returned
    // Ran keeps its own copy.
    return runToEnd(args, dir / "cli.out", dir / "cli.err", limits);
}

std::uint16_t unusedLoopbackPort() {
    PosixUdpSocket probe;
    if (!probe.bind({kLoopback, 0})) return 0;
    const std::uint16_t port = probe.localEndpoint().port;
    probe.close();
    return port;
}

bool SimProcess::start(const std::vector<std::string>& options, const fs::path& out) {
    stop();
    std::vector<std::string> args{simProgram(), "--bind", "127.0.0.1", "--port", "0"};
    args.insert(args.end(), options.begin(), options.end());
    Argv argv(std::move(args));
    int log[2];
    // Close-on-exec keeps other children from inheriting the pipe, where a stray writing end would
    // hold back the end of the log. The copy dup2 makes as descriptor 2 stays open in the
    // simulator.
    if (::pipe2(log, O_CLOEXEC) != 0) return false;
    pid_ = ::fork();
    if (pid_ == 0) become(argv, out, log[1]);
    ::close(log[1]);
    fd_ = log[0];
    if (pid_ < 0) {
        ::close(fd_);
        fd_ = -1;
        return false;
    }
    // Blocks until the simulator has said where it listens (or ended).
    const std::string mark = "listening on 127.0.0.1:";
    std::string seen;
    for (char c = 0; seen.find(mark) == std::string::npos || seen.back() != '\n';) {
        if (::read(fd_, &c, 1) != 1) break;
        seen += c;
    }
    const std::size_t at = seen.find(mark);
    {
        // Stored before the failure return below, so log() can tell why the start failed. The
        // process and descriptor are then left for stop() to clear.
        std::lock_guard lock(mutex_);
        text_ = seen;
    }
    if (at == std::string::npos) return false;
    port_ = std::uint16_t(std::stoi(seen.substr(at + mark.size())));
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) | O_NONBLOCK);
    // Started after the pipe became non-blocking: readAvailable() reads until nothing is left
    // while holding the mutex, and a blocking read there would lock out log() and awaitLog().
    reader_ = std::thread([this] {
        for (;;) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, -1) < 0 && errno != EINTR) return;
            std::lock_guard lock(mutex_);
            const bool more = readAvailable();
            // Notified at the end of the log as well, so a waiting awaitLog() wakes and gives up
            // at once.
            grew_.notify_all();
            if (!more) return;
        }
    });
    return true;
}

bool SimProcess::readAvailable() {
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(fd_, buf, sizeof buf);
        if (n > 0) {
            text_.append(buf, std::size_t(n));
            continue;
        }
        // An empty pipe or an interrupted read means more may follow; a read of 0 bytes is the
        // end.
        return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR);
    }
}

void SimProcess::stop() {
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        waitExit(pid_);
    }
    pid_ = -1;
    // The thread must be done before the descriptor it polls is closed.
    if (reader_.joinable()) reader_.join();
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

std::string SimProcess::log() {
    std::lock_guard lock(mutex_);
    // What it wrote and the reader has not taken yet counts as well.
    if (fd_ >= 0 && reader_.joinable()) readAvailable();
    return text_;
}

std::string SimProcess::awaitLog(const std::string& what, int ms) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    std::unique_lock lock(mutex_);
    for (;;) {
        // Reads before searching, so text still in the pipe counts, and the last words of an ended
        // simulator are searched before giving up.
        const bool more = fd_ >= 0 && reader_.joinable() && readAvailable();
        if (const auto at = text_.find(what); at != std::string::npos) {
            const auto from = at + what.size();
            return text_.substr(from, text_.find('\n', from) - from);
        }
        if (!more || grew_.wait_until(lock, until) == std::cv_status::timeout) return {};
    }
}

void CliTest::SetUp() {
    if (!fs::exists(cliProgram()) || !fs::exists(simProgram())) GTEST_SKIP() << "build orvex-cli and orvex-sim first";
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = fs::temp_directory_path() /
          ("orvex-cli-" + std::to_string(::getpid()) + "-" + test->test_suite_name() + "-" + test->name());
    fs::create_directories(dir);
    // The programs remember in the configuration folder: the test's own, never the user's.
    ::setenv("HOME", (dir / "home").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (dir / "home" / ".config").c_str(), 1);
    port = unusedLoopbackPort();
    ASSERT_NE(port, 0);
}

void CliTest::startSim(std::vector<std::string> extra, const std::string& out) {
    extra.insert(extra.begin(), {"--out", (dir / out).string()});
    ASSERT_TRUE(sim.start(extra, dir / "sim.out")) << "the simulator did not start: " << sim.log();
    port = sim.port();
}

Ran CliTest::runCli(const std::vector<std::string>& args, int seconds) {
    return orvex::testing::runCli(dir, args, port, seconds);
}

void CliTest::TearDown() {
    sim.stop();
    // A skipped test never set `dir`. The simulator is stopped first because it writes its results
    // in this folder.
    if (!dir.empty()) fs::remove_all(dir);
}

}  // namespace orvex::testing

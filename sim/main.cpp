// orvex-sim: a simulated engraver on a UDP port, until SIGINT or SIGTERM.
// Lines on standard input press the machine's buttons.
#include <sys/select.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "platform/posix/posix_udp.h"
#include "protocol/o.h"
#include "sim/options.h"
#include "sim/sim_machine.h"

namespace {

volatile std::sig_atomic_t stopRequested = 0;

void onSignal(int) { stopRequested = 1; }

void installHandlers() {
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;  // no SA_RESTART: a signal wakes select() at once
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
}

std::int64_t steadyMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Waits until the socket or the input is readable or `ms` passed (a signal
// cuts it short); whether the input is readable.
bool waitReadable(int fd, int input, int ms) {
    if (fd < 0 && input < 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        return false;
    }
    fd_set set;
    FD_ZERO(&set);
    if (fd >= 0) FD_SET(fd, &set);
    if (input >= 0) FD_SET(input, &set);
    timeval tv{0, ms * 1000};
    const int top = fd > input ? fd : input;
    if (::select(top + 1, &set, nullptr, nullptr, &tv) <= 0) return false;
    return input >= 0 && FD_ISSET(input, &set);
}

// The machine's buttons, one command a line.
class ButtonInput {
public:
    int fd() const { return open_ ? STDIN_FILENO : -1; }

    // Reads what is waiting; each complete line is a command.
    void read(orvex::sim::SimMachine& machine, std::int64_t nowMs) {
        char buf[256];
        const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
        if (n <= 0) {
            if (n == 0 || errno != EINTR) open_ = false;  // no more input: the buttons stay untouched
            return;
        }
        pending_.append(buf, std::size_t(n));
        for (std::size_t eol; (eol = pending_.find('\n')) != std::string::npos;) {
            std::string line = pending_.substr(0, eol);
            pending_.erase(0, eol + 1);
            while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
            command(line, machine, nowMs);
        }
    }

private:
    static void command(const std::string& line, orvex::sim::SimMachine& machine, std::int64_t nowMs) {
        std::uint8_t code = 0;
        if (line == "online") code = orvex::o::intzxdk;
        if (line == "offline") code = orvex::o::intlxdk;
        if (line == "preview") code = orvex::o::preview;
        if (line.empty()) return;
        if (code == 0) {
            std::fprintf(stderr, "orvex-sim: commands are online, offline and preview\n");
            return;
        }
        if (machine.askApplication(code, nowMs) == 0)
            std::fprintf(stderr, "orvex-sim: no application to ask yet\n");
    }

    bool open_ = true;
    std::string pending_;
};

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    auto parsed = orvex::sim::parseSimOptions(args);
    if (parsed.help) {
        std::fputs(orvex::sim::usageText().c_str(), stdout);
        return 0;
    }
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "orvex-sim: %s\n(see orvex-sim --help)\n", parsed.error.c_str());
        return 2;
    }

    orvex::PosixUdpFactory sockets;
    orvex::sim::SimMachine machine(parsed.options, sockets);
    machine.setLog([](const std::string& line) {
        std::fprintf(stderr, "orvex-sim: %s\n", line.c_str());
        std::fflush(stderr);
    });
    if (!machine.open()) {
        std::fprintf(stderr, "orvex-sim: cannot bind %s:%u (is the port in use?)\n",
                     orvex::ipv4ToString(parsed.options.bindAddr).c_str(), unsigned(parsed.options.port));
        return 1;
    }
    installHandlers();
    ButtonInput buttons;
    // Short waits keep the machine's own timers (resends, delayed sends,
    // restarts, the engraving head) within a few milliseconds of their due time.
    while (!stopRequested) {
        const bool typed = waitReadable(machine.nativeHandle(), buttons.fd(), 10);
        const std::int64_t now = steadyMs();
        machine.poll(now);
        if (typed) buttons.read(machine, now);
    }
    machine.close();
    std::fprintf(stderr, "orvex-sim: stopped\n");
    return 0;
}

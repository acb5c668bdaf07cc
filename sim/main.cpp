// orvex-sim: a simulated engraver on a UDP port, until SIGINT or SIGTERM.
#include <sys/select.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "platform/posix/posix_udp.h"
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

// Waits until the socket is readable or `ms` passed (a signal cuts it short).
void waitReadable(int fd, int ms) {
    if (fd < 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        return;
    }
    fd_set set;
    FD_ZERO(&set);
    FD_SET(fd, &set);
    timeval tv{0, ms * 1000};
    ::select(fd + 1, &set, nullptr, nullptr, &tv);
}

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
    // Short waits keep the machine's own timers (resends, delayed sends,
    // restarts) within a few milliseconds of their due time.
    while (!stopRequested) {
        waitReadable(machine.nativeHandle(), 10);
        machine.poll(steadyMs());
    }
    machine.close();
    std::fprintf(stderr, "orvex-sim: stopped\n");
    return 0;
}

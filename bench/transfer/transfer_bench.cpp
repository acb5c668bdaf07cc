// The offline download of a 1.7 MB job image over loopback to a simulated
// engraver that asks for one chunk at a time: answered as soon as its
// request is readable on the socket, against answered only by the 40 ms
// receive loop, in the same run. Ends with
// "RATIO download_readiness_vs_drain <value>".
#include <benchmark/benchmark.h>
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "app/app.h"
#include "bench/download_scaffold.h"
#include "platform/fakes/fake_network.h"
#include "platform/posix/posix_udp.h"
#include "sim/sim_machine.h"

namespace orvex {
namespace {

using clock = std::chrono::steady_clock;

constexpr std::uint32_t loopback = 0x7F000001;
// Random points do not compress: 5 bytes each, 26 blocks, about 1.7 MB.
constexpr std::size_t kPoints = 340'000;
// The receive loop alone moves one chunk per period; a few seconds show its rate.
constexpr double kDrainSeconds = 3.0;
constexpr double kReadinessLimitSeconds = 30.0;

// An application connected to a simulator on loopback, both driven here in
// real time from one thread: the machine's socket is always watched, the
// application's only when it answers on readiness.
class Rig {
public:
    Rig() : start_(clock::now()) {
        sim::SimOptions o;
        o.port = 0;
        o.bindAddr = loopback;
        o.window = 1;  // one chunk in flight at a time
        machine_ = std::make_unique<sim::SimMachine>(o, sockets_);
        ok_ = machine_->open();
        devices_.prefs.setString("probeaddrs", "127.0.0.1:" + std::to_string(machine_->localEndpoint().port));
        Services s = devices_.services();
        s.udp = &sockets_;
        s.net = &interfaces_;
        app_ = std::make_unique<App>(s);
        app_->start();
        ok_ = ok_ && app_->u.socket();
    }
    bool ok() const { return ok_; }
    App& app() { return *app_; }

    // One turn: waits at most a millisecond for a datagram, then runs the
    // machine, the application's answers (on readiness) and its timers.
    void turn(bool readiness) {
        pollfd fds[2]{{machine_->nativeHandle(), POLLIN, 0}, {app_->u.socket()->nativeHandle(), POLLIN, 0}};
        ::poll(fds, readiness ? 2 : 1, 1);
        const std::int64_t now = ms();
        machine_->poll(now);
        if (readiness && (fds[1].revents & POLLIN)) app_->u.drain();
        if (now > appMs_) {
            app_->advance(int(now - appMs_));
            appMs_ = now;
        }
        if (now - frameMs_ >= 16) {
            frameMs_ = now;
            app_->frame({});
        }
    }
    bool runUntil(const std::function<bool()>& done, double seconds, bool readiness) {
        const auto end = clock::now() + std::chrono::duration<double>(seconds);
        while (clock::now() < end) {
            if (done()) return true;
            turn(readiness);
        }
        return done();
    }
    bool connect() {
        const auto id = machine_->id();
        auto listed = [&] {
            for (const auto& c : app_->u.listclient)
                if (c->id == id) return true;
            return false;
        };
        if (!runUntil(listed, 5, true)) return false;
        app_->u.selectclient(id);
        return runUntil([&] { return app_->u.nowonline; }, 5, true);
    }

private:
    std::int64_t ms() const {
        return std::chrono::duration_cast<std::chrono::milliseconds>(clock::now() - start_).count();
    }
    clock::time_point start_;
    std::int64_t appMs_ = 0;
    std::int64_t frameMs_ = 0;
    bool ok_ = false;
    PosixUdpFactory sockets_;
    FakeNetInterfaces interfaces_;
    bench::AppDevices devices_;
    std::unique_ptr<sim::SimMachine> machine_;
    std::unique_ptr<App> app_;
};

void BM_download(benchmark::State& st) {
    const bool readiness = st.range(0) == 1;
    for (auto _ : st) {
        Rig rig;
        if (!rig.ok() || !rig.connect()) {
            st.SkipWithError("no simulator on loopback");
            return;
        }
        App& app = rig.app();
        bench::composeRandomJob(app, kPoints);
        // Every chunk the application serves, timed from the first.
        std::size_t served = 0;
        clock::time_point first{}, last{};
        auto serve = app.u.hooks.jobData;
        app.u.hooks.jobData = [&](std::uint8_t code, const std::uint8_t* d, std::size_t n, std::uint8_t* a) {
            const std::uint16_t len = serve(code, d, n, a);
            if (code == o::lxdown && a[0] == o::lxdown) {
                if (served == 0) first = clock::now();
                served += std::size_t(len) - 16;
                last = clock::now();
            }
            return len;
        };
        app.f.intlxdk(o::mode_dsd_dk);  // the cache: memory holds small jobs only
        const std::size_t total = std::size_t(app.f.image.allsmalllength4k);
        if (total < 1600000 || !rig.runUntil([&] { return served > 0; }, 5, true)) {
            st.SkipWithError("the download did not start");
            return;
        }
        if (readiness)
            rig.runUntil([&] { return served >= total; }, kReadinessLimitSeconds, true);
        else
            rig.runUntil([&] { return false; }, kDrainSeconds, false);
        const double seconds = std::chrono::duration<double>(last - first).count();
        st.SetIterationTime(seconds);
        st.counters["KB_per_s"] = seconds > 0 ? double(served) / 1024 / seconds : 0;
        st.counters["image_KiB"] = double(total) / 1024;
        st.counters["served_KiB"] = double(served) / 1024;
        st.counters["complete"] = served >= total ? 1 : 0;
    }
    st.SetLabel(readiness ? "readiness" : "drain every 40 ms");
}

BENCHMARK(BM_download)->Arg(1)->Arg(0)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvex

int main(int argc, char** argv) {
    orvex::bench::CounterRecorder rec{"KB_per_s"};
    orvex::bench::runBenchmarks(argc, argv, rec);
    if (rec.has("KB_per_s", "1") && rec.has("KB_per_s", "0") && rec.value("KB_per_s", "0") > 0)
        std::printf("RATIO download_readiness_vs_drain %.1f\n", rec.value("KB_per_s", "1") / rec.value("KB_per_s", "0"));
    return 0;
}

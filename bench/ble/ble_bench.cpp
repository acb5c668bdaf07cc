// The offline download of a job image of about 1 MB over the fake Bluetooth
// LE central to the simulated engraver, on simulated time: a connection
// interval of 7.5 ms with one write of at most 181 bytes per interval. The
// achieved image bytes per second are compared with that link limit, and
// with the limit the 128-byte chunks of the download leave. Ends with
// "RATIO ble_download_vs_link_limit <value>".
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "app/app.h"
#include "bench/download_scaffold.h"
#include "platform/fakes/fake_ble_central.h"
#include "sim/ble_machine.h"

namespace orvex {
namespace {

constexpr int kIntervalUs = 7500;
constexpr double kLinkBytesPerSecond = 181.0 / (kIntervalUs / 1e6);
// 128 bytes in 0.0075 s is about 17067 bytes a second, against about 24133 for full 181-byte
// writes. With one chunk in each write, vs_link therefore stays near 0.707 at best, while
// vs_chunks can approach 1.
constexpr double kChunkBytesPerSecond = 128.0 / (kIntervalUs / 1e6);
// Random points do not compress: 5 bytes each, about 1 MB.
constexpr std::size_t kPoints = 205'000;
const std::string kAddr = "C4:DE:E2:00:00:01";

// The Services handed to the App hold plain pointers to devices_ and central_. app_ is declared
// last because members are destroyed in reverse order, so the App goes before the things it points
// to.
class Rig {
public:
    Rig() {
        central_.connectionIntervalUs = kIntervalUs;
        central_.writesPerInterval = 1;
        central_.latencyMs = 1;
        central_.keepWritten = false;
        sim::SimOptions o;
        o.window = sim::maxWindow;
        machine_ = std::make_unique<sim::BleSimMachine>(o, kAddr);
        central_.addPeripheral(*machine_);
        devices_.prefs.setInt("mrnet", 2);
        Services s = devices_.services();
        s.ble = &central_;
        app_ = std::make_unique<App>(s);
        app_->start();
    }
    App& app() { return *app_; }
    FakeBleCentral& central() { return central_; }
    sim::BleSimMachine& machine() { return *machine_; }
    // Each simulated millisecond advances the central first and then the App. frame_ lives across
    // calls, so a frame still comes every 16 ms when runUntil steps one millisecond at a time.
    void step(int ms) {
        for (int i = 0; i < ms; ++i) {
            central_.advance(1);
            app_->advance(1);
            if (++frame_ % 16 == 0) app_->frame({});
        }
    }
    // Tests before each step and once more after the last, so a condition that already holds costs
    // no simulated time and one reached in the final millisecond still counts.
    template <class Done>
    bool runUntil(Done done, int ms) {
        for (int t = 0; t < ms; ++t) {
            if (done()) return true;
            step(1);
        }
        return done();
    }
    bool connect() {
        // Selecting waits until the App can find the client; each of the two waits gives up after
        // 5000 simulated ms.
        if (!runUntil([&] { return app_->b.findClient(kAddr) != nullptr; }, 5000)) return false;
        app_->b.selectclient(kAddr);
        return runUntil([&] { return app_->b.connected; }, 5000);
    }

private:
    FakeBleCentral central_{5};
    bench::AppDevices devices_;
    std::unique_ptr<sim::BleSimMachine> machine_;
    std::unique_ptr<App> app_;
    long frame_ = 0;
};

void BM_ble_download(benchmark::State& st) {
    for (auto _ : st) {
        Rig rig;
        if (!rig.connect()) {
            st.SkipWithError("no connection over the fake central");
            return;
        }
        App& app = rig.app();
        bench::composeRandomJob(app, kPoints);
        app.f.intlxdk(o::mode_dsd_dk);
        const std::size_t total = std::size_t(app.f.image.allsmalllength4k);
        const auto& c = rig.machine().counters();
        // The clock starts at the first chunk taken, which keeps connecting and composing the job
        // out of the rate. Chunks taken by then are subtracted below.
        if (!rig.runUntil([&] { return c.chunksTaken > 0; }, 5000)) {
            st.SkipWithError("the download did not start");
            return;
        }
        const std::int64_t firstMs = rig.central().now();
        const std::uint64_t firstChunks = c.chunksTaken;
        // Rounds up so that a partly filled last chunk counts: 1000 bytes give 1127 / 128 = 8
        // chunks.
        const std::size_t chunks = (total + 127) / 128;
        // A timeout does not fail the run: the rate covers what arrived, and the "complete"
        // counter shows 0.
        rig.runUntil([&] { return c.chunksTaken >= chunks; }, 400000);
        const double seconds = double(rig.central().now() - firstMs) / 1000;
        const double bytes = double(c.chunksTaken - firstChunks) * 128;
        st.SetIterationTime(seconds);
        const double rate = seconds > 0 ? bytes / seconds : 0;
        st.counters["image_KiB"] = double(total) / 1024;
        st.counters["B_per_s"] = rate;
        st.counters["vs_link"] = rate / kLinkBytesPerSecond;
        st.counters["vs_chunks"] = rate / kChunkBytesPerSecond;
        st.counters["complete"] = c.chunksTaken >= chunks ? 1 : 0;
        st.counters["writes"] = double(rig.central().counters().writes);
    }
}

BENCHMARK(BM_ble_download)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvex

int main(int argc, char** argv) {
    orvex::bench::CounterRecorder rec{"vs_link", "vs_chunks"};
    orvex::bench::runBenchmarks(argc, argv, rec);
    // A run that ended in an error leaves no counters in the recorder, so its ratio lines are not
    // printed.
    if (rec.has("vs_chunks")) std::printf("RATIO ble_download_vs_chunk_limit %.3f\n", rec.value("vs_chunks"));
    if (rec.has("vs_link")) std::printf("RATIO ble_download_vs_link_limit %.3f\n", rec.value("vs_link"));
    return 0;
}

#pragma once
// What the job download benchmarks share: the application's devices, a job
// whose image does not shrink, and a reporter that keeps chosen counters for
// the closing "RATIO" lines.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "app/app.h"
#include "bench/plain_output.h"
#include "platform/fakes/recording_device.h"
#include "platform/prefs.h"
#include "platform/random.h"

namespace orvex::bench {

// The devices an application is composed with besides its links; the
// English texts and no automatic connection.
struct AppDevices {
    MemoryPrefs prefs;
    SeededRandom random{11};
    RecordingVibrator vibrator;
    RecordingSound sound;
    RecordingScreen screen;
    RecordingLifecycle lifecycle;

    AppDevices() {
        prefs.setInt("language", 2);
        prefs.setInt("autoconnect", 2);
    }
    Services services() {
        Services s;
        s.prefs = &prefs;
        s.random = &random;
        s.vibrator = &vibrator;
        s.sound = &sound;
        s.screen = &screen;
        s.lifecycle = &lifecycle;
        return s;
    }
};

// A work area whose point list is random (so its image does not shrink):
// 5 bytes a point, ready to be sent without a rebuild.
inline void composeRandomJob(App& app, std::size_t points) {
    F& f = app.f;
    auto item = std::make_unique<tp>(false);
    item->xstexture = makePicture(16, 16, PixelLayout::RGBA32);
    f.listtp.push_back(std::move(item));
    std::mt19937 rng(3);
    f.list.clear();
    for (std::size_t i = 0; i < points; ++i)
        f.list.push(std::int32_t(rng() & 0xFFFF), std::int32_t(rng() & 0xFFFF), std::uint8_t(4 + rng() % 61));
    f.listisok = true;
    f.dktimenum.setValueWithoutNotify("3");
    f.dklaserAnum.setValueWithoutNotify("100");
}

// Prints plainly and keeps the named counters of each run that did not
// fail, by the run's arguments ("" for a run without) and counter name.
class CounterRecorder : public PlainConsoleReporter {
public:
    explicit CounterRecorder(std::initializer_list<const char*> names) : names_(names.begin(), names.end()) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.error_occurred) continue;
            for (const std::string& k : names_)
                if (auto it = r.counters.find(k); it != r.counters.end()) values_[{r.run_name.args, k}] = it->second.value;
        }
        PlainConsoleReporter::ReportRuns(runs);
    }
    bool has(const std::string& name, const std::string& args = {}) const { return values_.count({args, name}) != 0; }
    double value(const std::string& name, const std::string& args = {}) const { return values_.at({args, name}); }

private:
    std::vector<std::string> names_;
    std::map<std::pair<std::string, std::string>, double> values_;
};

// Runs the benchmarks the command line asks for through `reporter`.
inline void runBenchmarks(int argc, char** argv, benchmark::BenchmarkReporter& reporter) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
}

}  // namespace orvex::bench

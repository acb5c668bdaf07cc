// Pixel passes of the work area on phone-sized photos, each measured beside
// a plain memcpy of the same bytes in the same process. Ends with one
// "RATIO <name> <value>" line per comparison.
//
// Every pass returns a new picture. Fresh memory costs a page fault per page
// on first touch, which on some machines outweighs the pass itself, so each
// pass runs twice: with the allocator keeping freed memory for reuse (the
// pass itself; the RATIO lines without a suffix) and with the default
// allocator (suffix _fresh). A bare picture allocation is measured too.
#include <benchmark/benchmark.h>

#include "bench/plain_output.h"
#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "heap_meter.h"
#include "picture_road.h"
#include "text_ratio.h"
#include "platform/picture.h"
#include "workspace/convert.h"
#include "workspace/dither.h"
#include "workspace/item.h"
#include "workspace/layout_copy.h"
#include "workspace/tone.h"
#include "workspace/zoom.h"

// Counting allocator: live and peak heap bytes of this process.
#if defined(__GNUC__) && !defined(__clang__)
// The replacement operators below pair malloc and free themselves.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
namespace {
std::size_t gLive = 0;
std::size_t gPeak = 0;

void* counted(void* p) {
    if (!p) throw std::bad_alloc();
    gLive += malloc_usable_size(p);
    gPeak = std::max(gPeak, gLive);
    return p;
}
void uncounted(void* p) {
    if (!p) return;
    gLive -= malloc_usable_size(p);
    std::free(p);
}
}  // namespace

namespace orvex::benchheap {
std::size_t live() { return gLive; }
std::size_t peak() { return gPeak; }
void resetPeak() { gPeak = gLive; }
}  // namespace orvex::benchheap

void* operator new(std::size_t n) { return counted(std::malloc(n ? n : 1)); }
void* operator new[](std::size_t n) { return counted(std::malloc(n ? n : 1)); }
void* operator new(std::size_t n, std::align_val_t a) {
    const std::size_t al = std::size_t(a);
    return counted(std::aligned_alloc(al, (n + al - 1) / al * al));
}
void* operator new[](std::size_t n, std::align_val_t a) { return operator new(n, a); }
void operator delete(void* p) noexcept { uncounted(p); }
void operator delete[](void* p) noexcept { uncounted(p); }
void operator delete(void* p, std::size_t) noexcept { uncounted(p); }
void operator delete[](void* p, std::size_t) noexcept { uncounted(p); }
void operator delete(void* p, std::align_val_t) noexcept { uncounted(p); }
void operator delete[](void* p, std::align_val_t) noexcept { uncounted(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { uncounted(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { uncounted(p); }

namespace {

using namespace orvex;

// reuse: large blocks come from the heap and stay there once freed, so the
// next pass of the same size finds its memory already mapped.
void useAllocator(bool reuse) {
    mallopt(M_MMAP_MAX, reuse ? 0 : 65536);
    mallopt(M_TRIM_THRESHOLD, reuse ? std::numeric_limits<int>::max() : 128 * 1024);
    if (!reuse) malloc_trim(0);
}

// A photo-like picture: smooth gradients with noise, opaque except for a
// sprinkling of see-through pixels.
PicturePtr photo(int n) {
    auto p = makePicture(n, n, PixelLayout::RGBA32);
    std::uint32_t seed = 12345;
    for (int y = 0; y < n; ++y) {
        std::uint8_t* row = p->row(y);
        for (int x = 0; x < n; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const std::uint32_t noise = seed >> 26;
            std::uint8_t* px = row + 4 * std::size_t(x);
            px[0] = std::uint8_t((x * 255 / n + noise) & 255);
            px[1] = std::uint8_t((y * 255 / n + noise) & 255);
            px[2] = std::uint8_t(((x + y) * 127 / n) & 255);
            px[3] = (seed & 0x3f00) == 0 ? std::uint8_t(seed >> 16) : 255;
        }
    }
    return p;
}

struct Inputs {
    PicturePtr rgba;    // as decoded from PNG
    PicturePtr rgb;     // as decoded from JPEG
    PicturePtr grey;    // converted and trimmed: the tone pass's input
    PicturePtr grey24;  // its white-blank 3-byte copy: the resampler's input
    std::vector<std::uint8_t> copyFrom, copyTo;
};

Inputs& inputs(int n) {
    static std::map<int, Inputs> cache;
    auto it = cache.find(n);
    if (it != cache.end()) return it->second;
    useAllocator(false);
    Inputs in;
    in.rgba = photo(n);
    in.rgb = makePicture(n, n, PixelLayout::RGB24);
    for (std::size_t i = 0; i < std::size_t(n) * std::size_t(n); ++i)
        std::memcpy(in.rgb->data() + 3 * i, in.rgba->data() + 4 * i, 3);
    in.grey = caijian(in.rgba, false).picture;
    in.grey24 = copynewtexture32to24(*in.grey);
    in.copyFrom.assign(in.rgba->byteSize(), 1);
    in.copyTo.assign(in.rgba->byteSize(), 2);
    return cache.emplace(n, std::move(in)).first->second;
}

long minorFaults() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_minflt;
}

void perPixel(benchmark::State& state, std::int64_t pixels) {
    state.counters["px"] = benchmark::Counter(double(pixels));
    state.SetItemsProcessed(state.iterations() * pixels);
}

// range(1) reuse: runs the pass once untimed so that timing starts with its
// memory mapped. Counts page faults per pass either way.
template <class Pass>
void timePass(benchmark::State& state, std::int64_t pixels, Pass pass) {
    const bool reuse = state.range(1) != 0;
    useAllocator(reuse);
    if (reuse) pass();
    const long faults = minorFaults();
    for (auto _ : state) pass();
    state.counters["faults"] = benchmark::Counter(double(minorFaults() - faults), benchmark::Counter::kAvgIterations);
    useAllocator(false);
    perPixel(state, pixels);
}

void BM_Memcpy(benchmark::State& state) {
    const int n = int(state.range(0));
    Inputs& in = inputs(n);
    for (auto _ : state) {
        std::memcpy(in.copyTo.data(), in.copyFrom.data(), in.copyFrom.size());
        benchmark::DoNotOptimize(in.copyTo.data());
        benchmark::ClobberMemory();
    }
    perPixel(state, std::int64_t(n) * n);
}

// The cost of a zero-filled picture of the same size: a floor for any pass
// that returns one.
void BM_NewPicture(benchmark::State& state) {
    const int n = int(state.range(0));
    inputs(n);
    timePass(state, std::int64_t(n) * n, [&] {
        auto p = makePicture(n, n, PixelLayout::RGBA32);
        benchmark::DoNotOptimize(p->data());
    });
}

void BM_Caijian(benchmark::State& state) {
    const int n = int(state.range(0));
    Inputs& in = inputs(n);
    timePass(state, std::int64_t(n) * n, [&] {
        ConvertResult r = caijian(in.rgba, false);
        benchmark::DoNotOptimize(r.picture->data());
    });
}

void BM_CaijianRgb(benchmark::State& state) {
    const int n = int(state.range(0));
    Inputs& in = inputs(n);
    timePass(state, std::int64_t(n) * n, [&] {
        ConvertResult r = caijian(in.rgb, false);
        benchmark::DoNotOptimize(r.picture->data());
    });
}

void BM_Caijianq(benchmark::State& state) {
    const int n = int(state.range(0));
    Inputs& in = inputs(n);
    const ToneSettings contrastAndBrightness{0, 20, 40, false, false};
    timePass(state, std::int64_t(n) * n, [&] {
        ToneResult r = caijianq(in.grey, contrastAndBrightness, false, true);
        benchmark::DoNotOptimize(r.picture->data());
    });
}

// range(2): result side in percent of the source side. Timed per pixel of
// the larger of source and result, the picture the pass walks over.
void BM_Zoom(benchmark::State& state) {
    const int n = int(state.range(0));
    Inputs& in = inputs(n);
    const int side = int(std::int64_t(in.grey24->width()) * state.range(2) / 100);
    const std::int64_t walked =
        std::max<std::int64_t>(std::int64_t(side) * side, std::int64_t(in.grey24->width()) * in.grey24->height());
    timePass(state, walked, [&] {
        ZoomResult r = zoom24_32(*in.grey24, side, side);
        benchmark::DoNotOptimize(r.picture->data());
    });
}

// range(1): the DitherMode. Dithering works in place, so each pass starts
// from a fresh copy of the grey photo, made with the timer stopped.
void BM_Dither(benchmark::State& state) {
    const int n = int(state.range(0));
    Inputs& in = inputs(n);
    const auto mode = DitherMode(state.range(1));
    Picture work(*in.grey);
    for (auto _ : state) {
        state.PauseTiming();
        std::memcpy(work.data(), in.grey->data(), work.byteSize());
        state.ResumeTiming();
        benchmark::DoNotOptimize(dither(work, mode));
        benchmark::ClobberMemory();
    }
    perPixel(state, std::int64_t(work.width()) * work.height());
}

constexpr double kMinTime = 0.3;
BENCHMARK(BM_Memcpy)->ArgNames({"n"})->Arg(4096)->Arg(8192)->Unit(benchmark::kMillisecond)->MinTime(kMinTime);
BENCHMARK(BM_NewPicture)
    ->ArgNames({"n", "reuse"})
    ->ArgsProduct({{4096, 8192}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(kMinTime);
BENCHMARK(BM_Caijian)
    ->ArgNames({"n", "reuse"})
    ->ArgsProduct({{4096, 8192}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(kMinTime);
BENCHMARK(BM_CaijianRgb)
    ->ArgNames({"n", "reuse"})
    ->ArgsProduct({{4096, 8192}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(kMinTime);
BENCHMARK(BM_Caijianq)
    ->ArgNames({"n", "reuse"})
    ->ArgsProduct({{4096, 8192}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(kMinTime);
BENCHMARK(BM_Dither)
    ->ArgNames({"n", "mode"})
    ->ArgsProduct({{8192}, {1, 2, 3, 4, 5, 6}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(kMinTime);
BENCHMARK(BM_Zoom)
    ->ArgNames({"n", "reuse", "pct"})
    ->ArgsProduct({{4096, 8192}, {1, 0}, {50, 200}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(kMinTime);

// Keeps each run's time per pixel, keyed by its name without the run options.
class RatioReporter : public orvex::bench::PlainConsoleReporter {
public:
    std::map<std::string, double> nsPerPixel;

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.iterations == 0) continue;
            const auto px = run.counters.find("px");
            if (px == run.counters.end() || px->second.value <= 0) continue;
            std::string name = run.benchmark_name();
            name = name.substr(0, name.find("/min_time"));
            nsPerPixel[name] = run.real_accumulated_time * 1e9 / double(run.iterations) / px->second.value;
        }
        PlainConsoleReporter::ReportRuns(runs);
    }
};

long maxRssKiB() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

struct ItemMemory {
    double sourceMiB = 0;
    double peakMiB = 0;      // above what was live before, the source included
    double heldMiB = 0;      // live afterwards: the item alone
    double picturesMiB = 0;  // its pictures, each once
    double rssGrowthMiB = 0;
};

// Runs first, before any benchmark has raised the resident high-water mark.
ItemMemory measureItem() {
    constexpr double MiB = 1024.0 * 1024.0;
    ItemMemory m;
    PicturePtr bit = photo(8192);
    m.sourceMiB = double(bit->byteSize()) / MiB;
    const long rssBefore = maxRssKiB();
    const std::size_t liveBefore = gLive - malloc_usable_size(bit->data());
    gPeak = gLive;
    ItemResult r = makeItem(bit, true);
    m.peakMiB = double(gPeak - liveBefore) / MiB;
    m.heldMiB = double(gLive - liveBefore) / MiB;
    m.rssGrowthMiB = double(maxRssKiB() - rssBefore) / 1024.0;
    if (r.item) {
        const tp& t = *r.item;
        const bool shared = t.xstexture == t.yuantexture;
        m.picturesMiB = double(t.yuantexture->byteSize() + (shared ? 0 : t.xstexture->byteSize())) / MiB;
    }
    return m;
}

}  // namespace

int main(int argc, char** argv) {
    const ItemMemory mem = measureItem();
    std::vector<orvex::benchroad::RoadFigure> roads;
    for (int side : {2048, 4096, 8192})
        for (bool jpeg : {false, true}) roads.push_back(orvex::benchroad::measure(side, jpeg));
    roads.push_back(orvex::benchroad::measure(8192, false, true));

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\nItem from an 8192x8192 RGBA picture (%.0f MiB):\n", mem.sourceMiB);
    std::printf("  peak heap while making it, the source included: %.1f MiB (%.2fx the source)\n", mem.peakMiB,
                mem.peakMiB / mem.sourceMiB);
    std::printf("  resident high-water growth: %.1f MiB\n", mem.rssGrowthMiB);
    std::printf("  held by the item: %.1f MiB; its pictures: %.1f MiB; anything else: %.3f MiB\n", mem.heldMiB,
                mem.picturesMiB, mem.heldMiB - mem.picturesMiB);

    const auto& t = reporter.nsPerPixel;
    std::printf("\nns per pixel (zoom: per pixel of the larger picture; memcpy: 4 bytes per pixel)\n");
    for (const auto& [name, ns] : t) std::printf("  %-40s %8.3f\n", name.c_str(), ns);

    auto ratio = [&](const std::string& name, const std::string& run, int n) {
        const auto base = t.find("BM_Memcpy/n:" + std::to_string(n));
        const auto it = t.find(run);
        if (base == t.end() || it == t.end() || base->second <= 0) return;
        std::printf("RATIO %s %.3f\n", name.c_str(), it->second / base->second);
    };
    std::printf("\n");
    for (const char* mode : {"", "_fresh"}) {
        const std::string reuse = *mode ? "0" : "1";
        for (int n : {4096, 8192}) {
            const std::string sz = std::to_string(n);
            const std::string args = "/n:" + sz + "/reuse:" + reuse;
            ratio("caijian_vs_memcpy_" + sz + mode, "BM_Caijian" + args, n);
            ratio("caijian_rgb_vs_memcpy_" + sz + mode, "BM_CaijianRgb" + args, n);
            ratio("caijianq_vs_memcpy_" + sz + mode, "BM_Caijianq" + args, n);
            ratio("zoom_half_vs_memcpy_" + sz + mode, "BM_Zoom" + args + "/pct:50", n);
            ratio("zoom_double_vs_memcpy_" + sz + mode, "BM_Zoom" + args + "/pct:200", n);
            // The slower of the two directions.
            const auto half = t.find("BM_Zoom" + args + "/pct:50");
            const auto twice = t.find("BM_Zoom" + args + "/pct:200");
            if (half != t.end() && twice != t.end()) {
                ratio("zoom_vs_memcpy_" + sz + mode, half->second > twice->second ? half->first : twice->first, n);
            }
            ratio("newpicture_vs_memcpy_" + sz + mode, "BM_NewPicture" + args, n);
        }
    }
    // Per pixel of the picture dithered against memcpy of its 4 bytes per pixel.
    for (int mode = 1; mode < kDitherModes; ++mode) {
        std::string name(ditherName(DitherMode(mode)));
        std::replace(name.begin(), name.end(), '-', '_');
        if (mode == int(DitherMode::floydsteinberg)) name = "fs";
        ratio("dither_" + name + "_vs_memcpy_8192", "BM_Dither/n:8192/mode:" + std::to_string(mode), 8192);
    }
    std::printf("RATIO item_peak_vs_source_8192 %.3f\n", mem.peakMiB / mem.sourceMiB);
    std::printf("RATIO item_held_vs_pictures_8192 %.3f\n",
                mem.picturesMiB > 0 ? mem.heldMiB / mem.picturesMiB : 0.0);

    orvex::benchtext::printRatio();

    // The road's heap peak per pixel of the picture, the file's bytes
    // included; the headline figure of a size is its worse format.
    constexpr double MiB = 1024.0 * 1024.0;
    std::printf("\nFrom file to offline job image (heap above idle):\n");
    std::map<int, double> worst;
    for (const auto& r : roads) {
        std::printf("  %-4s%s %5d^2: file %.1f MiB, peak %.1f MiB = %.2f bytes/pixel, %zu entries, image %s\n",
                    r.format.c_str(), r.turned ? " turned" : "", r.side, double(r.fileBytes) / MiB, double(r.peakBytes) / MiB,
                    r.bytesPerPixel(), r.entries, r.imageBuilt ? "built" : "not built");
        worst[r.side] = std::max(worst[r.side], r.bytesPerPixel());
    }
    for (const auto& r : roads)
        std::printf("RATIO picture_road_peak_bytes_per_pixel_%s%s_%d %.3f\n", r.format.c_str(),
                    r.turned ? "_turned" : "", r.side, r.bytesPerPixel());
    for (const auto& [side, v] : worst) std::printf("RATIO picture_road_peak_bytes_per_pixel_%d %.3f\n", side, v);
    return 0;
}

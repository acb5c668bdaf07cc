// Reading and drawing a large G-code file, against reading its bytes.
#include <benchmark/benchmark.h>

#include "bench/plain_output.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <malloc.h>
#include <map>
#include <new>
#include <string>

#include "gcode/gcode_raster.h"
#include "gcode/gcode_reader.h"
#include "gcode/loadgcode.h"

namespace {

// Heap bytes in use and the most seen since the last reset; this program is
// single-threaded while it measures.
std::size_t heapnow = 0;
std::size_t heappeak = 0;

// The peak starts at the bytes in use now, not at zero, so a later peak minus the bytes in use at
// the reset is the growth since then and cannot be negative.
void resetpeak() { heappeak = heapnow; }

constexpr int kshapes = 50'000;  // four lines each
constexpr int klines = kshapes * 4;

// Rounded tabs of 0.8 mm over a 100 mm square: a rapid move, a cut, a half
// circle and a cut back, with the words a plotting script writes.
std::string drawing() {
    // G21 means millimetres and G90 absolute positions, so each shape can be written from its own
    // corner without knowing where the last one ended.
    std::string text = "; benchmark drawing\nG21\nG90\nM4 S0\n";
    // Room for 160 bytes a shape. A shape's four lines take about 100, so the text grows without
    // being moved, and the same figure shows that the 160-byte buffer holds a whole shape.
    text.reserve(std::size_t(klines) * 40);
    char line[160];
    for (int i = 0; i < kshapes; ++i) {
        // 200 shapes to a row, 250 rows. Shape 201 starts at x 0.5, y 0.4. The last column starts
        // at 99.5 and the last row at 99.6, and with the 0.8 mm size the drawing reaches 100.3 by
        // 100.4 mm. The arc's centre lies 0.4 above its start, which makes it a half circle of
        // radius 0.4 ending 0.8 higher.
        const double x = (i % 200) * 0.5;
        const double y = (i / 200) * 0.4;
        std::snprintf(line, sizeof line,
                      "G0 X%.3f Y%.3f\nG1 X%.3f Y%.3f F1200 S800\nG2 X%.3f Y%.3f I0 J0.4\nG1 X%.3f Y%.3f\n", x, y,
                      x + 0.8, y, x + 0.8, y + 0.8, x, y + 0.8);
        text += line;
    }
    text += "M5\nG0 X0 Y0\n";
    return text;
}

// Sizes the string from the file's end and reads it in one call. A file that cannot be opened
// gives an empty string.
std::string readbytes(const std::string& path) {
    std::string bytes;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        std::fseek(f, 0, SEEK_END);
        bytes.resize(std::size_t(std::ftell(f)));
        std::fseek(f, 0, SEEK_SET);
        const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), f);
        // A short read must not leave zero bytes at the end that would pass for file content.
        bytes.resize(got);
        std::fclose(f);
    }
    return bytes;
}

// 102 lies just above the drawing's reach of 100.3 by 100.4 mm. If the drawing's spacing or shape
// size grows, check this value with it.
orvex::GcodeMachine q1() {
    orvex::GcodeMachine m;
    m.maxhcxmm = m.maxhcymm = 102;
    return m;
}

void BM_ReadFileBytes(benchmark::State& state, const std::string& path) {
    for (auto _ : state) {
        std::string bytes = readbytes(path);
        benchmark::DoNotOptimize(bytes.data());
    }
    // Counts only the lines of the shapes, not the few at the start and end. The other benchmarks
    // here use the same count, so their items per second can be compared.
    state.SetItemsProcessed(state.iterations() * klines);
}

void BM_LoadDrawing(benchmark::State& state, const std::string& path) {
    std::size_t peak = 0, filebytes = 0, points = 0;
    for (auto _ : state) {
        // The reset and the reading of the bytes in use stand together, before the file is read.
        // The file's own bytes therefore belong to the peak, and peak_per_file_byte includes them.
        resetpeak();
        const std::size_t before = heapnow;
        std::string bytes = readbytes(path);
        filebytes = bytes.size();
        orvex::GcodeLoadResult r = orvex::loadgcodeitem(bytes, q1());
        if (!r.ok()) {
            // Returning here leaves the counters unset, so a refused drawing reports no figures.
            state.SkipWithError(r.message().en.c_str());
            return;
        }
        points = r.item->lx.size();
        // Keeps the highest pass. The last pass's item and bytes are already freed when the next
        // one resets the peak.
        peak = std::max(peak, heappeak - before);
        benchmark::DoNotOptimize(r.item.get());
    }
    state.SetItemsProcessed(state.iterations() * klines);
    state.counters["points"] = double(points);
    state.counters["peak_MiB"] = double(peak) / (1024.0 * 1024.0);
    state.counters["peak_per_file_byte"] = filebytes ? double(peak) / double(filebytes) : 0;
}

// Parses text already in memory, so neither the file read nor the making of an item is in this
// time.
void BM_ReadRecords(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        orvex::GcodeReadResult r = orvex::readgcode(text);
        benchmark::DoNotOptimize(r.gd.data());
    }
    state.SetItemsProcessed(state.iterations() * klines);
}

void BM_Rasterise(benchmark::State& state, const std::string& text) {
    // Parsed once before the loop, so that only the rasterising is timed.
    const orvex::GcodeReadResult r = orvex::readgcode(text);
    std::vector<std::int32_t> x, y;
    std::vector<std::uint8_t> lx;
    for (auto _ : state) {
        orvex::rastergcode(r.gd, 1, 1, 0.1f, {}, x, y, lx);
        benchmark::DoNotOptimize(lx.data());
    }
    state.SetItemsProcessed(state.iterations() * klines);
    state.counters["points"] = double(lx.size());
}

using Collecting = orvex::bench::TimeCollectingReporter;

}  // namespace

// Count every allocation of the program, so the load's peak can be read.
// Kept out of line: inlined into callers, the compiler pairs these mallocs
// and frees with the library's own operators and warns.
__attribute__((noinline)) void* operator new(std::size_t n) {
    // malloc may answer a request for 0 bytes with null, which would look like exhausted memory on
    // the next line, so at least one byte is asked for.
    void* p = std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    // Counts the block's real size, which can exceed n. Delete asks the same question of the same
    // block, so the two cancel out without the size being stored.
    heapnow += malloc_usable_size(p);
    if (heapnow > heappeak) heappeak = heapnow;
    return p;
}
__attribute__((noinline)) void operator delete(void* p) noexcept {
    if (!p) return;
    // Must come before the free, since the block's size cannot be asked for afterwards.
    heapnow -= malloc_usable_size(p);
    std::free(p);
}
// The array and sized forms go through the pair above, so that they are counted once and in one
// place. The size passed to delete is not needed.
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    const std::string text = drawing();
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("orvex-bench-gcode-" + std::to_string(std::rand()) + ".nc");
    if (FILE* f = std::fopen(path.string().c_str(), "wb")) {
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    const std::string file = path.string();
    // The reporter files its times under these names, and the lookups at the end of main must
    // spell them the same way.
    benchmark::RegisterBenchmark("BM_ReadFileBytes", BM_ReadFileBytes, file)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_LoadDrawing", BM_LoadDrawing, file)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_ReadRecords", BM_ReadRecords, text)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_Rasterise", BM_Rasterise, text)->Unit(benchmark::kMillisecond);

    Collecting reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // Only after the runs: two of the benchmarks open the file again on each pass.
    std::filesystem::remove(path);

    // A filter on the command line can leave either benchmark out, and then no RATIO line is
    // printed. A load of 60 ms against a read of 2 ms prints 30.00.
    const auto read = reporter.seconds.find("BM_ReadFileBytes");
    const auto load = reporter.seconds.find("BM_LoadDrawing");
    if (read != reporter.seconds.end() && load != reporter.seconds.end() && read->second > 0)
        std::printf("RATIO gcode_vs_file_read %.2f\n", load->second / read->second);
    return 0;
}

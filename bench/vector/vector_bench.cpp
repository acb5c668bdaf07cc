// An SVG drawing of 100,000 path segments into a vector item (Qt SVG, the
// painter's paths flattened, the G-code item's records made from them and
// rasterised), against loading the same segments as a G-code file.
#include <benchmark/benchmark.h>

#include "bench/plain_output.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "gcode/loadgcode.h"
#include "platform/vector/qt_svg_reader.h"
#include "vector/vector_item.h"

namespace {

constexpr int klines = 1000;
// A path of 100 segments needs 101 points, which is why the loop that writes them runs up to and
// including this number.
constexpr int ksegments = 100;  // per line: 100,000 in all

// Zig-zags over a 90 mm square, the same points for both files.
struct Drawing {
    std::string svg, gcode;
};

Drawing drawing() {
    Drawing d;
    // 100 units over 100 mm make one unit a millimetre, so the same numbers can be written into
    // the G-code.
    d.svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100mm\" height=\"100mm\" viewBox=\"0 0 100 100\">\n"
            "<g fill=\"none\" stroke=\"#000\" stroke-width=\"0.1\">\n";
    d.gcode = "G21\nG90\n";
    char buf[64];
    for (int l = 0; l < klines; ++l) {
        // Paths lie 0.3 mm apart, and after 300 of them the next set starts at the top again, 0.05
        // mm to the right. Path 999 gets y0 = 5 + 99 * 0.3 = 34.7 and x0 = 5 + 3 * 0.05 = 5.15.
        const double y0 = 5 + (l % 300) * 0.3, x0 = 5 + (l / 300) * 0.05;
        d.svg += "<path d=\"";
        for (int s = 0; s <= ksegments; ++s) {
            // The second term moves odd points 0.2 mm down, which makes the zig-zag. The furthest
            // point is x 5.15 + 85 = 90.15, and the lowest is y 94.9, so the drawing stays inside
            // the 100 mm page.
            const double x = x0 + s * 0.85, y = y0 + (s % 2) * 0.2;
            // The first point only moves there (M here, G0 below), so it adds no segment.
            std::snprintf(buf, sizeof buf, "%s%.3f %.3f ", s == 0 ? "M" : "L", x, y);
            d.svg += buf;
            // SVG's y runs downwards and G-code's upwards. Without the 100 - y the two drawings
            // would be mirror images; y 5 becomes 95.
            std::snprintf(buf, sizeof buf, "%s X%.3f Y%.3f\n", s == 0 ? "G0" : "G1", x, 100 - y);
            d.gcode += buf;
        }
        d.svg += "\"/>\n";
    }
    d.svg += "</g>\n</svg>\n";
    return d;
}

void BM_SvgImport(benchmark::State& state, const std::string& svg) {
    // Made once, outside the loop, so its construction is not in the time.
    orvex::QtSvgReader reader;
    // A view of the string's bytes, not a copy. The string has to outlive it.
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(svg.data()), svg.size());
    std::size_t points = 0;
    for (auto _ : state) {
        const orvex::VectorReadResult r = reader.read(bytes, {});
        // The same default machine as in the G-code benchmark, so that both loads work to the same
        // settings.
        const orvex::VectorItemResult item = orvex::loadvectoritem(r.lines, orvex::GcodeMachine{});
        // The item is touched only when the load succeeded. A refused one is reported as an error
        // and leaves `points` as it was.
        if (!item.ok()) state.SkipWithError("the drawing was refused");
        else points = item.item->lx.size();
        benchmark::DoNotOptimize(points);
    }
    state.counters["points"] = double(points);
    // Counts segments, not paths or file lines, so that the rate can be set beside that of the
    // G-code load.
    state.SetItemsProcessed(state.iterations() * klines * ksegments);
}

// The reading alone: Qt SVG and the flattening, no item.
void BM_SvgRead(benchmark::State& state, const std::string& svg) {
    // What BM_SvgImport takes beyond this time is spent making the item from the lines.
    orvex::QtSvgReader reader;
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(svg.data()), svg.size());
    for (auto _ : state) {
        const orvex::VectorReadResult r = reader.read(bytes, {});
        benchmark::DoNotOptimize(r.lines.lines.data());
    }
    state.SetItemsProcessed(state.iterations() * klines * ksegments);
}

// Takes its text from memory as the SVG benchmarks do, so no disk time enters the ratio.
void BM_GcodeLoad(benchmark::State& state, const std::string& gcode) {
    std::size_t points = 0;
    for (auto _ : state) {
        const orvex::GcodeLoadResult r = orvex::loadgcodeitem(gcode, orvex::GcodeMachine{});
        if (!r.ok()) state.SkipWithError("the drawing was refused");
        else points = r.item->lx.size();
        benchmark::DoNotOptimize(points);
    }
    state.counters["points"] = double(points);
    state.SetItemsProcessed(state.iterations() * klines * ksegments);
}

using Collecting = orvex::bench::TimeCollectingReporter;

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Stands before the benchmarks that use Qt and lives until main returns, so it outlasts each
    // reader they make.
    orvex::QtGuiHost host;
    const Drawing d = drawing();
    benchmark::RegisterBenchmark("BM_GcodeLoad", BM_GcodeLoad, d.gcode)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_SvgImport", BM_SvgImport, d.svg)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_SvgRead", BM_SvgRead, d.svg)->Unit(benchmark::kMillisecond);
    Collecting reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // Only the whole import enters the ratio; BM_SvgRead is there for its own time. An import of
    // 90 ms against a load of 60 ms prints 1.50, and a filter that drops either one drops the
    // line.
    const auto g = reporter.seconds.find("BM_GcodeLoad");
    const auto s = reporter.seconds.find("BM_SvgImport");
    if (g != reporter.seconds.end() && s != reporter.seconds.end() && g->second > 0)
        std::printf("RATIO svg_import_vs_gcode_load %.2f\n", s->second / g->second);
    return 0;
}

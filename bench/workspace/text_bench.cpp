// The text tool's drawing: a 200-character text of two lines at size 200,
// laid out and drawn by the FreeType renderer, beside a memcpy of the
// drawn picture's bytes. main prints "RATIO text_render_vs_memcpy <value>"
// when both ran.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/posix/freetype_text.h"
#include "text_ratio.h"

namespace {

using clock_type = std::chrono::steady_clock;

// Nanoseconds per pass, 0 until the benchmark has run. They are kept here because the ratio is
// printed after both benchmarks have returned.
double gRenderNs = 0;
double gCopyNs = 0;

}  // namespace

// Prints nothing while either time is 0, as after a filter or a missing typeface. 12 ms against
// 0.4 ms prints 30.000.
void orvex::benchtext::printRatio() {
    if (gRenderNs > 0 && gCopyNs > 0) std::printf("RATIO text_render_vs_memcpy %.3f\n", gRenderNs / gCopyNs);
}

namespace {

orvex::FreeTypeTextRenderer& renderer() {
    // The fonts are loaded on the first call only. BM_TextRender makes that call before its clock
    // starts, so loading is not measured.
    static orvex::FreeTypeTextRenderer r(orvex::loadFontManifest(ORVEX_FONTS_DIR, orvex::defaultFontDirs()));
    return r;
}

// 100 Latin characters, a line break, 50 Latin and 49 Chinese characters.
std::string text() {
    std::string latin;
    while (latin.size() < 100) latin += "Orvex 2026 ";
    // The 11-character piece is added ten times, giving 110, and cut back to 100.
    latin.resize(100);
    std::string second = latin.substr(0, 50);
    const char* cn[] = {"激", "光", "雕", "刻", "文", "字", "名", "称"};
    // Goes through the eight characters six times and then takes the first once more. Each is 3
    // bytes in UTF-8, so the string's size is larger than its 200 characters, the line break
    // included.
    for (int i = 0; i < 49; ++i) second += cn[i % 8];
    return latin + "\n" + second;
}

orvex::TextStyle style() {
    orvex::TextStyle s;
    // The same number as in the availability check of BM_TextRender; change both together.
    s.typeface = 5;
    s.size = 200;
    return s;
}

orvex::PicturePtr render(const std::string& t) {
    const orvex::TextLayout l = renderer().layout(t, style(), 0);
    // The casts drop the fraction and the added pixel makes up for it: a width of 1234.6 gives
    // 1235.
    orvex::PicturePtr p = orvex::makePicture(int(l.width) + 1, int(l.height) + 1, orvex::PixelLayout::RGB24);
    // Fills the picture with white before drawing. This is part of the measured time.
    std::memset(p->data(), 255, p->byteSize());
    renderer().draw(l, style(), *p, 0, 0);
    return p;
}

void BM_TextRender(benchmark::State& state) {
    const std::string t = text();
    if (!renderer().available(5)) {
        state.SkipWithError("the typeface is not installed");
        return;
    }
    const auto start = clock_type::now();
    for (auto _ : state) {
        orvex::PicturePtr p = render(t);
        benchmark::DoNotOptimize(p->data());
    }
    // The library may call this function several times with growing pass counts. Each call
    // overwrites the last, so the final run's mean remains.
    gRenderNs = double(std::chrono::duration_cast<std::chrono::nanoseconds>(clock_type::now() - start).count()) /
                double(state.iterations());
}

void BM_TextMemcpy(benchmark::State& state) {
    const orvex::PicturePtr drawn = render(text());
    // The vector writes zeros when it is made, so its memory has been touched before the clock
    // starts.
    std::vector<std::uint8_t> copy(drawn->byteSize());
    state.counters["bytes"] = double(drawn->byteSize());
    const auto start = clock_type::now();
    for (auto _ : state) {
        std::memcpy(copy.data(), drawn->data(), drawn->byteSize());
        benchmark::DoNotOptimize(copy.data());
        // Makes the compiler treat the copied bytes as used, so that it cannot drop repeated
        // copies.
        benchmark::ClobberMemory();
    }
    gCopyNs = double(std::chrono::duration_cast<std::chrono::nanoseconds>(clock_type::now() - start).count()) /
              double(state.iterations());
}

}  // namespace

BENCHMARK(BM_TextRender)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_TextMemcpy)->Unit(benchmark::kMillisecond)->MinTime(0.5);

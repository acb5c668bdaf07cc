// The kept work area's cost: writing it again after a move (its pictures'
// PNG files reused) and a first write (quick PNG) against encoding its
// picture once as an ordinary PNG, and reading it back against decoding the
// picture alone. A 2048 x 2048 photo and a drawing of 100 000 points.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>

#include "plain_output.h"
#include "platform/posix/png_jpeg_codec.h"
#include "project/project_file.h"

namespace {

constexpr int kSide = 2048;
constexpr int kPoints = 100000;

// The fixed seed gives the same grain and points in each run, so results from different runs
// measure the same data.
orvex::Project workArea() {
    std::mt19937 rng(7);
    orvex::tp pic(false);
    pic.yuantexture = orvex::makePicture(kSide, kSide, orvex::PixelLayout::RGBA32);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            // The sum reaches at most 227 + 157 + 8 = 392 and wraps at 256. At x 900, y 1300 it is
            // 100 + 100 plus a grain of 0 to 8. The three colours are equal, so the photo is grey.
            std::uint8_t* px = pic.yuantexture->pixel(x, y);
            // A smooth photo with grain: what PNG meets in practice.
            px[0] = px[1] = px[2] = std::uint8_t((x / 9 + y / 13 + int(rng() % 9)) % 256);
            px[3] = 255;
        }
    pic.xstexture = pic.yuantexture;
    orvex::tp gc(true);
    for (int i = 0; i < kPoints; ++i) {
        gc.x.push_back(int(rng() % 20000));
        gc.y.push_back(int(rng() % 20000));
        // Runs of 50 points: 0 for the first, 2 for the last, 1 between them. Points 0 to 49 give
        // 0, 1 ... 1, 2, and point 50 starts the next run with 0.
        gc.lx.push_back(i % 50 == 0 ? 0 : i % 50 == 49 ? 2 : 1);
        // One record for each point, at a tenth of its coordinates: 12345 becomes 1234.5. The four
        // lists stay equally long.
        gc.gd.push_back({1, float(gc.x.back()) / 10, float(gc.y.back()) / 10, 0, 0});
    }
    gc.xstexture = orvex::makePicture(512, 512, orvex::PixelLayout::RGBA32);
    orvex::Project p;
    // The photo has to be item 0: the PNG benchmarks take their picture from there, and the move
    // is applied to it.
    p.items.push_back(std::move(pic));
    p.items.push_back(std::move(gc));
    return p;
}

// Built on the first call and then shared. It is const, so no benchmark can change what another
// one measures.
const orvex::Project& sample() {
    static const orvex::Project p = workArea();
    return p;
}

// The base of both write ratios: the photo alone, without the drawing or the rest of the project.
void BM_EncodePicturePng(benchmark::State& state) {
    orvex::PngJpegCodec codec;
    std::size_t bytes = 0;
    for (auto _ : state) benchmark::DoNotOptimize(bytes = codec.encodePng(*sample().items[0].yuantexture).size());
    state.counters["bytes"] = double(bytes);
}

void BM_WriteProjectFirstTime(benchmark::State& state) {
    orvex::PngJpegCodec codec;
    std::size_t bytes = 0;
    // No PictureFiles is passed, so nothing is carried from one pass to the next and each pass
    // counts as a first write.
    for (auto _ : state) benchmark::DoNotOptimize(bytes = orvex::writeProject(sample(), codec).size());
    state.counters["bytes"] = double(bytes);
}

void BM_WriteProjectAfterAMove(benchmark::State& state) {
    orvex::PngJpegCodec codec;
    orvex::PictureFiles files;
    // A copy of its own, because the moves below change it and the sample is shared.
    orvex::Project p = sample();
    // An untimed first write that fills `files`. Without it the first timed pass would have to
    // encode the pictures too.
    orvex::writeProject(p, codec, &files);
    for (auto _ : state) {
        // Changes the position and leaves the pixels alone, so each pass has something new to
        // write while the kept PNG files still fit.
        p.items[0].posx += 1;
        benchmark::DoNotOptimize(orvex::writeProject(p, codec, &files).size());
    }
}

void BM_DecodePicturePng(benchmark::State& state) {
    orvex::PngJpegCodec codec;
    // Encoded before the loop, so that only the decoding is timed.
    const auto png = codec.encodePng(*sample().items[0].yuantexture);
    for (auto _ : state) benchmark::DoNotOptimize(codec.decode(png).picture);
}

void BM_ReadProject(benchmark::State& state) {
    orvex::PngJpegCodec codec;
    // Written once, outside the timing. Reading it back covers both items, where the decode
    // benchmark covers the photo alone.
    const auto bytes = orvex::writeProject(sample(), codec);
    for (auto _ : state) benchmark::DoNotOptimize(orvex::readProject(bytes, codec).project);
}

using Collecting = orvex::bench::TimeCollectingReporter;

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    using Fn = void (*)(benchmark::State&);
    // These names are also the keys of the ratios below. A name changed in one place only makes
    // its RATIO line disappear without an error.
    const std::pair<const char*, Fn> runs[] = {{"BM_EncodePicturePng", BM_EncodePicturePng},
                                               {"BM_WriteProjectFirstTime", BM_WriteProjectFirstTime},
                                               {"BM_WriteProjectAfterAMove", BM_WriteProjectAfterAMove},
                                               {"BM_DecodePicturePng", BM_DecodePicturePng},
                                               {"BM_ReadProject", BM_ReadProject}};
    for (const auto& [name, fn] : runs) benchmark::RegisterBenchmark(name, fn)->Unit(benchmark::kMillisecond);
    Collecting reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // Divides the time of `of` by that of `base`, and prints nothing if a filter left one of them
    // out or the base took no time. A write of 30 ms against an encode of 600 ms prints 0.050.
    auto ratio = [&](const char* name, const char* of, const char* base) {
        const auto a = reporter.seconds.find(of), b = reporter.seconds.find(base);
        if (a != reporter.seconds.end() && b != reporter.seconds.end() && b->second > 0)
            std::printf("RATIO %s %.3f\n", name, a->second / b->second);
    };
    // Below 1 the project is written faster than its photo is encoded once.
    ratio("write_after_move_vs_png_encode", "BM_WriteProjectAfterAMove", "BM_EncodePicturePng");
    ratio("write_first_vs_png_encode", "BM_WriteProjectFirstTime", "BM_EncodePicturePng");
    ratio("read_vs_png_decode", "BM_ReadProject", "BM_DecodePicturePng");
    return 0;
}

// Job builder benchmarks: the path ordering against the plain walk, the block
// coder against LZ4 and zlib, and the whole offline preparation. Ends with
// one "RATIO <name> <value>" line per comparison.
#include <benchmark/benchmark.h>

#include "bench/plain_output.h"
#include <lz4.h>
#include <zlib.h>

#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "job/clist.h"
#include "job/hebing.h"
#include "job/job_header.h"
#include "job/job_image.h"
#include "job/path_order.h"
#include "job/plain_block.h"
#include "job/yasuo.h"
// The literal references the tests check the fast code against.
#include "tests/job/literal_order.h"
#include "tests/job/literal_yasuo.h"
#include "memory_meter.h"
#include "pictures.h"

namespace orvex {
namespace {

// Wraps the single picture in a one-element array, because hebingdklist takes a list of items.
ScratchPoints rowpoints(const tp& t) {
    const tp* items[] = {&t};
    ScratchPoints s;
    hebingdklist(items, 0, 1, s);
    return s;
}

// Draws n different cells of a side by side grid with a fixed seed, so each run gets the same
// points. The set drops repeated cells and the loop draws until n are left, so n must not exceed
// side * side; 50000 of 1020 * 1020 fills about 5 %.
ScratchPoints scattered(int n, int side, std::uint32_t seed) {
    std::mt19937 rng(seed);
    std::set<std::pair<int, int>> cells;
    std::uniform_int_distribution<int> c(0, side - 1);
    while (int(cells.size()) < n) cells.insert({c(rng), c(rng)});
    ScratchPoints s;
    std::uniform_int_distribution<int> t(4, 64);
    // The set is sorted by its first number, used here as y, so the points go in row by row rather
    // than in the order drawn.
    for (auto [y, x] : cells) s.push(x, y, std::uint8_t(t(rng)));
    return s;
}

using Blocks = std::vector<std::vector<std::uint8_t>>;

// Cuts a point list into the separate plain blocks that the coders are timed on. The bytes are
// copied, so the list can be reused afterwards.
Blocks blocksof(const PointList& l) {
    Blocks b;
    for (std::size_t s = 0; s < l.size(); s += defaulpoint) {
        // Full blocks take defaulpoint points and the last takes the rest: with a block size of
        // 100, 250 points would give 100, 100 and 50.
        const std::size_t d = std::min<std::size_t>(defaulpoint, l.size() - s);
        // A remainder too short for the coder is left out. Only the last piece can be shorter than
        // the others, so ending the loop loses nothing else.
        if (d * 5 < yasuoformat::minlength) break;
        b.emplace_back(5 * d);
        plainblock(l, s, d, b.back().data());
    }
    return b;
}

std::size_t bytesof(const Blocks& b) {
    std::size_t n = 0;
    for (const auto& v : b) n += v.size();
    return n;
}

// Inputs shared by all the benchmarks. Members are initialised in the order they are declared, so
// the pictures must stay above the point lists read from them.
struct Fixtures {
    std::unique_ptr<tp> line1020 = benchpictures::lineart(1020, 1);
    std::unique_ptr<tp> line2040 = benchpictures::lineart(2040, 1);
    std::unique_ptr<tp> photo1020 = benchpictures::photo(1020, 2);
    ScratchPoints linepts = rowpoints(*line1020);
    ScratchPoints linepts4x = rowpoints(*line2040);
    ScratchPoints scatter = scattered(50000, 1020, 3);
    Blocks lineblocks, photoblocks;

    Fixtures() {
        ClistParams p;  // time-saving fill: the photo falls back to rows
        PointList l;
        std::vector<std::unique_ptr<tp>> items;
        items.push_back(benchpictures::lineart(1020, 1));
        clist(items, p, l);
        lineblocks = blocksof(l);
        // The line art must leave the item list first, or the photo blocks would come from both
        // pictures.
        items.clear();
        items.push_back(benchpictures::photo(1020, 2));
        clist(items, p, l);
        photoblocks = blocksof(l);
    }
};

// Built on the first call and kept until the program ends. main makes that call early; otherwise
// the first benchmark to ask would pay for the drawing.
Fixtures& fx() {
    static Fixtures f;
    return f;
}

// Equal means the same points with the same values in the same sequence, not merely the same set
// of points.
bool sameorder(const PointList& a, const PointList& b) {
    return a.listx == b.listx && a.listy == b.listy && a.lists == b.lists;
}

// --- path ordering ---------------------------------------------------------

using OrderFn = bool (*)(const ScratchPoints&, PointList&);

// Times fn on one input and, when check is given, compares the last result with what check
// produces. The comparison runs after the timed loop and so adds nothing to the time.
void runorder(benchmark::State& st, const ScratchPoints& in, OrderFn fn, OrderFn check) {
    PointList out;
    for (auto _ : st) {
        // clear() keeps the capacity, so the memory is given back as well. Each iteration then
        // pays for growing the lists, as a first call would; shrink_to_fit is a request that the
        // library may decline.
        out.clear();
        out.listx.shrink_to_fit();
        out.listy.shrink_to_fit();
        out.lists.shrink_to_fit();
        fn(in, out);
        benchmark::DoNotOptimize(out.lists.data());
    }
    st.counters["points"] = double(in.ccscount());
    if (check) {
        PointList ref;
        check(in, ref);
        // An error here also keeps the run out of Recorder, so no speed ratio is printed for two
        // orderings that disagree.
        if (!sameorder(out, ref)) st.SkipWithError("orders differ");
    }
}

void BM_cc1_fast_lineart1020(benchmark::State& st) { runorder(st, fx().linepts, &cc1, nullptr); }
// The slow reference is the one timed here, and the fast version serves as its check. The fast
// benchmarks pass nullptr, so running them alone compares nothing.
void BM_cc1_literal_lineart1020(benchmark::State& st) { runorder(st, fx().linepts, &literal::cc1, &cc1); }
void BM_cc1_fast_lineart2040(benchmark::State& st) { runorder(st, fx().linepts4x, &cc1, nullptr); }
void BM_cc2_fast_scatter50k(benchmark::State& st) { runorder(st, fx().scatter, &cc2, nullptr); }
void BM_cc2_literal_scatter50k(benchmark::State& st) { runorder(st, fx().scatter, &literal::cc2, &cc2); }

BENCHMARK(BM_cc1_fast_lineart1020)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_cc1_literal_lineart1020)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_cc1_fast_lineart2040)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_cc2_fast_scatter50k)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_cc2_literal_scatter50k)->Unit(benchmark::kMillisecond)->Iterations(1);

// --- block coders ----------------------------------------------------------

const Blocks& blockset(int which) { return which == 0 ? fx().photoblocks : fx().lineblocks; }
// Must follow the same numbering as blockset, or the labels would name the wrong picture.
const char* blockname(int which) { return which == 0 ? "photo" : "lineart"; }

// Shared ending of the coder benchmarks. Throughput is counted in plain bytes, so coders that
// shrink the data differently can still be compared; coded is the size from one pass over the
// blocks, not a sum over the iterations.
void finishcoder(benchmark::State& st, const Blocks& blocks, std::size_t coded) {
    st.SetBytesProcessed(std::int64_t(st.iterations()) * std::int64_t(bytesof(blocks)));
    st.counters["plain_bytes"] = double(bytesof(blocks));
    st.counters["coded_bytes"] = double(coded);
    st.SetLabel(blockname(int(st.range(0))));
}

// Times the encoder over one picture's blocks, then checks its output block by block against the
// literal coder, outside the timing.
void BM_yasuo(benchmark::State& st) {
    const Blocks& blocks = blockset(int(st.range(0)));
    YasuoEncoder enc;
    std::size_t coded = 0;
    for (auto _ : st) {
        coded = 0;
        // A block the encoder declines is counted at its plain size: if blocks of 1000 bytes give
        // 400 coded and one refusal, the total is 1400. smalllength() is read right after the call
        // because the same encoder serves the next block.
        for (const auto& b : blocks) coded += enc.yasuo(b, b.size()) ? enc.smalllength() : b.size();
    }
    // The shipped coder must write exactly what the plain one writes.
    std::vector<std::uint8_t> ref;
    for (const auto& b : blocks) {
        const std::size_t len = literal::yasuo(b, b.size(), ref);
        const bool ok = enc.yasuo(b, b.size());
        // Both coders must agree on whether the block is coded, then on the length, then on the
        // bytes. A length of 0 is the literal coder's refusal, and when both refuse there is
        // nothing further to compare.
        if (ok != (len != 0) || (ok && (len != enc.smalllength() || !std::equal(ref.begin(), ref.end(), enc.smallbuf())))) {
            st.SkipWithError("yasuo output differs from the literal coder");
            break;
        }
    }
    finishcoder(st, blocks, coded);
}

// The same count with the reference coder, where a returned length of 0 takes the place of false.
void BM_yasuo_literal(benchmark::State& st) {
    const Blocks& blocks = blockset(int(st.range(0)));
    std::vector<std::uint8_t> out;
    std::size_t coded = 0;
    for (auto _ : st) {
        coded = 0;
        for (const auto& b : blocks) {
            const std::size_t len = literal::yasuo(b, b.size(), out);
            coded += len ? len : b.size();
        }
    }
    finishcoder(st, blocks, coded);
}

void BM_lz4(benchmark::State& st) {
    const Blocks& blocks = blockset(int(st.range(0)));
    // Sized for the worst case of a full block, so one buffer serves every block and the output
    // always fits.
    std::vector<char> out(std::size_t(LZ4_compressBound(5 * defaulpoint)));
    std::size_t coded = 0;
    for (auto _ : st) {
        coded = 0;
        // There is no fallback to the plain size here, so a block that LZ4 makes larger counts at
        // that larger size.
        for (const auto& b : blocks)
            coded += std::size_t(LZ4_compress_default(reinterpret_cast<const char*>(b.data()), out.data(), int(b.size()),
                                                      int(out.size())));
    }
    finishcoder(st, blocks, coded);
}

void BM_zlib1(benchmark::State& st) {
    const Blocks& blocks = blockset(int(st.range(0)));
    std::vector<Bytef> out(compressBound(5 * defaulpoint));
    std::size_t coded = 0;
    for (auto _ : st) {
        coded = 0;
        for (const auto& b : blocks) {
            // len is both input and output: compress2 reads it as the room available and
            // overwrites it with the coded size. It has to be reset for each block, or the next
            // one would be offered only the room the last one used.
            uLongf len = uLongf(out.size());
            compress2(out.data(), &len, b.data(), uLong(b.size()), 1);
            coded += len;
        }
    }
    finishcoder(st, blocks, coded);
}

// Argument 0 is the photo and 1 the line art. printratios looks the runs up under names such as
// "BM_yasuo/0", so these arguments and its name tables must change together.
BENCHMARK(BM_yasuo)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_yasuo_literal)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_lz4)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_zlib1)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// --- whole offline preparation ---------------------------------------------

void BM_prepare(benchmark::State& st) {
    const tp& pic = st.range(0) == 0 ? *fx().photo1020 : *fx().line1020;
    // The item array has non-const pointers, hence the cast. The picture is the shared fixture, so
    // a change made to it would carry over into later iterations.
    tp* items[] = {const_cast<tp*>(&pic)};
    double peakmib = 0;
    int blocks = 0, bytes = 0;
    for (auto _ : st) {
        // The fixtures already occupy the heap. Taking the bytes in use as a base limits the
        // reported peak to what the preparation adds.
        const std::size_t base = benchmem::current();
        benchmem::resetpeak();
        {
            PointList list;
            JobImage image;
            // What the offline preparation computes, in its order: the list,
            // the image, the mode and the header.
            const bool ok = clist(items, ClistParams{}, list) && clxbuf(list, image).ok;
            if (!ok) st.SkipWithError("preparation failed");
            const auto header = offlineheader(autolxmode(image), list.size(), image, JobPlacement{}, MachineValues{});
            benchmark::DoNotOptimize(header.data());
            blocks = image.blockcount;
            bytes = image.allsmalllength4k;
        }
        // Overwritten in each iteration, so the counter shows the peak of the last one.
        peakmib = double(benchmem::peak() - base) / (1024.0 * 1024.0);
    }
    st.counters["peak_MiB"] = peakmib;
    st.counters["blocks"] = blocks;
    st.counters["image_KiB"] = bytes / 1024.0;
    st.SetLabel(st.range(0) == 0 ? "photo" : "lineart");
}

BENCHMARK(BM_prepare)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// --- ratios ----------------------------------------------------------------

class Recorder : public orvex::bench::PlainConsoleReporter {
public:
    std::map<std::string, double> seconds;  // per iteration
    std::map<std::string, std::map<std::string, double>> counters;

    // Collects time and counters for printratios before the base class prints them. A failed run
    // is skipped, so has() is false for it and the ratios that need it are left out.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.error_occurred) continue;
            // Keyed by function and argument, without the run settings.
            std::string name = r.run_name.function_name;
            // Gives "BM_yasuo/0" for a run with an argument and the bare function name for one
            // without. Settings such as the minimum time stay out, so changing them does not break
            // the lookups.
            if (!r.run_name.args.empty()) name += "/" + r.run_name.args;
            seconds[name] = r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
            for (const auto& [k, v] : r.counters) counters[name][k] = v.value;
        }
        PlainConsoleReporter::ReportRuns(runs);
    }

    // Callers ask this first because t() and c() use at(), which throws for a name that did not
    // run.
    bool has(std::initializer_list<const char*> names) const {
        for (const char* n : names)
            if (!seconds.count(n)) return false;
        return true;
    }
    double t(const char* n) const { return seconds.at(n); }
    double c(const char* n, const char* k) const { return counters.at(n).at(k); }
};

// Speed ratios divide the other coder's time by ours, so above 1 means ours is faster: 30 ms
// against 10 ms prints 3.000. Size ratios divide our bytes by theirs, so below 1 means ours is
// smaller. Each group prints only if all its runs are present, which allows for command-line
// filters.
void printratios(const Recorder& r) {
    auto ratio = [](const char* name, double v) { std::printf("RATIO %s %.3f\n", name, v); };
    if (r.has({"BM_cc1_fast_lineart1020", "BM_cc1_literal_lineart1020"}))
        ratio("cc1_fast_vs_literal", r.t("BM_cc1_literal_lineart1020") / r.t("BM_cc1_fast_lineart1020"));
    if (r.has({"BM_cc2_fast_scatter50k", "BM_cc2_literal_scatter50k"}))
        ratio("cc2_fast_vs_literal", r.t("BM_cc2_literal_scatter50k") / r.t("BM_cc2_fast_scatter50k"));
    if (r.has({"BM_cc1_fast_lineart1020", "BM_cc1_fast_lineart2040"})) {
        // Twice the side does not give exactly four times the points, so the true factor is
        // printed beside the time ratio. An ordering whose time grows linearly would show about
        // the same number in both.
        const double pts = r.c("BM_cc1_fast_lineart2040", "points") / r.c("BM_cc1_fast_lineart1020", "points");
        std::printf("# cc scaling: %.2fx the points\n", pts);
        ratio("cc_scaling_4x", r.t("BM_cc1_fast_lineart2040") / r.t("BM_cc1_fast_lineart1020"));
    }
    const char* y[] = {"BM_yasuo/0", "BM_yasuo/1"};
    const char* z[] = {"BM_zlib1/0", "BM_zlib1/1"};
    const char* l[] = {"BM_lz4/0", "BM_lz4/1"};
    const char* yl[] = {"BM_yasuo_literal/0", "BM_yasuo_literal/1"};
    // Adds the times of both pictures before dividing, so the slower picture weighs more than it
    // would in an average of two ratios.
    auto total = [&](const char* const* names) { return r.t(names[0]) + r.t(names[1]); };
    auto size = [&](const char* const* names) {
        return r.c(names[0], "coded_bytes") + r.c(names[1], "coded_bytes");
    };
    if (r.has({y[0], y[1], z[0], z[1]})) {
        ratio("yasuo_vs_zlib1_speed", total(z) / total(y));
        ratio("yasuo_vs_zlib1_size", size(y) / size(z));
    }
    if (r.has({y[0], y[1], l[0], l[1]})) {
        ratio("yasuo_vs_lz4_speed", total(l) / total(y));
        ratio("yasuo_vs_lz4_size", size(y) / size(l));
    }
    if (r.has({y[0], y[1], yl[0], yl[1]})) ratio("yasuo_vs_literal_speed", total(yl) / total(y));
    for (int k = 0; k < 2; ++k) {
        const std::string n = "BM_prepare/" + std::to_string(k);
        if (!r.seconds.count(n)) continue;
        // The stored time is in seconds per iteration, so 0.025 prints as 25.0 ms.
        std::printf("# prepare %s: %.1f ms, peak %.1f MiB\n", k ? "lineart" : "photo", r.seconds.at(n) * 1e3,
                    r.counters.at(n).at("peak_MiB"));
    }
}

}  // namespace
}  // namespace orvex

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Initialize takes out the flags it knows; whatever remains is reported as a mistake and ends
    // the program before the fixtures are built.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    orvex::fx();  // build the pictures before any timing
    orvex::Recorder rec;
    benchmark::RunSpecifiedBenchmarks(&rec);
    benchmark::Shutdown();
    orvex::printratios(rec);
    return 0;
}

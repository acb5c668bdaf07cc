/*
 * Turns elapsed milliseconds into finished job entries. Time is added as credit in units of 1/64
 * ms and spent entry by entry on costs worked out from the type, the job parameters and the
 * model's timing. begin must come before a job's first run, as it clears progress and credit;
 * setParams in mid-job changes the cost of unfinished entries only.
 */
#include "sim/engraving_head.h"

#include <algorithm>
#include <cmath>

#include "job/model_table.h"

namespace orvex::sim {

HeadTiming headTiming(int model) {
    const ModelInfo& m = m::info(model);
    return HeadTiming{m.yugumodel, m.yuguminmodel, m.yugumaxmodel, m.yugucutmodel};
}

// Type 64 gives about 0.994 and type 4 about 0.053, so neither end reaches 1 or 0.
double darknessOf(std::uint8_t type) {
    // Type 64 - level / 4: the four levels 4 (64 - type) .. + 3 give it.
    const double meanLevel = 4.0 * (64 - int(type)) + 1.5;
    return std::clamp((255.0 - meanLevel) / 255.0, 0.0, 1.0);
}

std::uint32_t pointCost(std::uint8_t type, const JobParams& p, const HeadTiming& timing) {
    if (type == pointtype::marker || type > pointtype::marker) return 0;
    if (timing.plain) return std::max<std::uint32_t>(1, type <= pointtype::dot ? p.cuttime : p.pointtime);
    double ms = 0;
    if (type <= pointtype::dot) {
        ms = p.cuttime / 64.0 + timing.cutOverheadMs;
    } else {
        const double t = p.pointtime / 64.0;
        ms = (t < timing.shortestDwellMs ? timing.slowPointMs : t + timing.pictureOverheadMs) * darknessOf(type);
    }
    // A point of no time still takes one unit, so a job always takes time.
    return std::max<std::uint32_t>(1, std::uint32_t(std::lround(ms * 64)));
}

void EngravingHead::begin(const JobParams& params) {
    params_ = params;
    done_ = 0;
    credit_ = 0;
}

// available must not exceed points.size(), as the lists are indexed without a check.
std::size_t EngravingHead::run(const PointList& points, std::size_t available, std::int64_t ms) {
    if (ms > 0) credit_ += std::uint64_t(ms) * 64;
    const std::size_t before = done_;
    while (done_ < available) {
        const std::uint32_t cost = this->cost(points.lists[done_]);
        // Leftover credit carries over: at cost 100, a first 1 ms (64 units) finishes nothing and
        // a second finishes one entry with 28 left.
        if (cost > credit_) break;
        credit_ -= cost;
        ++done_;
    }
    if (done_ == available) credit_ = 0;  // waiting for data
    return done_ - before;
}

std::uint32_t EngravingHead::remainingSeconds(const PointList& points, std::size_t total) const {
    std::uint64_t units = 0;
    for (std::size_t i = done_; i < total; ++i)
        units += i < points.size() ? cost(points.lists[i]) : cost(pointtype::darkest);
    // Credit already saved counts towards the next entry, and the test keeps the unsigned
    // subtraction from wrapping.
    units = units > credit_ ? units - credit_ : 0;
    return std::uint32_t(std::min<std::uint64_t>(units / 64000, 65535));
}

std::uint32_t EngravingHead::pointsPerSecond() const {
    return 64000 / cost(pointtype::darkest);
}

}  // namespace orvex::sim

/*
 * Turns elapsed time into finished points. After begin, the caller hands milliseconds to run,
 * which banks them as credit and spends it on points in list order; done_ marks the next point to
 * engrave, and the estimate of the time left counts from there.
 */
#include "sim/engraving_head.h"

#include <algorithm>

namespace orvex::sim {

std::uint32_t pointCost(std::uint8_t type, const JobParams& p) {
    // A time of 0 still takes one unit, so a job always takes time.
    if (type == pointtype::marker || type > pointtype::marker) return 0;
    if (type <= pointtype::dot) return std::max<std::uint32_t>(1, p.cuttime);
    return std::max<std::uint32_t>(1, p.pointtime);
}

void EngravingHead::begin(const JobParams& params) {
    params_ = params;
    done_ = 0;
    credit_ = 0;
}

std::size_t EngravingHead::run(const PointList& points, std::size_t available, std::int64_t ms) {
    if (ms > 0) credit_ += std::uint64_t(ms) * 64;
    const std::size_t before = done_;
    while (done_ < available) {
        // Credit too small for the next point is kept for the next call. At pointtime 100, 1 ms
        // gives 64 units and finishes nothing; another makes 128, which finishes one point and
        // leaves 28.
        const std::uint32_t cost = pointCost(points.lists[done_], params_);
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
        units += i < points.size() ? pointCost(points.lists[i], params_) : std::max<std::uint32_t>(1, params_.pointtime);
    units = units > credit_ ? units - credit_ : 0;
    return std::uint32_t(std::min<std::uint64_t>(units / 64000, 65535));
}

std::uint32_t EngravingHead::pointsPerSecond() const {
    return 64000 / std::max<std::uint32_t>(1, params_.pointtime);
}

}  // namespace orvex::sim

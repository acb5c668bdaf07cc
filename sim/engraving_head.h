#pragma once
// The laser head working through a job's points at the job's time per point:
// picture points take pointtime, G-code points cuttime (both 1/64 ms), the
// section markers no time. Time is handed in; nothing else moves it.
#include <cstddef>
#include <cstdint>

#include "job/point_list.h"
#include "sim/job_params.h"

namespace orvex::sim {

// Time units (1/64 ms) the point takes.
std::uint32_t pointCost(std::uint8_t type, const JobParams& params);

class EngravingHead {
public:
    void begin(const JobParams& params);
    void setParams(const JobParams& params) { params_ = params; }
    const JobParams& params() const { return params_; }

    // Engraves for `ms` among the first `available` points of `points`;
    // returns how many it finished. When it runs out of points it waits
    // rather than saving up time.
    std::size_t run(const PointList& points, std::size_t available, std::int64_t ms);
    std::size_t done() const { return done_; }
    // Whole seconds still needed for points done .. total - 1 of `points`
    // (those not received yet counted at pointtime).
    std::uint32_t remainingSeconds(const PointList& points, std::size_t total) const;
    // Picture points per second at the current time per point.
    std::uint32_t pointsPerSecond() const;

private:
    JobParams params_;
    std::size_t done_ = 0;
    std::uint64_t credit_ = 0;  // 1/64 ms not yet spent
};

}  // namespace orvex::sim

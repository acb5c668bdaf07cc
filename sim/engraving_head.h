#pragma once
// The laser head working through a job's points. Its timing model is the
// one the application's estimate is built on (job/estimate.h and the
// estimate constants of job/model_table.h): a picture point dwells for the
// job's picture time plus the model's move-and-settle overhead (below the
// model's shortest dwell, the settling alone sets a longer fixed time),
// scaled by the point's darkness; a G-code point takes the cutting time
// plus the model's cutting overhead; section markers take no time. Time is
// handed in; nothing else moves it.
#include <cstddef>
#include <cstdint>

#include "job/point_list.h"
#include "sim/job_params.h"

namespace orvex::sim {

// The model's per-point overheads in milliseconds.
struct HeadTiming {
    float pictureOverheadMs = 0;  // added to the picture time
    float shortestDwellMs = 0;    // below this picture time ...
    float slowPointMs = 0;        // ... a picture point takes this long
    float cutOverheadMs = 0;      // added to the cutting time
    bool plain = false;           // every point exactly the job's time, no darkness
};
// The timing of a model in the application's model table.
HeadTiming headTiming(int model);

// The share of a full dwell a picture point of type 4 (light) .. 64 (black)
// takes: the mean darkness of the grey levels that give that type.
double darknessOf(std::uint8_t type);

// Time units (1/64 ms) the point takes; at least one for any engraved point.
std::uint32_t pointCost(std::uint8_t type, const JobParams& params, const HeadTiming& timing);

class EngravingHead {
public:
    void setTiming(const HeadTiming& timing) { timing_ = timing; }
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
    std::uint32_t cost(std::uint8_t type) const { return pointCost(type, params_, timing_); }
    JobParams params_;
    HeadTiming timing_;
    std::size_t done_ = 0;
    std::uint64_t credit_ = 0;  // 1/64 ms not yet spent
};

}  // namespace orvex::sim

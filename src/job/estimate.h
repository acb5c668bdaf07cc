#pragma once
// The engraving-time estimate shown on the clock while no job runs; the
// machine's timing model behind it is described in job/model_table.h.
#include <cstdint>
#include <string>
#include <string_view>

#include "job/model_table.h"

namespace orvex {

struct EstimateParams {
    float t = 0;  // picture time, ms per point
    float c = 0;  // cutting time, ms per point
    int rp = 1;   // picture repeats
    int rc = 1;   // G-code repeats
};

// From the inputs as typed: times limited to what the machine is sent
// (0..1000 ms), repeat counts to 1..10 (unparsable counts as 1).
EstimateParams estimateParams(std::string_view dktime, std::string_view cuttime, std::string_view dkci,
                              std::string_view cutci);
// Easy-start mode: the slider's time for both, one pass each.
EstimateParams easyStartEstimateParams(float sliderms);

// Milliseconds one picture point takes, moves and settling included.
float pictureMsPerPoint(const ModelInfo& model, float t);
float cutMsPerPoint(const ModelInfo& model, float c);

// p: picture points weighted by darkness; g: G-code points. Single precision
// as the clock always showed it; saturates instead of overflowing.
std::int32_t estimateMs(const ModelInfo& model, const EstimateParams& params, std::int64_t p, std::int64_t g);

struct EstimateClock {
    int shi = 0;      // hours
    int fen = 0;      // minutes
    int miao = 0;     // seconds
    int haomiao = 0;  // tenths
    std::string text; // without the "ET " prefix
};

// Under a minute "s.t" to the nearest tenth; up to an hour "m:ss"; under ten
// hours "h:m:s"; from ten hours on "hh:m".
EstimateClock estimateClock(std::int32_t ms);

}  // namespace orvex

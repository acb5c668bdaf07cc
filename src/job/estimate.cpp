/*
 * Turns the typed settings or the slider into bounded times and repeats, prices the job from them,
 * and formats the result for the clock. The data runs from EstimateParams through estimateMs,
 * which adds a picture share and a cutting share, to estimateClock, which takes plain
 * milliseconds.
 */
#include "job/estimate.h"

#include <algorithm>
#include <limits>

#include "job/lenient_number.h"

namespace orvex {

namespace {

float limitTime(double ms) { return float(std::clamp(ms, 0.0, 1000.0)); }
int limitRepeat(int n) { return std::clamp(n, 1, 10); }

}  // namespace

EstimateParams estimateParams(std::string_view dktime, std::string_view cuttime, std::string_view dkci,
                              std::string_view cutci) {
    EstimateParams p;
    p.t = limitTime(parseDecimal(dktime));
    p.c = limitTime(parseDecimal(cuttime));
    p.rp = limitRepeat(parseInteger(dkci));
    p.rc = limitRepeat(parseInteger(cutci));
    return p;
}

EstimateParams easyStartEstimateParams(float sliderms) {
    EstimateParams p;
    p.t = p.c = limitTime(sliderms);
    return p;
}

float pictureMsPerPoint(const ModelInfo& model, float t) {
    // Below the model's threshold the typed time drops out and a fixed cost per point applies;
    // from the threshold on, the model's overhead is added to it.
    return t < model.yuguminmodel ? model.yugumaxmodel : t + model.yugumodel;
}

float cutMsPerPoint(const ModelInfo& model, float c) { return c + model.yugucutmodel; }

std::int32_t estimateMs(const ModelInfo& model, const EstimateParams& params, std::int64_t p, std::int64_t g) {
    const float tp = pictureMsPerPoint(model, params.t);
    const float tc = cutMsPerPoint(model, params.c);
    const float ms = tp * float(p) * float(params.rp) + tc * float(g) * float(params.rc);
    // Negated so that a NaN also gives 0.
    if (!(ms > 0)) return 0;
    // As a float the int32 maximum rounds up to 2^31, so >= is needed: anything that passes fits
    // the cast.
    if (ms >= float(std::numeric_limits<std::int32_t>::max())) return std::numeric_limits<std::int32_t>::max();
    return std::int32_t(ms);
}

EstimateClock estimateClock(std::int32_t ms) {
    EstimateClock c;
    if (ms < 0) ms = 0;
    if (ms < 60000) {
        // Adding 50 rounds to the nearest tenth: 1250 ms gives 13 tenths, "1.3".
        const int tenths = (ms + 50) / 100;
        c.miao = tenths / 10;
        c.haomiao = tenths % 10;
        c.text = std::to_string(c.miao) + "." + std::to_string(c.haomiao);
        return c;
    }
    c.shi = ms / 3600000;
    c.fen = ms / 60000 % 60;
    c.miao = ms / 1000 % 60;
    c.haomiao = ms / 100 % 10;
    if (ms <= 3600000) {
        // Minutes alone, up to and including a whole hour (60:00).
        c.fen = ms / 60000;
        c.shi = 0;
        c.text = std::to_string(c.fen) + ":" + (c.miao < 10 ? "0" : "") + std::to_string(c.miao);
    } else if (ms < 36000000) {
        // No zero padding here: 3723000 ms reads "1:2:3".
        c.text = std::to_string(c.shi) + ":" + std::to_string(c.fen) + ":" + std::to_string(c.miao);
    } else {
        c.text = std::to_string(c.shi) + "h:" + std::to_string(c.fen);
    }
    return c;
}

}  // namespace orvex

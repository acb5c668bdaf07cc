/*
 * Turns typed powers and times into the integers a machine is sent. checkParams parses, converts
 * times to 1/64 ms, clamps, and only then looks for empty inputs; easyStartValues starts from the
 * slider instead. The values are filled in even when ok is false, so ok has to be checked before
 * they are used.
 */
#include "job/machine_values.h"

#include <cmath>
#include <limits>

#include "job/lenient_number.h"

namespace orvex {

std::int32_t timeunits(double ms) {
    const double u = ms * 64.0 + 0.5;
    // The negated test also catches NaN, which must not reach the cast. An ordinary 2.5 ms gives
    // 160.5 and is cut to 160.
    if (!(u > double(std::numeric_limits<std::int32_t>::min()))) return std::numeric_limits<std::int32_t>::min();
    if (u >= double(std::numeric_limits<std::int32_t>::max())) return std::numeric_limits<std::int32_t>::max();
    return std::int32_t(u);
}

namespace {

void clampPower(std::int32_t& v, std::string& text) {
    if (v < 0) {
        v = 0;
        text = "0";
    } else if (v > 100) {
        v = 100;
        text = "100";
    }
}

// 1500 ms arrives as 96000, becomes 64000, and the input then reads "1000". A value in range
// leaves the text as typed.
void clampTime(std::int32_t& v, std::string& text) {
    if (v < 0) {
        v = 0;
        text = "0";
    } else if (v > maxpointtime) {
        v = maxpointtime;
        text = "1000";
    }
}

}  // namespace

ParamCheck checkParams(const ParamTexts& in, bool iseidt) {
    ParamCheck r;
    r.texts = in;
    MachineValues& v = r.values;
    v.dkA = parseInteger(in.dkA);
    v.cutA = parseInteger(in.cutA);
    v.pointtime = timeunits(parseDecimal(in.dktime));
    v.cuttime = timeunits(parseDecimal(in.cuttime));
    clampPower(v.dkA, r.texts.dkA);
    clampPower(v.cutA, r.texts.cutA);
    clampTime(v.pointtime, r.texts.dktime);
    clampTime(v.cuttime, r.texts.cuttime);

    // An empty text was parsed as 0, which no clamp rewrites, so it is still empty here, and
    // putting "0" into it agrees with the value.
    std::string* all[] = {&r.texts.dkA, &r.texts.cutA, &r.texts.dktime, &r.texts.cuttime};
    bool complete = true;
    for (const std::string* t : all) complete = complete && !t->empty();
    if (complete) {
        r.ok = true;
    } else if (iseidt) {
        r.ok = false;
    } else {
        for (std::string* t : all)
            if (t->empty()) *t = "0";
        r.ok = true;
    }
    return r;
}

MachineValues easyStartValues(double sliderms) {
    MachineValues v;
    v.dkA = v.cutA = 100;
    v.pointtime = timeunits(sliderms);
    if (v.pointtime < 0) v.pointtime = 0;
    if (v.pointtime > maxpointtime) v.pointtime = maxpointtime;
    // 64 units are one millisecond: 10 ms gives 640 and 576, 0.5 ms gives 32 and 0.
    v.cuttime = v.pointtime > 64 ? v.pointtime - 64 : 0;
    return v;
}

}  // namespace orvex

#pragma once
// The warning shown when a job is started with settings that deserve a
// second look: power below 100 %, repeats, a time outside the model's range,
// the time-saving path switched off.
#include <string>

#include "app/text.h"

namespace orvex {

struct ParamWarningInputs {
    bool pictures = false;  // the work area holds a picture item
    bool gcode = false;     // ... a G-code item
    bool easystart = false;
    double slidertime = 0;  // simple mode's time, ms per point
    // Picture fields as typed, and the path mode's index.
    std::string dktime, dkA, dkci;
    int fillmode = 0;
    // G-code fields as typed.
    std::string cuttime, cutA, cutci;
    // The connected model's limits, ms per point.
    float mindktime = 0, maxdktime = 0, maxcuttime = 0;
};

struct ParamConditions {
    bool time = false;     // outside the model's range
    bool power = false;    // below 100 %
    bool repeats = false;  // more than one pass
    bool path = false;     // time-saving path off
    bool any() const { return time || power || repeats || path; }
};

ParamConditions paramConditions(const ParamWarningInputs& in);

// The one message for the combination; nullptr when no condition holds.
const Text* paramWarningText(const ParamConditions& c);

}  // namespace orvex

#pragma once
// A G-code text into a new work-area item.
#include <memory>
#include <string_view>
#include <vector>

#include "gcode/gcode_machine.h"
#include "gcode/gcode_message.h"
#include "gcode/gdata.h"
#include "workspace/tp.h"

namespace orvex {

struct GcodeLoadResult {
    std::unique_ptr<tp> item;  // null unless ok()
    GcodeFailure failure = GcodeFailure::none;
    int line = 0;  // 1-based line of a bad number
    bool ok() const { return failure == GcodeFailure::none; }
    // The status-line text of a failure (append off, 60 ticks).
    GcodeMessage message() const { return gcodemessage(failure, line); }
};

// Reads the text, draws it at scale 1 and, when it is larger than the
// machine's range, fits it into two thirds of that range. The item comes
// back with its records, points, picture, counts and extent set, placed
// around the machine's centre when absolute coordinates are on (else at the
// origin); adding it to the work area and selecting it is the caller's.
GcodeLoadResult loadgcodeitem(std::string_view gstring, const GcodeMachine& machine, const GcodeLimits& limits = {});

// The same from motion records as the reader makes them (a move (0, 0)
// first, a move last), for drawings that never were text.
GcodeLoadResult loadgcoderecords(std::vector<gdata> gd, const GcodeMachine& machine, const GcodeLimits& limits = {});

}  // namespace orvex

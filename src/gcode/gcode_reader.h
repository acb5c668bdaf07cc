#pragma once
// G-code text into motion records.
#include <string_view>
#include <vector>

#include "gcode/gcode_message.h"
#include "gcode/gdata.h"

namespace orvex {

struct GcodeReadResult {
    // Starts with the move (0, 0, 0) and ends with a move; empty on failure.
    std::vector<gdata> gd;
    GcodeFailure failure = GcodeFailure::none;
    int line = 0;  // 1-based line of a bad number
    bool ok() const { return failure == GcodeFailure::none; }
    GcodeMessage message() const { return gcodemessage(failure, line); }
};

// Reads rapid moves, straight cuts and centre-offset arcs in absolute
// millimetres. Lines end at "\n", "\r\n" or "\r"; a leading byte-order mark
// is skipped. Coordinates are taken by position, not by letter. A recognised
// line whose coordinate is missing or unreadable abandons the whole text.
GcodeReadResult readgcode(std::string_view gstring);

}  // namespace orvex

#pragma once
// A vector drawing's lines as the motion records of a G-code item, made
// straight from the lines: exactly the records the G-code reader makes of
// the text `polylinesgcode` writes, without writing and reading that text.
#include <cstdint>
#include <span>
#include <vector>

#include "gcode/gdata.h"
#include "vector/polyline.h"

namespace orvex {

// A coordinate in whole thousandths of a millimetre, the precision the
// drawing's G-code is written in; 0 for one out of any page's reach.
std::int64_t thousandths(double mm);

// The float nearest to `n` thousandths (ties to even), as reading the
// number's decimal text gives.
float thousandthsfloat(std::int64_t n);

// A move (0, 0) first, then per line of two points or more a rapid move to
// its start and straight cuts, y turned over within `heightMm`; a closing
// move last.
std::vector<gdata> polylinerecords(std::span<const Polyline> lines, double heightMm);

}  // namespace orvex

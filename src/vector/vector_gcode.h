#pragma once
// Vector drawings and G-code items written as G-code text this
// application's reader loads back to the same runs.
#include <span>
#include <string>

#include "gcode/gdata.h"
#include "vector/polyline.h"
#include "workspace/tp.h"

namespace orvex {

// Each line a rapid move to its start and straight cuts, in absolute
// millimetres with y growing upward (the page's y turned over within
// `heightMm`).
std::string polylinesgcode(std::span<const Polyline> lines, double heightMm);

// Motion records as G-code: rapid moves, cuts and centre-offset arcs.
std::string recordsgcode(std::span<const gdata> gd);

// A G-code item's drawing as it lies on the work area: at its scale, turned
// and mirrored as the item is, lowest corner at the origin.
std::string itemgcode(const tp& item);

}  // namespace orvex

#pragma once
// Turning a G-code drawing's records by any angle before it is rasterised,
// so its runs are drawn along the turned lines and arcs, not resampled.
#include <span>
#include <vector>

#include "gcode/gdata.h"

namespace orvex {

// The records scaled by (zoomx, zoomy) and then turned clockwise by
// `degrees` about the origin, y growing upward; end points and arc centres
// alike, so arcs keep their direction. Rasterise the result at scale 1.
std::vector<gdata> turngcode(std::span<const gdata> gd, double zoomx, double zoomy, double degrees);

}  // namespace orvex

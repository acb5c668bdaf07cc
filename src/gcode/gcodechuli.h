#pragma once
// Rebuilding a G-code item after its scale, rotation or mirrors changed.
#include "gcode/gcode_machine.h"
#include "gcode/gcode_message.h"
#include "workspace/tp.h"

namespace orvex {

// Rasterises the item's records at its zoom, turns and mirrors the points,
// moves them to the origin, redraws `xstexture` and sets `nowpoints`. With
// absolute coordinates the item keeps its centre where the result still fits
// the machine. On overflow the item keeps its old picture and its point
// lists are left empty. A picture item is left untouched (none).
GcodeFailure gcodechuli(tp& item, const GcodeMachine& machine, const GcodeLimits& limits = {});

}  // namespace orvex

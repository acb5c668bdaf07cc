#pragma once
// A vector drawing as a work-area item: the G-code records of its lines
// (the same ones its G-code text reads back as), so it is moved, turned,
// estimated, saved and engraved as every G-code item is.
#include <memory>
#include <string>

#include "app/text.h"
#include "gcode/gcode_machine.h"
#include "vector/polyline.h"
#include "workspace/tp.h"

namespace orvex {

struct VectorItemResult {
    std::unique_ptr<tp> item;  // null with `failure` set
    Text failure;
    bool ok() const { return item != nullptr; }
};

// Refused when the drawing has no lines or is larger than the machine's
// range; otherwise the item as the G-code reader makes it at scale 1.
VectorItemResult loadvectoritem(const VectorLines& drawing, const GcodeMachine& machine,
                                const GcodeLimits& limits = {});

// Why the drawing cannot become an item (no lines, larger than the
// machine's range); empty when it can.
Text vectorrefusal(const VectorLines& drawing, const GcodeMachine& machine);

}  // namespace orvex

#pragma once
// Margins and solid frames around the content of an item's displayed picture.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/picture.h"
#include "workspace/tp.h"

namespace orvex {

// Widths in points outside the content.
struct FrameMargins {
    std::int32_t up = 0;
    std::int32_t down = 0;
    std::int32_t left = 0;
    std::int32_t right = 0;
    bool operator==(const FrameMargins&) const = default;
};

// The frame panel's inputs, in millimetres.
struct FrameInputs {
    std::string up;
    std::string down;
    std::string left;
    std::string right;
};

// The all-sides input was edited: it is copied into the four side inputs.
void addkallnumend(FrameInputs& inputs, const std::string& all);

// Reads the four inputs (top, bottom, left, right), each clamped to
// 0..100 mm and written back as shown ("0.#"), in points rounded to nearest.
// A picture keeps at least one blank point on each side.
FrameMargins readFrameInputs(FrameInputs& inputs, double pointmm, bool gcode);

// The margins every freshly built displayed picture has.
FrameMargins minimalMargins(bool gcode);

// The margins xstexture has now: the stored ones, unless it was rebuilt to
// another size since the last margin change.
FrameMargins currentMargins(const tp& item);

// The content (xstexture without `current`) inside `next` margins. A frame
// band 2 points or wider is solid black when `solid`; every other band is
// blank. G-code pictures keep their colours.
PicturePtr reframe(const Picture& xstexture, const FrameMargins& current, const FrameMargins& next, bool solid,
                   bool gcode);

struct FramePass {
    PicturePtr xstexture;
    int posx = 0;  // keeps the content where it was on the work area
    int posy = 0;
    FrameMargins margins;  // for kup, kdown, kleft, kright
    std::int32_t kwide = 0;
    std::int32_t kheight = 0;
};

// The margins-and-frame command on an item: lx 0 back to the minimal
// margins, 1 solid frame, anything else blank margins. Nothing when the item
// has no displayed pixels. The caller refuses a frame (lx 1) on G-code.
std::optional<FramePass> caijiankuang(const tp& item, int lx, FrameInputs& inputs, double pointmm);

}  // namespace orvex

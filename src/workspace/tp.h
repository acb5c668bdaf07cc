#pragma once
// One work-area item: a picture or a G-code drawing.
#include <cstdint>
#include <string>
#include <vector>

#include "gcode/gdata.h"
#include "platform/picture.h"
#include "workspace/dither.h"

namespace orvex {

struct tp {
    explicit tp(bool gcode) : isgc(gcode) {
        if (!gcode) kleft = kright = kup = kdown = 1;
    }

    // Position of the top-left corner in work-area points, y downward.
    int posx = 0;
    int posy = 0;
    bool selected = false;  // selection frame shown
    // Names of the item's display widgets ("tp.<n>."); empty until shown.
    std::string widgetPrefix;

    PicturePtr yuantexture;  // 4-byte grey source, trimmed; pictures only
    // Displayed picture; what the job builder reads. The source itself while
    // no pass changes it: pictures are never written once an item holds them.
    PicturePtr xstexture;

    bool flipx = false;       // mirrored left to right
    bool flipy = false;       // mirrored top to bottom
    bool invert = false;      // dark and light swapped
    std::int16_t rotate = 0;  // quarter turns in degrees: 0, 90, 180, 270
    // The free turn beyond the quarter turn, degrees clockwise as shown,
    // 0 <= angle < 90, applied after the quarter turn, mirrors and zoom.
    double angle = 0;
    std::int16_t ld = 0;      // brightness
    std::int16_t dbd = 0;     // contrast
    std::uint8_t white = 0;   // white removal
    DitherMode dither = DitherMode::grey;  // the last pass: grey levels or dots
    double zoomx = 1;         // scale on each axis
    double zoomy = 1;
    std::int32_t kleft = 0, kright = 0, kup = 0, kdown = 0;  // frame margins, points
    std::int32_t kwide = 0, kheight = 0;                     // the frame's size, points
    std::int32_t yuanpoints = 0;     // engraved pixels of the source picture
    std::int32_t yuanpoints255 = 0;  // their darkness summed per 255
    std::int32_t nowpoints = 0;      // the same of the displayed picture
    std::int32_t nowpoints255 = 0;
    bool isgc = false;                      // a G-code drawing, not a picture
    bool haveg23 = false;                   // the drawing has arcs
    std::int32_t owidth = 0, oheight = 0;   // the drawing's size at scale 1, minus 1
    std::vector<gdata> gd;                  // the drawing's moves as read
    std::vector<std::int32_t> x;            // its runs' points at the item's scale, y upward
    std::vector<std::int32_t> y;
    std::vector<std::uint8_t> lx;           // each point's type: 0 opens a run, 2 closes it, 3 a dot

    int width() const { return xstexture ? xstexture->width() : 0; }
    int height() const { return xstexture ? xstexture->height() : 0; }
};

// The settings from which a picture item's displayed picture is derived;
// put back when the picture they would make is refused.
struct ItemLook {
    bool flipx = false, flipy = false, invert = false;
    std::int16_t rotate = 0, ld = 0, dbd = 0;
    double angle = 0;
    std::uint8_t white = 0;
    double zoomx = 1, zoomy = 1;
    DitherMode dither = DitherMode::grey;
    bool operator==(const ItemLook&) const = default;
};

inline ItemLook lookOf(const tp& t) {
    return ItemLook{t.flipx, t.flipy, t.invert, t.rotate, t.ld, t.dbd, t.angle, t.white, t.zoomx, t.zoomy, t.dither};
}

inline void setLook(tp& t, const ItemLook& l) {
    t.flipx = l.flipx;
    t.flipy = l.flipy;
    t.invert = l.invert;
    t.rotate = l.rotate;
    t.angle = l.angle;
    t.ld = l.ld;
    t.dbd = l.dbd;
    t.white = l.white;
    t.zoomx = l.zoomx;
    t.zoomy = l.zoomy;
    t.dither = l.dither;
}

}  // namespace orvex

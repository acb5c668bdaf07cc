#pragma once
// Quarter turns and mirrors of a grey picture.
#include <cstddef>
#include <cstdint>

#include "platform/picture.h"

namespace orvex {

// The source turned clockwise by rotate degrees as shown (rows bottom first),
// then mirrored left-right (flipx) and top-bottom (flipy) in the result's own
// axes. rotate is 0, 90, 180, 270 or 360; any other value, or a source of
// another layout, gives null. Each result pixel takes the source's R into R,
// G and B.
PicturePtr rotate32to32(const Picture& srctex, bool flipx, bool flipy, int rotate);  // RGBA32, A kept
PicturePtr rotate24to24(const Picture& srctex, bool flipx, bool flipy, int rotate);  // RGB24

// The rows of rotate32to32's result one at a time, so that a pass reading
// only some of them (resampling) needs no whole turned copy.
class TurnedRows {
public:
    TurnedRows(const Picture& srctex, bool flipx, bool flipy, int rotate);
    bool valid() const { return valid_; }  // what rotate32to32 would not give null for
    int width() const { return width_; }
    int height() const { return height_; }
    // Row y counted from the bottom, width() * 4 bytes.
    void row(int y, std::uint8_t* out) const;

private:
    const Picture& src_;
    bool valid_ = false;
    std::ptrdiff_t base_ = 0, stepX_ = 0, stepY_ = 0;
    int width_ = 0, height_ = 0;
};

}  // namespace orvex

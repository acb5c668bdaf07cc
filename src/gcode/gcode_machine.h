#pragma once
// What the G-code import needs to know about the work area and the machine.
#include <cstddef>
#include <cstdint>

namespace orvex {

struct GcodeMachine {
    float pointmm = 0.1f;   // millimetres per work-area point
    float maxhcxmm = 100;   // machine range in millimetres
    float maxhcymm = 100;
    int centerpointx = 500;  // machine centre in points
    int centerpointy = 500;
    bool jdzb = false;  // absolute coordinates: place items around the centre
};

// Bounds that keep a hostile or absurd file from exhausting memory or time.
struct GcodeLimits {
    std::int32_t maxside = 30000;             // widest or highest drawing, points
    std::size_t maxpoints = std::size_t(1) << 24;  // points of one rasterisation
    // Largest picture a rebuild may allocate; the work area accepts no
    // picture larger than 8192 x 8192 either.
    std::int64_t maxpixels = std::int64_t(8192) * 8192;
};

}  // namespace orvex

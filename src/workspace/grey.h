#pragma once
// Grey engraving levels: 0 is black, 243 the lightest level that is still
// engraved, anything lighter is left out.
#include <cstdint>

namespace orvex {

inline constexpr unsigned kLightestEngraved = 243;

// The weights sum to 256, so the level stays within 0..255.
constexpr unsigned greyLevel(unsigned r, unsigned g, unsigned b) { return (77u * r + 150u * g + 29u * b) >> 8; }

// A see-through pixel shows the white beneath it in proportion to its
// opacity. a = 255 leaves g unchanged and a = 0 gives white, so the blend can
// be applied to every pixel without a branch.
constexpr unsigned blendTowardWhite(unsigned g, unsigned a) { return 255u - ((255u - g) * a) / 255u; }

// Pixels of a 4-byte grey picture. Only A = 0 marks a blank pixel; its colour
// is white so that filtered display does not darken the content's edges.
inline void putLevel(std::uint8_t* p, std::uint8_t v) {
    p[0] = v;
    p[1] = v;
    p[2] = v;
    p[3] = 255;
}

inline void putBlank(std::uint8_t* p) {
    p[0] = 255;
    p[1] = 255;
    p[2] = 255;
    p[3] = 0;
}

}  // namespace orvex

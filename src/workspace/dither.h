#pragma once
// Dithering: an item's displayed picture turned into dots engraved at full
// level, for materials that show no grey. The last pass over the picture,
// after the tone passes, so the work area shows exactly what is engraved.
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/picture.h"

namespace orvex {

// An item's picture mode; the numbers are the dropdown's indices.
enum class DitherMode : std::uint8_t {
    grey = 0,        // grey levels: the picture as the tone passes left it
    threshold,       // every engraved pixel a dot: the white removal is the threshold
    floydsteinberg,  // error diffusion, 3 + 5 + 1 below and 7 ahead, over 16
    jarvis,          // Jarvis, Judice and Ninke: two rows below, over 48
    stucki,          // two rows below, over 42
    atkinson,        // six neighbours an eighth each, a quarter of the error dropped
    ordered,         // Bayer 8 x 8 threshold matrix
};
inline constexpr int kDitherModes = 7;

// The command line's names: grey, threshold, floyd-steinberg, jarvis,
// stucki, atkinson, ordered.
std::string_view ditherName(DitherMode mode);
std::optional<DitherMode> ditherNamed(std::string_view name);
// A dropdown index; nothing outside 0..6.
std::optional<DitherMode> ditherOf(int index);

// The Bayer matrix entry 0..63 at column x, row y (from the top).
int bayer8(int x, int y);

// Floyd–Steinberg diffuses a picture of kDitherBandMin x 4 rows or more in
// four bands of whole rows at once, each as if it were a picture of its own
// (no error crosses a band's lower edge): rows per band, or the height when
// it is one band.
inline constexpr int kDitherBandMin = 256;
int ditherBandRows(int height);

// Dithers a 4-byte grey picture in place: each engraved pixel (A != 0, level
// in R) becomes a dot of level 0 or a blank pixel; blank pixels stay blank and
// take no error. The picture keeps its size. Error diffusion runs down the
// rows as shown (top first), left to right on even rows and right to left on
// odd ones, in integer levels: each share is truncated toward zero and the
// share of the pixel next in line takes what the truncation left over, so no
// error is lost inside the picture. Grey (or another layout) leaves the
// picture alone. Returns the number of dots, or nothing when untouched.
std::optional<std::int64_t> dither(Picture& picture, DitherMode mode);

}  // namespace orvex

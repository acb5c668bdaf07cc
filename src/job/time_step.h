#pragma once
// The plus and minus buttons of the engraving and cutting times.
#include <optional>

namespace orvex {

inline constexpr double maxtimems = 1000;  // longest time a point may take, ms

// A time input's step: up to 1000 or down to 0 by `step`; nothing (nullopt)
// when the value already lies at or beyond the end it moves to.
std::optional<double> steppedTime(double v, bool add, double step);

// The easy-start slider's step: to the next multiple of `step` (1 or 0.5)
// above or below v, clamped to [lo, hi]. Values within a hundredth or so of
// the grid count as on it, so a float that lost its last bits still moves a
// whole step. Nothing when v is already at the bound it moves to.
std::optional<double> sliderGridStep(double v, bool add, double step, double lo, double hi);

// Rounds halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
double roundHalfEven(double v);

}  // namespace orvex

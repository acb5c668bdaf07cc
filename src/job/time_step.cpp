/*
 * Moves a time value one step up or down, either by a plain amount or along a grid, and gives
 * nothing at the end of the range.
 */
#include "job/time_step.h"

#include <algorithm>
#include <cmath>

namespace orvex {

double roundHalfEven(double v) {
    const double r = std::round(v);
    if (std::fabs(v - std::trunc(v)) == 0.5) return 2.0 * std::round(v / 2.0);
    return r;
}

std::optional<double> steppedTime(double v, bool add, double step) {
    if (add) {
        if (!(v < maxtimems)) return std::nullopt;
        return std::min(v + step, maxtimems);
    }
    if (!(v > 0)) return std::nullopt;
    return std::max(v - step, 0.0);
}

std::optional<double> sliderGridStep(double v, bool add, double step, double lo, double hi) {
    if (add ? v >= hi : v <= lo) return std::nullopt;
    double next;
    if (step == 1.0) {
        // The extra 0.001 gets past the tie: 2 + 0.5 would round back to 2, while 2.501 gives 3.
        next = roundHalfEven(add ? v + 0.501 : v - 0.501);
    } else {
        // The slider holds floats: read the hundredths the way they were set.
        const float fv = float(v);
        // The hundredths pick the half: 2.3 gives 30, so up is 2.5 and down 2; 2.7 gives 70, so up
        // is 3 and down 2.5.
        const int f = int(fv * 100.0f) - int(fv) * 100;
        if (f < 2 || f > 98 || (f >= 49 && f <= 51)) {
            next = add ? v + 0.5 : v - 0.5;
        } else {
            const double r = roundHalfEven(v);
            if (add)
                next = f <= 48 ? r + 0.5 : r;
            else
                next = f <= 48 ? r : r - 0.5;
        }
    }
    return std::clamp(next, lo, hi);
}

}  // namespace orvex

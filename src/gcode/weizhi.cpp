/*
 * Finds a point's octant from the signs of x and y and one comparison with m. The two branches
 * differ on boundaries: with m 7, (7, 7) is 1 when shun, else 2.
 */
#include "gcode/weizhi.h"

namespace orvex {

std::uint8_t weizhi(std::int64_t x, std::int64_t y, std::int64_t m, bool shun) {
    if (shun) {
        if (x >= 0 && y > 0) return x >= m ? 1 : 2;
        if (x < 0 && y >= 0) return y < m ? 4 : 3;
        if (x <= 0 && y < 0) return x > -m ? 6 : 5;
        if (x > 0 && y <= 0) return y > -m ? 8 : 7;
        return 0;
    }
    if (x > 0 && y >= 0) return y < m ? 1 : 2;
    if (x <= 0 && y > 0) return x > -m ? 3 : 4;
    if (x < 0 && y <= 0) return y > -m ? 5 : 6;
    if (x >= 0 && y < 0) return x < m ? 7 : 8;
    return 0;
}

}  // namespace orvex

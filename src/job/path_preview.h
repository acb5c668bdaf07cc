#pragma once
// The job as the machine will do it, read from the point list it is sent:
// each position in engraving order, which moves are travel (the laser off,
// jumping) and the estimated time at every step.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "job/point_list.h"
#include "platform/picture.h"

namespace orvex {

struct PathStep {
    std::int32_t x = 0;  // work-area points, y downward
    std::int32_t y = 0;
    std::uint8_t type = 0;  // the list's point type
    bool travel = false;    // reached by a jump with the laser off
};

// What one step costs, before the total is matched to the work area's estimate.
struct PathTimes {
    float pictureMs = 0;  // a black picture point; lighter ones in proportion to their darkness
    float cutMs = 0;      // a G-code point
    std::int32_t totalMs = 0;  // the estimate the clock shows; the last step ends there
};

struct PathPreview {
    std::vector<PathStep> steps;  // section markers left out
    std::vector<std::int32_t> ms; // estimated milliseconds when step i is done
    std::size_t entries = 0;      // entries of the list, markers included (the start menu's count)
    double travelPoints = 0;      // length of the travel moves
    int minx = 0, miny = 0, maxx = -1, maxy = -1;  // box of the steps, inclusive

    bool empty() const { return steps.empty(); }
    // Estimated milliseconds once the first n steps are done.
    std::int32_t msAfter(std::size_t n) const { return n == 0 || ms.empty() ? 0 : ms[std::min(n, ms.size()) - 1]; }
};

// A picture point moves on to a neighbouring cell (sideways or diagonally)
// while it engraves; a longer move, a G-code run's start, a G-code dot and
// the first point of a section are travel. Each step's time is its share of
// the per-point costs, scaled so that the last one ends at times.totalMs.
PathPreview buildPathPreview(const PointList& list, const PathTimes& times);

// The preview drawn: positions not reached yet in light grey, the first
// `upto` steps coloured by their order (blue first, through green and
// yellow, red last), their travel moves as thin black lines on top and the
// head's position marked. One step is `scale` pixels square on a white
// ground with a margin; rows bottom first, like every picture here.
PicturePtr renderPathPreview(const PathPreview& preview, std::size_t upto, int scale);

// Pixels per point so that the longer side stays near 1024 pixels (1 .. 8).
int pathPreviewScale(const PathPreview& preview);

}  // namespace orvex

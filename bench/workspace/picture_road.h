#pragma once
// The whole road of one picture file through the application as it is
// composed: read, decoded, made an item (shrunk to the machine's range),
// then the point list and the offline job image built from it.
#include <cstddef>
#include <string>

namespace orvex::benchroad {

struct RoadFigure {
    std::string format;  // "png" or "jpeg"
    bool turned = false; // given a quarter turn before the job
    int side = 0;
    std::size_t fileBytes = 0;
    std::size_t peakBytes = 0;  // heap above what was in use before the road
    std::size_t entries = 0;    // of the point list
    bool imageBuilt = false;
    double bytesPerPixel() const { return double(peakBytes) / (double(side) * side); }
};

// A line drawing of side x side pixels as PNG or JPEG, through the road;
// turned: the item is given a quarter turn on the way.
RoadFigure measure(int side, bool jpeg, bool turned = false);

}  // namespace orvex::benchroad

#pragma once
// Two runs of one job (a job that ended early and its continuation) taken
// together: the entries both engraved, in the order they were engraved, and
// the picture of them all.
#include <optional>
#include <string>
#include <vector>

#include "sim/engraving_result.h"

namespace orvex::sim {

// The engraved entries of each result, one after the other. Each result's
// part keeps its markers, so a run cut at the end of one is not joined to
// the next.
PointList engravedUnion(const std::vector<const EngravingResult*>& runs);

// What the runs engraved together, drawn as rasterise() draws one job.
PicturePtr unionRaster(const std::vector<const EngravingResult*>& runs, RasterPlacement* placement = nullptr);

}  // namespace orvex::sim

namespace orvex::sim {

// A result's picture where it lies on the work area.
struct PlacedPicture {
    PicturePtr picture;  // Grey8
    RasterPlacement placement;
};

// The pictures laid over one another on their common box, the darker grey
// winning where they meet. Null when there is none, or when their scales
// differ (they cannot be laid over one another point for point).
PicturePtr combinePictures(const std::vector<PlacedPicture>& parts, RasterPlacement* placement = nullptr);

// A result as the simulator writes it: job-NNNN.json and the picture it
// names beside it. Nothing, with the reason, when either cannot be read or
// the job engraved nothing.
std::optional<PlacedPicture> readResultPicture(const std::string& jsonPath, std::string& error);

}  // namespace orvex::sim

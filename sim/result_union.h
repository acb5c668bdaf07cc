#pragma once
// Two runs of one job (a job that ended early and its continuation) taken
// together: the entries both engraved, in the order they were engraved, and
// the picture of them all.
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

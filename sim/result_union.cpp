#include "sim/result_union.h"

#include <algorithm>

namespace orvex::sim {

PointList engravedUnion(const std::vector<const EngravingResult*>& runs) {
    PointList all;
    for (const EngravingResult* r : runs) {
        if (!r) continue;
        const std::size_t n = std::min(r->engraved, r->received.size());
        // A run ends its predecessor's run state before its own entries.
        all.push(0, 0, pointtype::marker);
        for (std::size_t i = 0; i < n; ++i) all.push(r->received.listx[i], r->received.listy[i], r->received.lists[i]);
    }
    return all;
}

PicturePtr unionRaster(const std::vector<const EngravingResult*>& runs, RasterPlacement* placement) {
    const PointList all = engravedUnion(runs);
    return rasterise(all, all.size(), placement);
}

}  // namespace orvex::sim

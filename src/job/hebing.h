#pragma once
// Merges picture items into one canvas and emits its engraved cells as points.
#include <cstddef>
#include <cstdint>
#include <span>

#include "job/point_list.h"
#include "job/scratch_points.h"
#include "workspace/tp.h"

namespace orvex {

// Darkness of an engraved tone: 64 for black down to 4 for tone 243; below 4
// the tone is too light to engrave.
constexpr int tonetype(int tone) { return 64 - tone / 4; }

// Merges items[index .. index+count-1] (G-code items are skipped); where
// pictures overlap the darker tone wins, on equal tones the earlier item.
// Rows go top to bottom; with isZ the odd rows (counted from the work area's
// top edge) run right to left. Returns hebingcount, the area of the pictures'
// bounding box in points (0 when the range holds no picture).
std::int64_t hebingdklist(std::span<const tp* const> items, std::size_t index, std::size_t count, bool isZ,
                          PointList& out);
// The same, in one direction, into the ordering input (replacing its contents).
std::int64_t hebingdklist(std::span<const tp* const> items, std::size_t index, std::size_t count,
                          ScratchPoints& out);

}  // namespace orvex

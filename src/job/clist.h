#pragma once
// The work area as one typed point list: the picture section (marker 1, then
// every pass over the merged pictures) and the G-code section (marker 2, then
// every G-code item's runs with their repeats).
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "job/point_list.h"
#include "workspace/tp.h"

namespace orvex {

inline constexpr int ccvariantlimit = 50000;  // more picture points take cc1, else cc2

struct ClistParams {
    bool easystart = false;  // repeat counts 1, time-saving fill
    int fillmode = 0;        // 0 time-saving path, 1 back-and-forth rows, 2 rows one way
    int dkci = 1;            // picture repeat count, used as 1..10
    int cutci = 1;           // G-code repeat count, used as 1..10
};

// A repeat count typed by the user: an integer limited to 1..10, 1 when the
// text is not a number.
int repeatcount(std::string_view text);

int gettpcount(std::span<const tp* const> items, bool isgc);
int gettpcount(const std::vector<std::unique_ptr<tp>>& items, bool isgc);

// Rebuilds the list from the items; true when it holds at least one point.
// A work area with nothing to engrave leaves the list empty, markers included.
// A G-code item whose frame size no longer matches its picture loses its
// frame margins. The caller keeps listisok and invalidates the job image.
bool clist(std::span<tp* const> items, const ClistParams& params, PointList& list);
bool clist(const std::vector<std::unique_ptr<tp>>& items, const ClistParams& params, PointList& list);

// The point-count label after a rebuild: the number of entries.
std::string pointstext(const PointList& list);

}  // namespace orvex

#include "job/clist.h"

#include <algorithm>

#include "job/hebing.h"
#include "job/lenient_number.h"
#include "job/path_order.h"
#include "job/scratch_points.h"

namespace orvex {

namespace {

int limitrepeat(int r) { return std::clamp(r, 1, 10); }

// Further passes over entries s .. e-1, the first backward, then alternating.
void repeatpasses(PointList& list, std::size_t s, std::size_t e, int r) {
    // Room for every pass at once: growing by doubling would hold up to
    // three times the list while it moves.
    const std::size_t total = e + std::size_t(r - 1) * (e - s);
    list.listx.reserve(total);
    list.listy.reserve(total);
    list.lists.reserve(total);
    for (int pass = 1; pass < r; ++pass) {
        if (pass % 2 == 1) {
            for (std::size_t k = e; k-- > s;) list.pushcopy(k);
        } else {
            for (std::size_t k = s; k < e; ++k) list.pushcopy(k);
        }
    }
}

// Easy start overrides both settings: automatic fill and a single pass. Fill modes 1 and 2 merge
// the pictures straight into the list, while any other value merges into scratch points first and
// chooses by how many positions are empty.
void picturesection(const std::vector<const tp*>& pictures, const ClistParams& p, PointList& list) {
    list.push(1, 0, pointtype::marker);
    const int fill = p.easystart ? 0 : p.fillmode;
    const int r = p.easystart ? 1 : limitrepeat(p.dkci);
    const std::span<const tp* const> items(pictures);
    const std::size_t n = pictures.size();
    const std::size_t s = list.size();
    if (fill == 2) {
        hebingdklist(items, 0, n, false, list);
    } else if (fill == 1) {
        hebingdklist(items, 0, n, true, list);
    } else {
        ScratchPoints scratch;
        const std::int64_t hebingcount = hebingdklist(items, 0, n, scratch);
        const int ccscount = scratch.ccscount();
        if (ccscount > 0) {
            // With 1000 merged positions and 700 points the empty share is 0.3, so a path is
            // computed by cc1 or cc2, depending on the point count. With 800 points it is 0.2, and
            // the result is the same as in fill mode 1.
            const float empty = float(hebingcount - ccscount) / float(hebingcount);
            if (empty >= 0.25f) {
                if (ccscount > ccvariantlimit)
                    cc1(scratch, list);
                else
                    cc2(scratch, list);
            } else {
                hebingdklist(items, 0, n, true, list);
            }
        }
    }
    // Taken before any copying; s lies behind the marker, so the marker is not repeated.
    const std::size_t e = list.size();
    if (e > s && r > 1) repeatpasses(list, s, e, r);
}

void gcodeitem(const tp& t, int r, PointList& list) {
    const std::int32_t ox = t.kleft + t.posx, oy = t.kup + t.posy;
    // The shortest of the three arrays sets the count, so no index runs past an end.
    const std::size_t n = std::min({t.x.size(), t.y.size(), t.lx.size()});
    auto put = [&](std::size_t k, std::uint8_t type) { list.push(t.x[k] + ox, t.y[k] + oy, type); };
    if (r == 1) {
        for (std::size_t k = 0; k < n; ++k) put(k, t.lx[k]);
        return;
    }
    // For repeats, each run is held back until its end is reached, then written as one continuous
    // run traced to and fro. Points inside a run are written only at that moment, and a run
    // lacking its start or end is left out.
    bool open = false;
    std::size_t start = 0;
    for (std::size_t k = 0; k < n; ++k) {
        const std::uint8_t type = t.lx[k];
        if (type == pointtype::runstart) {
            open = true;
            start = k;
        } else if (type == pointtype::dot) {
            for (int i = 0; i < r; ++i) put(k, type);
        } else if (type == pointtype::runend && open) {
            // With r = 2, a run P0 P1 P2 becomes P0 P1 P2 P1 P0. The turning point is not doubled,
            // and the last entry of each pass is retyped as inside so that the run ends only once,
            // after the final pass.
            put(start, t.lx[start]);
            for (int pass = 0; pass < r; ++pass) {
                if (pass % 2 == 0) {
                    for (std::size_t j = start + 1; j <= k; ++j) put(j, t.lx[j]);
                } else {
                    for (std::size_t j = k; j-- > start;) put(j, t.lx[j]);
                }
                list.lists.back() = pointtype::runinside;
            }
            list.lists.back() = pointtype::runend;
            open = false;
        }
    }
}

void gcodesection(const std::vector<tp*>& gcodes, const ClistParams& p, PointList& list) {
    list.push(2, 0, pointtype::marker);
    const int r = p.easystart ? 1 : limitrepeat(p.cutci);
    for (const tp* t : gcodes) gcodeitem(*t, r, list);
}

}  // namespace

int repeatcount(std::string_view text) { return limitrepeat(parseInteger(text)); }

int gettpcount(std::span<const tp* const> items, bool isgc) {
    return int(std::count_if(items.begin(), items.end(), [&](const tp* t) { return t && t->isgc == isgc; }));
}

int gettpcount(const std::vector<std::unique_ptr<tp>>& items, bool isgc) {
    return int(std::count_if(items.begin(), items.end(), [&](const auto& t) { return t && t->isgc == isgc; }));
}

// Rebuilds the list from nothing and returns false when no engravable point results. The items are
// not const because the offsets of a G-code item may be reset here.
bool clist(std::span<tp* const> items, const ClistParams& params, PointList& list) {
    list.clear();
    std::vector<const tp*> pictures;
    std::vector<tp*> gcodes;
    for (tp* t : items) {
        if (!t) continue;
        if (!t->isgc) {
            pictures.push_back(t);
            continue;
        }
        // The offsets belong to the size kwide by kheight. Once the item's size differs they no
        // longer apply, and gcodeitem then adds only the position. The reset is made on the item
        // itself, so it outlasts this call.
        if (t->kwide != 0 && t->kheight != 0 && (t->kwide != t->width() || t->kheight != t->height()))
            t->kleft = t->kright = t->kup = t->kdown = 0;
        gcodes.push_back(t);
    }
    if (!pictures.empty()) picturesection(pictures, params, list);
    if (!gcodes.empty()) gcodesection(gcodes, params, list);
    // Markers alone are no job: nothing would be engraved.
    if (std::all_of(list.lists.begin(), list.lists.end(), [](std::uint8_t s) { return s == pointtype::marker; }))
        list.clear();
    return !list.empty();
}

bool clist(const std::vector<std::unique_ptr<tp>>& items, const ClistParams& params, PointList& list) {
    std::vector<tp*> raw;
    raw.reserve(items.size());
    for (const auto& t : items) raw.push_back(t.get());
    return clist(std::span<tp* const>(raw), params, list);
}

std::string pointstext(const PointList& list) { return std::to_string(list.size()); }

}  // namespace orvex

// The job's box on the work area and the check against the machine's range.
#include <string>
#include <vector>

#include "app/app.h"
#include "app/F.h"
#include "job/refusal_texts.h"
#include "job/work_box.h"

namespace orvex {

namespace {

// The length test comes first because the subtraction is unsigned and would wrap for a text
// shorter than the tail. Whatever stands before the message does not affect the match.
bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

bool F::cminmax() {
    udp& u = app_.u;
    if (listtp.empty()) {
        u.setzttext(noimagetext, false, 60);
        maxmmx = maxmmy = 0;
        middlex = middley = maxx = maxy = minx = miny = 0;
        return false;
    }
    // A stale warning of an earlier check goes on the next fade step.
    if (u.zttexttime > 0 && endsWith(u.zttext.text(), u.tr(noimagetext))) u.zttexttime = 1;

    std::vector<ItemBox> boxes;
    boxes.reserve(listtp.size());
    for (const auto& t : listtp) boxes.push_back({t->posx, t->posy, t->width(), t->height()});
    const MachineRange range{pointmm, maxhcxmm, maxhcymm, centerpointx, centerpointy};
    const WorkBox b = checkWorkBox(boxes, range, jdzbcheckbox.isOn());
    minx = b.minx;
    miny = b.miny;
    maxx = b.maxx;
    maxy = b.maxy;
    middlex = b.middlex;
    middley = b.middley;
    maxmmx = b.maxmmx;
    maxmmy = b.maxmmy;

    switch (b.check) {
    case BoxCheck::ok: {
        const std::string& t = u.zttext.text();
        if (u.zttexttime > 0 && (endsWith(t, toolargetext.cn) || endsWith(t, "range of machine engraving")))
            u.zttexttime = 1;
        return true;
    }
    case BoxCheck::outofrange:
        u.setzttext(toolargetext, false, 60);
        return false;
    case BoxCheck::empty:
    case BoxCheck::degenerate:
        u.setzttext(nothingtoengravetext, false, 60);
        break;
    }
    return false;
}

}  // namespace orvex

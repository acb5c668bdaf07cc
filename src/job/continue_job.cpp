#include "job/continue_job.h"

namespace orvex {

ContinueJob continuejob(const PointList& full, std::size_t done) {
    ContinueJob c;
    if (done >= full.size()) return c;
    std::size_t from = done;
    // A run's inner and last points need the laser to have come along the
    // run; they start again from the run's first point, reached laser off.
    const std::uint8_t t = full.lists[from];
    if (t == pointtype::runinside || t == pointtype::runend) {
        while (from > 0 && full.lists[from] != pointtype::runstart && full.lists[from] != pointtype::marker) --from;
        if (full.lists[from] == pointtype::marker) ++from;  // no start: keep the point it stopped at
    }
    c.base = from;
    if (full.lists[from] != pointtype::marker) {
        // The section it lies in, from the last marker before it.
        std::size_t m = from;
        while (m > 0 && full.lists[m - 1] != pointtype::marker) --m;
        if (m > 0) {
            c.list.push(full.listx[m - 1], full.listy[m - 1], full.lists[m - 1]);
            c.prefix = 1;
        }
    }
    for (std::size_t i = from; i < full.size(); ++i) c.list.push(full.listx[i], full.listy[i], full.lists[i]);
    return c;
}

}  // namespace orvex

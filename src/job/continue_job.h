#pragma once
// The rest of a job that ended early: the entries from where the machine
// certainly got to, led by their section's marker, with a G-code run that
// was cut in two restarting at its first point.
#include <cstddef>

#include "job/point_list.h"

namespace orvex {

struct ContinueJob {
    PointList list;          // the job to send; empty when nothing is left
    std::size_t base = 0;    // entry of the original job the first real entry is
    std::size_t prefix = 0;  // markers put in front (0 or 1)
};

// `done`: entries of `full` certainly engraved.
ContinueJob continuejob(const PointList& full, std::size_t done);

}  // namespace orvex

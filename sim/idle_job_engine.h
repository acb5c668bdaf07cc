#pragma once
// A machine with no job store: it reports its state truthfully, runs frame
// previews, and declines every job (an online start fails, an SD job finds no
// file, a download header or firmware offer is only acknowledged).
#include "sim/job_engine.h"

namespace orvex::sim {

class IdleJobEngine final : public JobEngine {
public:
    Answer onRequest(const Request& request, MachineContext& ctx) override;
};

}  // namespace orvex::sim

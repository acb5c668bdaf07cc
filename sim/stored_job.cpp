/*
 * Picks one of three optional slots by store and compares or edits the job in it; an empty slot
 * means that the store has no job.
 */
#include "sim/stored_job.h"

namespace orvex::sim {

Store storeFor(std::uint8_t mode) { return mode == 0 ? Store::Memory : mode == 1 ? Store::Cache : Store::SdCard; }

std::optional<StoredJob>& JobStores::at(Store s) {
    return s == Store::Memory ? memory_ : s == Store::Cache ? cache_ : sd_;
}

const std::optional<StoredJob>& JobStores::at(Store s) const {
    return s == Store::Memory ? memory_ : s == Store::Cache ? cache_ : sd_;
}

bool JobStores::holds(Store s, const OfflineHeader& h) const {
    const auto& j = at(s);
    return j && j->header.identity == h.identity;
}

// Changes only the stored params; the header keeps the values it came with.
std::uint8_t JobStores::setSdParams(const JobParams& p) {
    if (!sd_) return 0;
    if (sd_->params == p) return 2;
    sd_->params = p;
    return 1;
}

}  // namespace orvex::sim

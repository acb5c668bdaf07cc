#pragma once
// A downloaded offline job as the machine keeps it in memory, in its cache or
// on its SD card: the header that names it and the points it decoded.
#include <cstdint>
#include <optional>

#include "job/point_list.h"
#include "sim/job_headers.h"

namespace orvex::sim {

struct StoredJob {
    OfflineHeader header;
    PointList points;
    JobParams params;  // the header's, unless changed on the SD card since
};

// Where a stored job lives, by the mode it was downloaded with.
enum class Store { Memory, Cache, SdCard };

// The machine's three stores. Memory forgets at power-on; the cache and the
// SD card keep their file.
class JobStores {
public:
    std::optional<StoredJob>& at(Store s);
    const std::optional<StoredJob>& at(Store s) const;
    // Whether the store already holds the file this header names.
    bool holds(Store s, const OfflineHeader& h) const;

    // New engraving values for the SD file: 2 unchanged, 1 stored, 0 no file.
    std::uint8_t setSdParams(const JobParams& p);

    void powerOn() { memory_.reset(); }

private:
    std::optional<StoredJob> memory_, cache_, sd_;
};

Store storeFor(std::uint8_t mode);

}  // namespace orvex::sim

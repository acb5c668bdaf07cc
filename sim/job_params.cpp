/*
 * Reads the engraving values from two 8-byte layouts and prints them as JSON; the caller must
 * ensure that 8 bytes are readable.
 */
#include "sim/job_params.h"

#include "protocol/bytes.h"

namespace orvex::sim {

JobParams readHeaderParams(const std::uint8_t* p) {
    JobParams v;
    v.pointtime = rd16(p);
    v.cuttime = rd16(p + 2);
    v.dkA = p[4];
    v.dkpwm = p[5];
    v.cutA = p[6];
    v.cutpwm = p[7];
    return v;
}

// The powers come first here and the times last, so the two readers cannot stand in for each
// other.
JobParams readLiveParams(const std::uint8_t* p) {
    JobParams v;
    v.dkA = p[0];
    v.dkpwm = p[1];
    v.cutA = p[2];
    v.cutpwm = p[3];
    v.pointtime = rd16(p + 4);
    v.cuttime = rd16(p + 6);
    return v;
}

// to_string widens the byte fields to int, so they print as numbers, not characters.
std::string toJson(const JobParams& v) {
    return "{\"pointtime\": " + std::to_string(v.pointtime) + ", \"cuttime\": " + std::to_string(v.cuttime) +
           ", \"dkA\": " + std::to_string(v.dkA) + ", \"dkpwm\": " + std::to_string(v.dkpwm) +
           ", \"cutA\": " + std::to_string(v.cutA) + ", \"cutpwm\": " + std::to_string(v.cutpwm) + "}";
}

}  // namespace orvex::sim

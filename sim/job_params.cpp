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

nlohmann::ordered_json paramsJson(const JobParams& v) {
    return {{"pointtime", v.pointtime}, {"cuttime", v.cuttime}, {"dkA", v.dkA},
            {"dkpwm", v.dkpwm},         {"cutA", v.cutA},       {"cutpwm", v.cutpwm}};
}

std::string toJson(const JobParams& v) { return paramsJson(v).dump(); }

}  // namespace orvex::sim

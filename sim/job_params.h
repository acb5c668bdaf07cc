#pragma once
// The six engraving values a job carries, read from the three layouts they
// travel in.
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace orvex::sim {

struct JobParams {
    std::uint16_t pointtime = 0;  // picture time per point, 1/64 ms
    std::uint16_t cuttime = 0;    // G-code time per point, 1/64 ms
    std::uint8_t dkA = 0;         // picture power, percent
    std::uint8_t dkpwm = 0;
    std::uint8_t cutA = 0;        // G-code power, percent
    std::uint8_t cutpwm = 0;

    bool operator==(const JobParams&) const = default;
};

// Job headers and the SD-card parameter command: pointtime, cuttime, dkA,
// dkpwm, cutA, cutpwm (8 bytes).
JobParams readHeaderParams(const std::uint8_t* p);
// The live parameter change: dkA, dkpwm, cutA, cutpwm, pointtime, cuttime (8 bytes).
JobParams readLiveParams(const std::uint8_t* p);

std::string toJson(const JobParams& v);
nlohmann::ordered_json paramsJson(const JobParams& v);

}  // namespace orvex::sim

#pragma once
// The six values every job header and live parameter update carries, made
// from the parameter inputs as the user typed them.
#include <cstdint>
#include <string>

namespace orvex {

inline constexpr std::int32_t maxpointtime = 64000;  // 1000 ms in 1/64 ms

struct MachineValues {
    std::int32_t pointtime = 0;  // picture time per point, 1/64 ms, 16 bits on the wire
    std::int32_t cuttime = 0;    // G-code time per point, 1/64 ms
    std::int32_t dkA = 0;        // picture power, percent
    std::int32_t cutA = 0;       // G-code power, percent
    std::int32_t dkpwm = 0;
    std::int32_t cutpwm = 0;
};

// The texts of the four inputs that reach the machine values.
struct ParamTexts {
    std::string dkA;      // dklaserAnum
    std::string cutA;     // cutlaserAnum
    std::string dktime;   // dktimenum
    std::string cuttime;  // cuttimenum
    bool operator==(const ParamTexts&) const = default;
};

struct ParamCheck {
    MachineValues values;
    ParamTexts texts;  // what the inputs should read now
    bool ok = false;   // the values may be sent
};

// Milliseconds per point to 1/64 ms: (int)(ms * 64 + 0.5), saturating.
std::int32_t timeunits(double ms);

// Parses and clamps the inputs, rewriting the ones out of range. An empty
// input fails while the user may still be typing (iseidt) and becomes "0"
// otherwise.
ParamCheck checkParams(const ParamTexts& in, bool iseidt);

// Easy-start mode: full power, the slider's time for pictures and one
// millisecond less (not below 0) for cuts.
MachineValues easyStartValues(double sliderms);

}  // namespace orvex

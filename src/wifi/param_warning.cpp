/*
 * Turns the typed or simple-mode job settings into at most one warning text. paramConditions
 * passes the picture fields and the G-code fields through read and merges the results into four
 * flags, so a work area holding both kinds warns about either. paramWarningText then packs the
 * flags into a four-bit index into kWarnings, whose order must therefore match the bit order.
 * Nothing is kept between calls.
 */
#include "wifi/param_warning.h"

#include <array>

#include "job/lenient_number.h"

namespace orvex {

namespace {

// Indexed by time << 3 | power << 2 | repeats << 1 | path. Some Chinese
// texts mix half-width and full-width commas; they are the machine maker's.
const std::array<Text, 16> kWarnings{{
    {"", ""},
    {"请注意未启用省时雕刻", "Please note that time-saving engraving is not enabled"},
    {"请注意设置了重复雕刻", "Please note that repeat engraving is set"},
    {"请注意未启用省时雕刻, 设置了重复雕刻",
     "Please note that time-saving engraving is not enabled, and repeated engraving is set"},
    {"请注意功率未设置到100%", "Please note that the power is not set to 100%"},
    {"请注意未启用省时雕刻, 功率未设置到100%",
     "Please note that time-saving engraving is not enabled, the power is not set to 100%"},
    {"请注意功率未设置到100%, 设置了重复雕刻",
     "Please note that the power is not set to 100%, and repeated engraving is set"},
    {"请注意功率未设置到100%, 设置了重复雕刻，未启用省时雕刻",
     "Please note that the power is not set to 100%, repeated engraving is set, time-saving engraving is not "
     "enabled"},
    {"请注意雕刻时间可能设置得太大或太小", "Please note that the engraving time may be set too large or too small"},
    {"请注意雕刻时间可能设置得太大或太小, 未启用省时雕刻",
     "Please note that the engraving time may be set too large or too small, time-saving engraving is not enabled"},
    {"请注意雕刻时间可能设置得太大或太小, 设置了重复雕刻",
     "Please note that the engraving time may be set too large or too small, and repeated engraving is set"},
    {"请注意雕刻时间可能设置得太大或太小, 设置了重复雕刻，未启用省时雕刻",
     "Please note that the engraving time may be set too large or too small, repeated engraving is set, "
     "time-saving engraving is not enabled"},
    {"请注意雕刻时间可能设置得太大或太小, 功率未设置到100%",
     "Please note that the engraving time may be set too large or too small, the power is not set to 100%"},
    {"请注意雕刻时间可能设置得太大或太小, 功率未设置到100%, 未启用省时雕刻",
     "Please note that the engraving time may be set too large or too small, the power is not set to 100%, "
     "time-saving engraving is not enabled"},
    {"请注意雕刻时间可能设置得太大或太小, 功率未设置到100%, 设置了重复雕刻",
     "Please note that the engraving time may be set too large or too small, the power is not set to 100%, "
     "repeated engraving is set"},
    {"请注意雕刻时间可能设置得太大或太小, 功率未设置到100%, 设置了重复雕刻，未启用省时雕刻",
     "Please note that the engraving time may be set too large or too small, the power is not set to 100%, "
     "repeated engraving is set, time-saving engraving is not enabled"},
}};

// The settings of one kind of item as numbers, in the order the braced returns of read fill them.
struct KindValues {
    int power = 100;
    int repeats = 1;
    float time = 0;
};

// Simple mode fixes power and repeats; the slider gives the time.
KindValues read(bool easystart, double slidertime, const std::string& time, const std::string& power,
                const std::string& repeats) {
    // The typed fields are not parsed here, so leftovers in them cannot raise a power or repeats
    // warning in simple mode.
    if (easystart) return {100, 1, float(slidertime)};
    // Compared as single precision, as the model's limits are stored.
    return {parseInteger(power), parseInteger(repeats), float(parseDecimal(time))};
}

}  // namespace

ParamConditions paramConditions(const ParamWarningInputs& in) {
    ParamConditions c;
    if (in.pictures) {
        const KindValues v = read(in.easystart, in.slidertime, in.dktime, in.dkA, in.dkci);
        // Only values under 100 count; a typed 120 raises no power warning.
        c.power = v.power < 100;
        c.repeats = v.repeats > 1;
        // Both limits belong to the range: a time equal to mindktime or maxdktime passes.
        c.time = v.time > in.maxdktime || v.time < in.mindktime;
        // Index 0 is the time-saving path; any other choice sets the flag.
        c.path = !in.easystart && in.fillmode != 0;
    }
    if (in.gcode) {
        const KindValues v = read(in.easystart, in.slidertime, in.cuttime, in.cutA, in.cutci);
        // Or-ed with the picture result, so a clean G-code setting does not clear a picture's
        // warning.
        c.power = c.power || v.power < 100;
        c.repeats = c.repeats || v.repeats >= 2;
        // The lower bound is 0 here, not mindktime, which applies to pictures alone.
        c.time = c.time || v.time < 0 || v.time > in.maxcuttime;
    }
    return c;
}

const Text* paramWarningText(const ParamConditions& c) {
    if (!c.any()) return nullptr;
    // The bools promote to int before shifting. Time and repeats together give 8 + 2 = 10, the
    // entry naming exactly those two; entry 0 is not reached because of the check above.
    return &kWarnings[std::size_t(c.time << 3 | c.power << 2 | c.repeats << 1 | int(c.path))];
}

}  // namespace orvex

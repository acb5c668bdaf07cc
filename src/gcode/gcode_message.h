#pragma once
// Why a G-code import or rebuild did not happen, and the status-line text
// that tells the user.
#include <string>

namespace orvex {

enum class GcodeFailure : unsigned char {
    none,
    blanktext,     // absent or empty text
    novalidlines,  // no line gave a motion record
    nopoints,      // the records drew nothing
    overflow,      // drawing too large (or too many points) to hold
    badnumber,     // a coordinate on a recognised line does not read as a number
};

// A text in both languages; language 1 is Chinese, anything else English.
struct GcodeMessage {
    std::string cn;
    std::string en;
    const std::string& pick(int language) const { return language == 1 ? cn : en; }
    bool empty() const { return cn.empty() && en.empty(); }
};

// The status-line text for a failure (shown with append off for 60 ticks);
// empty for GcodeFailure::none. `line` is the 1-based line of a bad number.
GcodeMessage gcodemessage(GcodeFailure failure, int line = 0);

}  // namespace orvex

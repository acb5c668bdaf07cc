/*
 * Maps each failure to its text in both languages; only badnumber uses the line number.
 */
#include "gcode/gcode_message.h"

namespace orvex {

GcodeMessage gcodemessage(GcodeFailure failure, int line) {
    switch (failure) {
        case GcodeFailure::none: return {};
        case GcodeFailure::blanktext: return {"空白gcode", "Blank gcode"};
        case GcodeFailure::novalidlines: return {"不是有效gcode文件", "Is not a valid gcode file"};
        case GcodeFailure::nopoints: return {"空白gcode2", "Blank gcode2"};
        case GcodeFailure::overflow: return {"数值溢出错误", "Value overflow error"};
        case GcodeFailure::badnumber:
            return {"gcode第" + std::to_string(line) + "行无法读取",
                    "G-code line " + std::to_string(line) + " cannot be read"};
    }
    // Reached only by a value outside the enumeration, which gives the same empty message as none.
    return {};
}

}  // namespace orvex

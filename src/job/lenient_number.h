#pragma once
// Numbers typed by the user. A text that is not a number counts as 0; the
// callers clamp and rewrite the field, so parsing itself never fails.
#include <string>
#include <string_view>

namespace orvex {

// A whole decimal number, optionally signed, surrounded by blanks at most.
// Values beyond the int range saturate.
int parseInteger(std::string_view text);
// A decimal number with "." as the point (exponents allowed); not finite
// or not a number gives 0.
double parseDecimal(std::string_view text);

// One decimal place, half away from zero: "0.#" drops a trailing ".0"
// (3 -> "3", 3.26 -> "3.3"), "0.0" keeps it (3 -> "3.0").
std::string formatTenths(double v, bool dropZero);
// The step buttons' format: "0.#" for a whole step, "0.0" otherwise.
std::string formatForStep(double v, double step);
// The shortest text that reads back as the same float (3 -> "3", 0.1 -> "0.1").
std::string formatPlain(float v);

}  // namespace orvex

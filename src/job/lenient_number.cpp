/*
 * Reads numbers typed by hand and writes numbers back as text. Both parsers trim blanks, take off
 * one sign themselves and require std::from_chars to use up all the rest, so trailing characters
 * give 0 instead of a partial number. The decimal point is "." whatever the locale.
 */
#include "job/lenient_number.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace orvex {

namespace {

std::string_view trimmed(std::string_view t) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    while (!t.empty() && blank(t.front())) t.remove_prefix(1);
    while (!t.empty() && blank(t.back())) t.remove_suffix(1);
    return t;
}

// For a number out of the double range: too large rather than too small.
bool overflows(std::string_view t) {
    // 1e400 is too large and 1e-400 too small; without an exponent, a nonzero digit before the
    // point decides.
    const auto e = t.find_first_of("eE");
    if (e != std::string_view::npos) return e + 1 < t.size() && t[e + 1] != '-';
    for (char c : t.substr(0, t.find('.')))
        if (c >= '1' && c <= '9') return true;
    return false;
}

}  // namespace

int parseInteger(std::string_view text) {
    std::string_view t = trimmed(text);
    bool negative = false;
    if (!t.empty() && (t.front() == '+' || t.front() == '-')) {
        negative = t.front() == '-';
        t.remove_prefix(1);
    }
    // from_chars accepts a minus of its own, so without this test "--5" would be read as -5 and
    // then negated to 5.
    if (t.empty() || t.front() < '0' || t.front() > '9') return 0;
    long long v = 0;
    const auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    // For a value out of range ptr still stands after the last digit, so this test can come first:
    // "12.5" gives 0, while "3000000000" goes on to saturate.
    if (ptr != t.data() + t.size()) return 0;
    // "-2147483648" also lands here, its magnitude being one above the int maximum, and the
    // minimum is then the exact answer.
    if (ec == std::errc::result_out_of_range || v > std::numeric_limits<int>::max())
        return negative ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
    if (ec != std::errc()) return 0;
    return int(negative ? -v : v);
}

double parseDecimal(std::string_view text) {
    std::string_view t = trimmed(text);
    bool negative = false;
    if (!t.empty() && (t.front() == '+' || t.front() == '-')) {
        negative = t.front() == '-';
        t.remove_prefix(1);
    }
    // from_chars would also take "inf" and "nan", which are not typed numbers.
    if (t.empty() || !((t.front() >= '0' && t.front() <= '9') || t.front() == '.')) return 0;
    double v = 0;
    const auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), v, std::chars_format::general);
    if (ptr != t.data() + t.size()) return 0;
    if (ec == std::errc::result_out_of_range) {
        // Huge magnitudes saturate; tiny ones are as good as zero.
        v = overflows(t) ? std::numeric_limits<double>::max() : 0;
    } else if (ec != std::errc()) {
        return 0;
    }
    if (!std::isfinite(v)) return 0;
    return negative ? -v : v;
}

std::string formatTenths(double v, bool dropZero) {
    if (!std::isfinite(v)) return "0";
    // The nudge keeps decimal halves such as 1.15 (stored as 1.1499...) rounding up.
    const double scaled = v * 10.0;
    const double tenths = std::round(scaled + (scaled >= 0 ? 1e-9 : -1e-9));
    if (std::fabs(tenths) > 9e15) return std::to_string(static_cast<long long>(v));
    const long long n = static_cast<long long>(tenths);
    // The sign is kept apart from the digits because whole can be 0: -0.5 gives n = -5, whole 0,
    // tenth 5 and so "-0.5". A value that rounds to 0 gets no minus.
    const long long whole = (n < 0 ? -n : n) / 10;
    const long long tenth = (n < 0 ? -n : n) % 10;
    std::string s = (n < 0 ? "-" : "") + std::to_string(whole);
    if (!dropZero || tenth != 0) s += "." + std::to_string(tenth);
    return s;
}

// Only a step of exactly 1.0 drops the zero: 3 reads "3" with step 1 and "3.0" with step 0.5.
std::string formatForStep(double v, double step) { return formatTenths(v, step == 1.0); }

std::string formatPlain(float v) {
    char buf[64];
    const auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, v);
    if (ec != std::errc()) return "0";
    // to_chars writes no terminator, so ptr has to mark the end.
    return std::string(buf, ptr);
}

}  // namespace orvex

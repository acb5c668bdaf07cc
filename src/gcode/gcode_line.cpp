/*
 * Cuts a line into pieces and turns a piece into a number. Pieces are views into the caller's
 * line, so nothing is copied and the line must outlive them. A number is checked against the full
 * grammar before conversion, so trailing letters, "inf" and "nan" are refused.
 */
#include "gcode/gcode_line.h"

#include <charconv>
#include <cmath>
#include <string>

namespace orvex {

// Runs of delimiters count as one: with a space as delimiter, "G1  X5" gives "G1" and "X5".
int gcodepieces(std::string_view line, const GcodeDelims& delims, std::string_view* pieces, int capacity) {
    int count = 0;
    std::size_t i = 0;
    const std::size_t n = line.size();
    while (i < n && count < capacity) {
        while (i < n && delims.has(line[i])) ++i;
        if (i == n) break;
        const std::size_t start = i;
        while (i < n && !delims.has(line[i])) ++i;
        pieces[count++] = line.substr(start, i - start);
    }
    return count;
}

namespace {

// The space is not in this set, so "5 " reads as nothing.
bool isblank(char c) { return c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }
bool isdigit(char c) { return c >= '0' && c <= '9'; }

// sign? (digits ("." digits*)? | "." digits) (e sign? digits)?
bool wellformed(std::string_view s) {
    std::size_t i = 0;
    const std::size_t n = s.size();
    if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < n && isdigit(s[i])) ++i, ++digits;
    if (i < n && (s[i] == '.' || s[i] == ',')) {
        ++i;
        while (i < n && isdigit(s[i])) ++i, ++digits;
    }
    // "5." and ".5" pass, but a lone sign or point has no digits and fails.
    if (digits == 0) return false;
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
        std::size_t expdigits = 0;
        while (i < n && isdigit(s[i])) ++i, ++expdigits;
        if (expdigits == 0) return false;
    }
    return i == n;
}

}  // namespace

std::optional<float> gcodenumber(std::string_view piece) {
    while (!piece.empty() && isblank(piece.front())) piece.remove_prefix(1);
    while (!piece.empty() && isblank(piece.back())) piece.remove_suffix(1);
    if (!wellformed(piece)) return std::nullopt;
    // from_chars takes no leading plus.
    if (piece.front() == '+') piece.remove_prefix(1);
    // Declared outside the branch because piece may point into it until the conversion is done.
    std::string copy;
    if (piece.find(',') != std::string_view::npos) {
        copy.assign(piece);
        for (char& c : copy)
            if (c == ',') c = '.';
        piece = copy;
    }
    float value = 0;
    const auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    // A well-formed value can still be out of range, such as "1e50".
    if (ec != std::errc() || end != piece.data() + piece.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace orvex

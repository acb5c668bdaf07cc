/*
 * Turns G-code text into motion records. readgcode splits the text into lines and hands each to a
 * LineReader, which picks a handler by the line's opening characters and appends at most one
 * record. The last record doubles as the current position: it supplies omitted coordinates and the
 * base for arc centres, so a zero record must be in the list before the first line is read. Lines
 * with other openings are passed over, while one bad number discards all records.
 */
#include "gcode/gcode_reader.h"

#include <cmath>
#include <cstdint>
#include <optional>

#include "gcode/gcode_line.h"

namespace orvex {

namespace {

// Arcs are cut straight when their ends lie closer than this (squared
// millimetres; a circle closed on itself among them), or when their centre
// lies further than this (|I| + |J|) and the arc is as good as straight.
constexpr float kminarcchord2 = 0.2f;
constexpr float kmaxarcoffset = 3500.0f;

// The characters each kind of line is split at.
constexpr GcodeDelims kxyfz("XY FZ");
constexpr GcodeDelims kxf("X F");
constexpr GcodeDelims kyf("Y F");
constexpr GcodeDelims kxyfr("XY FR");
constexpr GcodeDelims kxyfij("XY FIJ");

// substr shortens p.size() to what is left, so a line shorter than the prefix just compares
// unequal.
bool startswith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }
bool has(std::string_view s, char c) { return s.find(c) != std::string_view::npos; }

class LineReader {
public:
    explicit LineReader(std::vector<gdata>& gd) : gd_(gd) {}

    // False when a needed coordinate is missing or unreadable.
    bool read(std::string_view line) {
        // The short forms need a space or a coordinate letter after the digit, so that G17 is not
        // taken for G1, nor G21 for G2.
        if (startswith(line, "G01") || startswith(line, "G1 ") || startswith(line, "G1X") || startswith(line, "G1Y"))
            return straight(line, 1);
        if (startswith(line, "G02") || startswith(line, "G2 ")) return arc(line, 2);
        if (startswith(line, "G03") || startswith(line, "G3 ")) return arc(line, 3);
        if (startswith(line, "G00") || startswith(line, "G0 ") || startswith(line, "G0X") || startswith(line, "G0Y"))
            return straight(line, 0);
        if (startswith(line, "X") || startswith(line, " X")) return bareX(line);
        if (startswith(line, "Y") || startswith(line, " Y")) return bareY(line);
        return true;
    }

private:
    // Valid only while the list holds a record; readgcode's first push_back guarantees that.
    const gdata& prev() const { return gd_.back(); }

    // Numbers of the given 1-based pieces.
    template <int N>
    static bool numbers(const std::string_view* pieces, int count, const int (&which)[N], float (&out)[N]) {
        for (int k = 0; k < N; ++k) {
            // Tested before indexing: pieces past count hold nothing from this line. On false, out
            // may be partly filled and must not be used.
            if (which[k] > count) return false;
            const std::optional<float> v = gcodenumber(pieces[which[k] - 1]);
            if (!v) return false;
            out[k] = *v;
        }
        return true;
    }

    // The same after splitting the line at `delims`.
    template <int N>
    static bool numbers(std::string_view line, const GcodeDelims& delims, const int (&which)[N], float (&out)[N]) {
        std::string_view pieces[5];
        const int count = gcodepieces(line, delims, pieces, 5);
        return numbers(pieces, count, which, out);
    }

    void add(std::uint8_t lx, float x, float y, float cx = 0, float cy = 0) { gd_.push_back(gdata{lx, x, y, cx, cy}); }

    // The axis not named keeps its previous value: "G1 Y5" after (3, 4) cuts to (3, 5). A line
    // naming neither, such as one that only sets a feed rate, adds no record and still succeeds.
    bool straight(std::string_view line, std::uint8_t lx) {
        const bool hx = has(line, 'X');
        const bool hy = has(line, 'Y');
        if (hx && hy) {
            float v[2];
            if (!numbers(line, kxyfz, {2, 3}, v)) return false;
            add(lx, v[0], v[1]);
        } else if (hx) {
            float v[1];
            if (!numbers(line, kxf, {2}, v)) return false;
            add(lx, v[0], prev().y);
        } else if (hy) {
            float v[1];
            if (!numbers(line, kyf, {2}, v)) return false;
            add(lx, prev().x, v[0]);
        }
        return true;
    }

    bool arc(std::string_view line, std::uint8_t lx) {
        if (has(line, 'R')) {
            // The radius form is cut as a straight line.
            float v[2];
            if (!numbers(line, kxyfr, {2, 3}, v)) return false;
            add(1, v[0], v[1]);
            return true;
        }
        std::string_view pieces[5];
        const int count = gcodepieces(line, kxyfij, pieces, 5);
        float x = 0, y = 0, i = 0, j = 0;
        // More than four pieces means both end coordinates are present. Otherwise three numbers
        // are needed, the first being whichever of X or Y the line names: "G2 X10 I5 J0" from (0,
        // 0) ends at (10, 0).
        if (count > 4) {
            float v[4];
            if (!numbers(pieces, count, {2, 3, 4, 5}, v)) return false;
            x = v[0], y = v[1], i = v[2], j = v[3];
        } else {
            float v[3];
            if (!numbers(pieces, count, {2, 3, 4}, v)) return false;
            if (has(line, 'X')) {
                x = v[0], y = prev().y;
            } else {
                x = prev().x, y = v[0];
            }
            i = v[1], j = v[2];
        }
        const float px = prev().x;
        const float py = prev().y;
        const float chord2 = (x - px) * (x - px) + (y - py) * (y - py);
        // The squared limit of 0.2 is a distance of about 0.45 mm. These become type 1, for which
        // the rasteriser ignores the centre fields, so the raw i and j stored there have no
        // effect. A true arc from (10, 0) with I-5 J0 gets the centre (5, 0).
        if (chord2 < kminarcchord2 || std::fabs(i) + std::fabs(j) > kmaxarcoffset)
            add(1, x, y, i, j);
        else
            add(lx, x, y, px + i, py + j);
        return true;
    }

    // A line without a G word repeats the last record's type if that was a move or straight cut,
    // so "X5" after a cut cuts again. After a type 2 or 3 record it is a move.
    std::uint8_t bareType() const { return prev().lx <= 1 ? prev().lx : 0; }

    // No G word comes first here, so coordinates are taken from piece 1 on, not from piece 2 as in
    // straight.
    bool bareX(std::string_view line) {
        const std::uint8_t lx = bareType();
        if (has(line, 'Y')) {
            float v[2];
            if (!numbers(line, kxyfz, {1, 2}, v)) return false;
            add(lx, v[0], v[1]);
        } else {
            float v[1];
            if (!numbers(line, kxf, {1}, v)) return false;
            add(lx, v[0], prev().y);
        }
        return true;
    }

    bool bareY(std::string_view line) {
        const std::uint8_t lx = bareType();
        float v[1];
        if (!numbers(line, kyf, {1}, v)) return false;
        add(lx, prev().x, v[0]);
        return true;
    }

    std::vector<gdata>& gd_;
};

}  // namespace

GcodeReadResult readgcode(std::string_view gstring) {
    GcodeReadResult result;
    constexpr std::string_view bom = "\xEF\xBB\xBF";
    // Removed before the empty test, so a text of nothing but the mark counts as blank.
    if (startswith(gstring, bom)) gstring.remove_prefix(bom.size());
    if (gstring.empty()) {
        result.failure = GcodeFailure::blanktext;
        return result;
    }

    std::vector<gdata>& gd = result.gd;
    // The starting position (0, 0), which prev() returns for the first line.
    gd.push_back(gdata{});
    LineReader reader(gd);
    int number = 0;
    std::size_t pos = 0;
    while (pos < gstring.size()) {
        std::size_t end = pos;
        while (end < gstring.size() && gstring[end] != '\n' && gstring[end] != '\r') ++end;
        // Skipped and blank lines count too, so the number reported matches the line in the text.
        ++number;
        if (!reader.read(gstring.substr(pos, end - pos))) {
            gd.clear();
            result.failure = GcodeFailure::badnumber;
            result.line = number;
            return result;
        }
        // A "\r\n" pair is stepped over as one ending; taken singly, it would add a blank line and
        // shift the reported numbers.
        if (end == gstring.size())
            pos = end;
        else if (gstring[end] == '\r' && end + 1 < gstring.size() && gstring[end + 1] == '\n')
            pos = end + 2;
        else
            pos = end + 1;
    }

    // Only the starting record is there, so no line produced a motion.
    if (gd.size() == 1) {
        gd.clear();
        result.failure = GcodeFailure::novalidlines;
        return result;
    }
    // Keeps the promise that the list ends with a laser-off move, here back to (0, 0).
    if (gd.back().lx != 0) gd.push_back(gdata{});
    return result;
}

}  // namespace orvex

/*
 * Runs gcodefiletext over a table of raw file contents. ASCII and UTF-8 text must come back byte
 * for byte, mark included, marked UTF-16 comes back narrowed, and content holding a NUL is
 * refused.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "gcode/gcode_file_text.h"

using namespace orvex;

namespace {

std::vector<std::uint8_t> bytes(std::initializer_list<int> b) {
    std::vector<std::uint8_t> v;
    for (int x : b) v.push_back(std::uint8_t(x));
    return v;
}

// A literal passed here ends at its first NUL, so the cases that contain one use the number list
// above.
std::vector<std::uint8_t> bytes(const std::string& s) { return {s.begin(), s.end()}; }

}  // namespace

TEST(GcodeFileText, TakesTextFilesAsTheyAreOrNarrowsUtf16AndRefusesBinaries) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> in;
        // An empty optional means refused, which differs from the empty string an empty file
        // gives.
        std::optional<std::string> out;
    };
    // The bytes 3D D8 00 DE are the surrogate pair D83D DE00, one character, so they yield a
    // single question mark.
    const Case cases[] = {
        {"ASCII with CRLF", bytes("G1 X1 Y2\r\nG0 X0 Y0\r\n"), "G1 X1 Y2\r\nG0 X0 Y0\r\n"},
        {"UTF-8 with its mark and a Chinese comment", bytes("\xEF\xBB\xBF(\xE8\xBE\xB9)\nG1 X1\n"),
         "\xEF\xBB\xBF(\xE8\xBE\xB9)\nG1 X1\n"},
        {"empty", {}, ""},
        {"UTF-16 little-endian", bytes({0xFF, 0xFE, 'G', 0, '1', 0, '\n', 0}), "G1\n"},
        {"UTF-16 big-endian", bytes({0xFE, 0xFF, 0, 'G', 0, '1', 0, '\n'}), "G1\n"},
        {"UTF-16 with a Chinese comment", bytes({0xFF, 0xFE, '(', 0, 0xB9, 0x8F, ')', 0}), "(?)"},
        {"UTF-16 with a character beyond the basic plane",
         bytes({0xFF, 0xFE, '(', 0, 0x3D, 0xD8, 0x00, 0xDE, ')', 0}), "(?)"},
        {"UTF-16 cut after half a character", bytes({0xFF, 0xFE, 'X', 0, '5'}), "X"},
        {"UTF-16 holding a NUL", bytes({0xFF, 0xFE, 'X', 0, 0, 0, '5', 0}), std::nullopt},
        {"a PNG signature", bytes({0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13}), std::nullopt},
        {"text with a NUL at its end", bytes({'G', '1', ' ', 'X', '1', 0}), std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(gcodefiletext(c.in), c.out) << c.what;
}

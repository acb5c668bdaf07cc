/*
 * Checks the CRC-32 with polynomial 0x04C11DB7, start value 0xFFFFFFFF and no final inversion,
 * through its one-shot, slice and running forms.
 */
#include <gtest/gtest.h>

#include <string>

#include "protocol/crc.h"

using orvex::crc;

namespace {
std::uint32_t crcOf(const std::string& s) {
    return crc::getcrc(reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
}
}  // namespace

TEST(Crc, MatchesThePublishedCheckValues) {
    EXPECT_EQ(crcOf("123456789"), 0x0376E6E7u);
    EXPECT_EQ(crcOf(""), 0xFFFFFFFFu);
    EXPECT_EQ(crcOf(std::string(1, '\0')), 0x4E08BFB4u);
}

TEST(Crc, TableEntryOneIsThePolynomial) { EXPECT_EQ(crc::crcTable[1], 0x04C11DB7u); }

TEST(Crc, SliceOverloadEqualsThePrefixOfTheSlice) {
    const std::string s = "xx123456789yy";
    const auto* p = reinterpret_cast<const std::uint8_t*>(s.data());
    // The arguments are offset and length: 2 skips "xx", and 9 stops before "yy".
    EXPECT_EQ(crc::getcrc(p, 2, 9), 0x0376E6E7u);
    EXPECT_EQ(crc::getcrc(p, 5, 0), 0xFFFFFFFFu);
}

TEST(Crc, RunningUpdateEqualsOneShot) {
    const std::string s = "123456789";
    const auto* p = reinterpret_cast<const std::uint8_t*>(s.data());
    // The first result is passed on unchanged as the next start value, so data can be fed in
    // pieces.
    EXPECT_EQ(crc::update(crc::update(0xFFFFFFFFu, p, 4), p + 4, 5), 0x0376E6E7u);
}

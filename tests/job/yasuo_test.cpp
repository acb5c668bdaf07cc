/*
 * Checks the block compressor and its decoder against each other and against two independent
 * helpers. Compressed blocks are decoded by jieya and by the strict stream reader, and the
 * encoder's bytes are compared with those of a plain reference encoder. Hand-built and damaged
 * streams then reach decoder paths that the encoder may not produce. One encoder object serves
 * many inputs, so state left over from a previous call would show up as a mismatch.
 */
#include "job/yasuo.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "block_data.h"
#include "job/jieya.h"
#include "literal_yasuo.h"
#include "stream_check.h"

namespace orvex {
namespace {

struct Input {
    std::string name;
    std::vector<std::uint8_t> bytes;
};

// Compressible inputs from 1000 to 65535 bytes.
std::vector<Input> compressible() {
    std::vector<Input> in;
    // 1000 is the shortest length the encoder accepts, as the refusal test shows with 999.
    for (std::size_t n : {1000u, 1001u, 4097u, 31000u, 65535u}) {
        in.push_back({"same byte " + std::to_string(n), std::vector<std::uint8_t>(n, 0x5A)});
        in.push_back({"repeats " + std::to_string(n), blockdata::repeats(n, std::uint32_t(n))});
    }
    for (std::size_t d : {200u, 999u, 6000u, 13107u}) {
        in.push_back({"photo block " + std::to_string(d), blockdata::fromlist(blockdata::photolist(d, 5), 0, d)});
        in.push_back({"line block " + std::to_string(d), blockdata::fromlist(blockdata::linelist(d, 6), 0, d)});
    }
    std::mt19937 rng(99);
    for (int k = 0; k < 6; ++k) {
        // The remainder is at most 64535, so the size stays within 1000 to 65535. The fixed seed
        // repeats the same sizes on each run.
        const std::size_t n = 1000 + rng() % 64536;
        in.push_back({"random-size repeats " + std::to_string(n), blockdata::repeats(n, rng())});
    }
    // Many equal three-byte prefixes: buckets overflow and counters wrap.
    std::vector<std::uint8_t> wrap;
    // One pass adds five bytes, so the prefix 1, 2, 3 occurs 12000 times. The two bytes after it
    // vary, which keeps the candidates from being equal throughout.
    for (int i = 0; wrap.size() < 60000; ++i) {
        wrap.insert(wrap.end(), {1, 2, 3});
        wrap.push_back(std::uint8_t(i * 7));
        wrap.push_back(std::uint8_t(i >> 3));
    }
    in.push_back({"bucket wrap", wrap});
    return in;
}

TEST(Yasuo, RoundTripRestoresTheInput) {
    YasuoEncoder enc;
    for (const Input& in : compressible()) {
        ASSERT_TRUE(enc.yasuo(in.bytes, in.bytes.size())) << in.name;
        EXPECT_LT(enc.smalllength(), in.bytes.size()) << in.name;
        // The size of the output buffer tells the decoder how many bytes to restore, so it has to
        // be set before the call.
        std::vector<std::uint8_t> back(in.bytes.size());
        const JieyaResult r = jieya(enc.output(), back);
        ASSERT_TRUE(r.ok) << in.name;
        // Consumed has to equal the compressed length, since a decoder stopping early or reading
        // on could still restore the right bytes.
        EXPECT_EQ(r.consumed, enc.smalllength()) << in.name;
        EXPECT_EQ(back, in.bytes) << in.name;
        const auto check = streamcheck::decode(enc.smallbuf(), enc.smalllength(), in.bytes.size());
        EXPECT_EQ(check.error, "") << in.name;
        EXPECT_EQ(check.bytes, in.bytes) << in.name;
    }
}

TEST(Yasuo, OutputEqualsTheLiteralEncoder) {
    YasuoEncoder enc;  // reused: nothing of one call may leak into the next
    std::vector<Input> all = compressible();
    all.push_back({"random", blockdata::randombytes(40000, 1)});
    for (const Input& in : all) {
        std::vector<std::uint8_t> expect;
        const std::size_t len = literal::yasuo(in.bytes, in.bytes.size(), expect);
        const bool ok = enc.yasuo(in.bytes, in.bytes.size());
        // The reference encoder reports a refusal as length 0, so both encoders have to refuse the
        // same inputs. A shared refusal leaves no output to compare.
        ASSERT_EQ(ok, len != 0) << in.name;
        if (!ok) continue;
        // The lengths have to agree before the comparison below, which reads as many bytes from
        // smallbuf as expect holds.
        ASSERT_EQ(enc.smalllength(), len) << in.name;
        EXPECT_TRUE(std::equal(expect.begin(), expect.end(), enc.smallbuf())) << in.name;
    }
}

// A match needs an offset of at least 3, so three literals come first. The token is 3 | 252 << 7 |
// 3 << 15 = 0x1FE03, stored as 03 FE 01 00. Its length is 252 + 3 = 255, although the field could
// express 258.
TEST(Yasuo, ThousandIdenticalBytesStartWithThreeLiteralsAndALongMatch) {
    YasuoEncoder enc;
    const std::vector<std::uint8_t> in(1000, 0x41);
    ASSERT_TRUE(enc.yasuo(in, in.size()));
    const std::uint8_t* s = enc.smallbuf();
    // The top byte is cast before the shift because it has bit 7 set, and shifting it as an int
    // would run into the sign bit.
    const std::uint32_t cw = std::uint32_t(s[0]) | s[1] << 8 | s[2] << 16 | std::uint32_t(s[3]) << 24;
    EXPECT_EQ(cw & 0xF, 0b1000u);  // literal, literal, literal, match
    EXPECT_EQ(cw >> 31, 1u);
    EXPECT_EQ(s[4], 0x41);
    EXPECT_EQ(s[5], 0x41);
    EXPECT_EQ(s[6], 0x41);
    const std::uint32_t tok = std::uint32_t(s[7]) | s[8] << 8 | s[9] << 16 | std::uint32_t(s[10]) << 24;
    EXPECT_EQ(tok & 0x7F, 3u);               // the 4-byte form
    EXPECT_EQ(((tok >> 7) & 255) + 3, 255u);  // length
    EXPECT_EQ(tok >> 15, 3u);                 // offset
}

// A refused call keeps the length of the last successful one, so callers have to test the return
// value and not the length.
TEST(Yasuo, RefusesShortMissingOrIncompressibleInput) {
    YasuoEncoder enc;
    const std::vector<std::uint8_t> ok(2000, 7);
    ASSERT_TRUE(enc.yasuo(ok, ok.size()));
    const std::size_t before = enc.smalllength();
    const std::vector<std::uint8_t> small(999, 7);
    EXPECT_FALSE(enc.yasuo(small, small.size()));
    EXPECT_FALSE(enc.yasuo(small, 0));
    EXPECT_FALSE(enc.yasuo(small, 1000));  // the source is shorter than asked
    EXPECT_EQ(enc.smalllength(), before);
    const auto noise = blockdata::randombytes(65535, 4);
    EXPECT_FALSE(enc.yasuo(noise, noise.size()));
    EXPECT_EQ(enc.smalllength(), before);
}

TEST(Yasuo, CodesOnlyTheRequestedPrefix) {
    YasuoEncoder enc;
    auto bytes = blockdata::repeats(5000, 8);
    const auto prefix = std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 3000);
    // The source is longer than the requested 3000 bytes; the remaining 2000 must not enter the
    // stream.
    ASSERT_TRUE(enc.yasuo(bytes, 3000));
    std::vector<std::uint8_t> back(3000);
    ASSERT_TRUE(jieya(enc.output(), back).ok);
    EXPECT_EQ(back, prefix);
}

// Hand-made stream with one item of every kind.
struct Token {
    // The token as it stands in the stream, low byte first; len and offset are what it has to
    // decode to.
    std::vector<std::uint8_t> bytes;
    std::size_t len, offset;
};

// Writes the low size bytes of value: (40 << 2) | 1 is 0xA1, and with size 2 it becomes A1 00.
Token token(std::uint32_t value, int size, std::size_t len, std::size_t offset) {
    Token t{{}, len, offset};
    for (int k = 0; k < size; ++k) t.bytes.push_back(std::uint8_t(value >> (8 * k)));
    return t;
}

TEST(Jieya, DecodesEveryTokenForm) {
    // The lowest two bits choose the form, and 3 is shared by the three-byte and four-byte forms.
    // The latter has its next five bits at zero. The offsets stay within the 64 literals that
    // precede the match.
    const Token tokens[] = {
        token(5 << 2, 1, 3, 5),
        token((40 << 2) | 1, 2, 3, 40),
        token(((18 - 3) << 2) | (7 << 6) | 2, 2, 18, 7),
        token(((33 - 2) << 2) | (50 << 7) | 3, 3, 33, 50),
        token(((4 - 2) << 2) | (61 << 7) | 3, 3, 4, 61),
        token(((200 - 3) << 7) | (60 << 15) | 3, 4, 200, 60),
    };
    for (const Token& t : tokens) {
        std::vector<std::uint8_t> plain;
        // 37 is odd, so the 64 values are all different and a copy from a wrong offset cannot give
        // the expected bytes.
        for (int i = 0; i < 64; ++i) plain.push_back(std::uint8_t(i * 37 + 1));
        // Two groups of 31 literals, then two literals and the match.
        std::vector<std::uint8_t> stream;
        auto word = [&](std::uint32_t bits) {
            for (int k = 0; k < 4; ++k) stream.push_back(std::uint8_t(bits >> (8 * k)));
        };
        for (std::size_t g = 0; g < 2; ++g) {
            word(0x80000000u);
            for (std::size_t k = 0; k < 31; ++k) stream.push_back(plain[31 * g + k]);
        }
        // Bits 0 and 1 are clear for the two literals, and bit 2 marks the third item as the
        // match.
        word(0x80000000u | (1u << 2));
        stream.push_back(plain[62]);
        stream.push_back(plain[63]);
        stream.insert(stream.end(), t.bytes.begin(), t.bytes.end());
        std::vector<std::uint8_t> expect(plain.begin(), plain.end());
        // The source index moves along with the growing vector, so length 200 at offset 60 repeats
        // the last 60 bytes.
        for (std::size_t j = 0; j < t.len; ++j) expect.push_back(expect[expect.size() - t.offset]);
        std::vector<std::uint8_t> out(expect.size());
        const JieyaResult r = jieya(stream, out);
        ASSERT_TRUE(r.ok) << t.len << "/" << t.offset;
        EXPECT_EQ(r.consumed, stream.size());
        EXPECT_EQ(out, expect) << t.len << "/" << t.offset;
    }
}

TEST(Jieya, RejectsMalformedStreams) {
    YasuoEncoder enc;
    const auto bytes = blockdata::repeats(20000, 3);
    ASSERT_TRUE(enc.yasuo(bytes, bytes.size()));
    const std::vector<std::uint8_t> good(enc.smallbuf(), enc.smallbuf() + enc.smalllength());
    std::vector<std::uint8_t> out(bytes.size());

    const std::vector<std::uint8_t> truncated(good.begin(), good.end() - 3);
    EXPECT_FALSE(jieya(truncated, out).ok);

    std::vector<std::uint8_t> nomarker = good;
    // The control word is stored low byte first, so its bit 31 is the top bit of the fourth byte.
    nomarker[3] &= 0x7F;
    EXPECT_FALSE(jieya(nomarker, out).ok);

    // A match reaching before the first byte: offset 9 after 2 literals.
    const std::vector<std::uint8_t> before = {0x04, 0, 0, 0x80, 'a', 'b', std::uint8_t(9 << 2)};
    // Two literals and a match of three fill five bytes exactly, which leaves the offset as the
    // reason for refusal.
    std::vector<std::uint8_t> five(5);
    EXPECT_FALSE(jieya(before, five).ok);

    // A match running past the end of the block.
    const std::vector<std::uint8_t> past = {0x04, 0, 0, 0x80, 'a', 'b', std::uint8_t(1 << 2)};
    std::vector<std::uint8_t> four(4);
    EXPECT_FALSE(jieya(past, four).ok);

    EXPECT_FALSE(jieya({}, out).ok);
}

TEST(Jieya, DamagedStreamsNeverReachOutsideTheirBuffers) {
    // The decoder also reads what a peer sent; damage must end in a refusal
    // or a block of the right size, never in a read or write out of bounds.
    YasuoEncoder enc;
    const auto bytes = blockdata::repeats(30000, 9);
    ASSERT_TRUE(enc.yasuo(bytes, bytes.size()));
    const std::vector<std::uint8_t> good(enc.smallbuf(), enc.smallbuf() + enc.smalllength());
    std::mt19937 rng(10);
    int refused = 0;
    for (int round = 0; round < 300; ++round) {
        std::vector<std::uint8_t> bad = good;
        // Between one and eight bytes are overwritten, depending on the round; the cut below then
        // removes up to 63 from the end.
        for (int k = 0; k < 1 + round % 8; ++k) bad[rng() % bad.size()] = std::uint8_t(rng());
        bad.resize(bad.size() - rng() % 64);
        std::vector<std::uint8_t> out(bytes.size());
        const JieyaResult r = jieya(bad, out);
        // Success is allowed as well, because a changed literal still decodes to a block of the
        // right size.
        if (!r.ok) ++refused;
        EXPECT_LE(r.consumed, bad.size());
    }
    // Guards the test itself: without a single refusal the damage would not have reached the
    // decoder's checks.
    EXPECT_GT(refused, 0);
}

}  // namespace
}  // namespace orvex

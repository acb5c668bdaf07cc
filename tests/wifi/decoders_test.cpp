/*
 * Checks the parsers that turn raw datagrams into machine descriptions and status reports, plus
 * the UTF-8 cleanup used for names. Test builders pack known values into a payload, frame() wraps
 * it, and the parser must give the same values back. Further cases shorten or falsify the data to
 * pin down the minimum lengths and how bad text is handled.
 */
#include <gtest/gtest.h>

#include "support/app_harness.h"
#include "wifi/machine_status.h"
#include "wire.h"

using namespace orvex;
using orvex::testing::Desc;
using orvex::testing::frame;

// The model is not part of Desc: the expected 7 comes from the top byte of the id 0x07000011. The
// other values differ from one another, so a wrong shift or mask shows up as a mismatch.
TEST(FindReplyDecoder, UnpacksEveryBitField) {
    Desc d;
    d.pcbversion = 9;
    d.version = 0x5A3;  // uses the three high bits in byte 13
    d.color = 31;
    d.zt = 5;
    d.netstate = 10;
    d.power = 2;
    d.dianya = 0x6F1;
    d.batv = 0x3A2;
    // The top bit is set here and in wendu, so a signed 8-bit or 16-bit field would turn them
    // negative and fail.
    d.dianliang = 0x85;
    d.wendu = 0x8190;
    d.xinhao = 77;
    d.safecodejm = 0xBEEF;
    d.name = "机器";
    const auto dg = frame(0x82, 0x07000011, 5, orvex::testing::findReplyPayload(d));
    const auto m = parseFindReply(dg.data(), dg.size());
    ASSERT_TRUE(m);
    EXPECT_EQ(m->model, 7);
    EXPECT_EQ(m->pcbversion, 9);
    EXPECT_EQ(m->version, 0x5A3);
    EXPECT_EQ(m->color, 31);
    EXPECT_EQ(m->status.zt, 5);
    EXPECT_EQ(m->status.netstate, 10);
    EXPECT_EQ(m->status.power, 2);
    EXPECT_EQ(m->status.dianya, 0x6F1);
    EXPECT_EQ(m->status.batv, 0x3A2);
    EXPECT_EQ(m->status.dianliang, 0x85);
    EXPECT_EQ(m->status.wendu, 0x8190);
    EXPECT_EQ(m->status.xinhao, 77);
    EXPECT_EQ(m->safecodejm, 0xBEEF);
    EXPECT_EQ(m->names, "机器");
}

// The fixed part of the payload is 14 bytes, the last being the name length. Thirteen bytes are
// refused, while fourteen zero bytes parse as a machine with an empty name.
TEST(FindReplyDecoder, RefusesADescriptionWithoutItsFixedPart) {
    const auto dg = frame(0x82, 0x01000011, 5, std::vector<std::uint8_t>(13, 0));
    EXPECT_FALSE(parseFindReply(dg.data(), dg.size()));
    const auto ok = frame(0x82, 0x01000011, 5, std::vector<std::uint8_t>(14, 0));
    ASSERT_TRUE(parseFindReply(ok.data(), ok.size()));
    EXPECT_EQ(parseFindReply(ok.data(), ok.size())->names, "");
}

// The length byte is only a claim, so the name must end where the datagram ends and nothing beyond
// the buffer may be read.
TEST(FindReplyDecoder, CutsANameThatRunsPastTheDatagram) {
    Desc d;
    d.name = "abcdef";
    auto payload = orvex::testing::findReplyPayload(d);
    payload[13] = 200;  // claims 200 bytes, carries 6
    const auto dg = frame(0x82, 0x01000011, 5, payload);
    EXPECT_EQ(parseFindReply(dg.data(), dg.size())->names, "abcdef");
}

TEST(NameText, ReplacesBytesThatAreNotUtf8) {
    struct Case {
        std::vector<std::uint8_t> in;
        std::string out;
    };
    // Each rejected byte becomes its own U+FFFD (EF BF BD), so a character cut after two bytes
    // gives two marks, and zero bytes are dropped. The literal before "a" is split because the hex
    // escape would otherwise swallow the letter as another digit.
    const Case cases[] = {
        {{'o', 'k'}, "ok"},
        {{0xE6, 0x9C, 0xBA}, "机"},
        {{0xFF, 'a'}, "\xEF\xBF\xBD" "a"},
        {{0xE6, 0x9C}, "\xEF\xBF\xBD\xEF\xBF\xBD"},      // cut in the middle of a character
        {{0xC0, 0xAF}, "\xEF\xBF\xBD\xEF\xBF\xBD"},      // overlong '/'
        {{0xED, 0xA0, 0x80}, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // a surrogate
        {{'a', 0, 'b'}, "ab"},
    };
    for (const auto& c : cases) EXPECT_EQ(sanitizeUtf8(c.in.data(), c.in.size()), c.out);
}

TEST(StatusReportDecoder, JoinsTheSplitClockAndSpeedFields) {
    orvex::testing::Report r;
    r.status.zt = 2;
    // Fifteen set bits beside a set flag, so either one leaking into the other would change a
    // result.
    r.ibfb = 0x7FFF;
    r.isdownsp = true;
    r.dktime = 0xABCDE;  // 20 bits
    r.speed = 0xFED;     // 12 bits
    r.sytime = 3725;
    const auto dg = frame(0xC3, 1, 2, orvex::testing::reportPayload(r));
    ASSERT_EQ(dg.size(), 27u);
    const auto s = parseStatusReport(dg.data(), dg.size());
    ASSERT_TRUE(s);
    EXPECT_EQ(s->status.zt, 2);
    EXPECT_EQ(s->ibfb, 0x7FFF);
    EXPECT_TRUE(s->isdownsp);
    EXPECT_EQ(s->dktime, 0xABCDE);
    EXPECT_EQ(s->speed, 0xFED);
    EXPECT_EQ(s->sytime, 3725);
    // One byte short of the 27-byte report must be refused rather than parsed in part.
    EXPECT_FALSE(parseStatusReport(dg.data(), 26));
}

// The settings record's codec: every field at its offset and width, low
// byte first, edge values round-tripped, the image and its checksums.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "machine/settings_record.h"
#include "protocol/bytes.h"
#include "protocol/crc.h"

using namespace orvex;

namespace {

using R = SettingsRecord;

// One row per single-byte field. The member pointer lets the same loop write the field in a record
// and compare it with the byte at its offset.
struct Byte8 {
    const char* name;
    std::size_t offset;
    std::uint8_t R::*member;
};
// As Byte8, for fields that take two bytes; offset is that of the low byte.
struct Byte16 {
    const char* name;
    std::size_t offset;
    std::uint16_t R::*member;
};
// Width is the room in bytes, not characters. A text may fill it completely, and then no zero
// follows it.
struct TextAt {
    const char* name;
    std::size_t offset;
    std::size_t width;
    std::string R::*member;
};

// Offsets and widths as the machine lays its record out.
const std::vector<Byte8> kBytes = {
    {"morennet", 182, &R::morennet},         {"needsf", 183, &R::needsf},
    {"direct", 184, &R::direct},             {"xskaidelay", 205, &R::xskaidelay},
    {"yskaidelay", 206, &R::yskaidelay},     {"guandelay", 207, &R::guandelay},
    {"previewA", 208, &R::previewA},         {"previewpwm", 209, &R::previewpwm},
    {"temprotect", 210, &R::temprotect},     {"temrestart", 211, &R::temrestart},
    {"batrecdv", 216, &R::batrecdv},         {"batcmv", 217, &R::batcmv},
    {"batlowdv", 218, &R::batlowdv},         {"batnodv", 219, &R::batnodv},
    {"btn01", 220, &R::btn01},               {"btn23", 221, &R::btn23},
    {"btn45", 222, &R::btn45},               {"need224", 223, &R::need224},
    {"previewmaxtime", 224, &R::previewmaxtime}, {"sdpreviewlx_djsspeed", 225, &R::sdpreviewlx_djsspeed},
    {"btsbtnlx_longtime", 226, &R::btsbtnlx_longtime}, {"wifiappower", 227, &R::wifiappower},
    {"fandk_cd", 228, &R::fandk_cd},         {"fanide", 229, &R::fanide},
    {"temfanstartDK", 230, &R::temfanstartDK}, {"temfanstopDK", 231, &R::temfanstopDK},
    {"temfanstartCD", 232, &R::temfanstartCD}, {"temfanstopCD", 233, &R::temfanstopCD},
    {"temfanstartIDE", 234, &R::temfanstartIDE}, {"temfanstopIDE", 235, &R::temfanstopIDE},
};
// Together the three tables cover bytes 0 to 235 without gap or overlap: texts up to 179, then 13
// words and 30 single bytes in the 56 bytes from 180. A new field needs a row here, or its offset
// goes untested. Ten of the words start at odd offsets, so the codec can't rely on aligned access.
const std::vector<Byte16> kWords = {
    {"safecodejm", 180, &R::safecodejm},       {"movespeedx", 185, &R::movespeedx},
    {"cutspeedx", 187, &R::cutspeedx},         {"golicspeedx", 189, &R::golicspeedx},
    {"previewspeedx", 191, &R::previewspeedx}, {"findspeedx", 193, &R::findspeedx},
    {"movespeedy", 195, &R::movespeedy},       {"cutspeedy", 197, &R::cutspeedy},
    {"golicspeedy", 199, &R::golicspeedy},     {"previewspeedy", 201, &R::previewspeedy},
    {"findspeedy", 203, &R::findspeedy},       {"shutdownpower", 212, &R::shutdownpower},
    {"shutdownbat", 214, &R::shutdownbat},
};
const std::vector<TextAt> kTexts = {
    {"name", 0, 20, &R::name}, {"sta1", 20, 30, &R::sta1}, {"sta1psk", 50, 30, &R::sta1psk},
    {"sta2", 80, 30, &R::sta2}, {"sta2psk", 110, 30, &R::sta2psk}, {"ap", 140, 20, &R::ap},
    {"bt", 160, 20, &R::bt},
};

}  // namespace

// A round trip alone would pass if encoder and decoder shared the same wrong offset, so the raw
// byte is checked too. The values sit at the ends of the range and on both sides of 0x80, where a
// signed byte would turn negative.
TEST(SettingsRecordCodec, EveryByteFieldSitsAtItsOffsetAndRoundTripsItsEdgeValues) {
    for (const Byte8& f : kBytes) {
        for (int v : {0, 1, 0x7F, 0x80, 0xFE, 0xFF}) {
            R r;
            r.*f.member = std::uint8_t(v);
            const SettingsBytes b = settingsToBytes(r);
            EXPECT_EQ(b[f.offset], v) << f.name;
            EXPECT_EQ(settingsFromBytes(b.data()), r) << f.name << " " << v;
            // Everything but one byte is zero here, so the decoder is tested without the encoder's
            // help. Only the one member is compared, since the rest then differs from a new
            // record, whose last four bytes are 0xFF.
            SettingsBytes only{};
            only[f.offset] = std::uint8_t(v);
            EXPECT_EQ(settingsFromBytes(only.data()).*f.member, v) << f.name;
        }
    }
}

TEST(SettingsRecordCodec, EveryWordIsLowByteFirstEvenAtOddOffsets) {
    for (const Byte16& f : kWords) {
        // 0x00FF and 0x0100 fill one byte each and 0x1234 has two different ones, so swapped bytes
        // show up: it must be stored as 0x34, then 0x12.
        for (int v : {0, 1, 0x00FF, 0x0100, 0x1234, 0x7FFF, 0x8000, 0xFFFF}) {
            R r;
            r.*f.member = std::uint16_t(v);
            const SettingsBytes b = settingsToBytes(r);
            EXPECT_EQ(b[f.offset], v & 0xFF) << f.name;
            EXPECT_EQ(b[f.offset + 1], v >> 8) << f.name;
            EXPECT_EQ(settingsFromBytes(b.data()), r) << f.name << " " << v;
        }
    }
}

TEST(SettingsRecordCodec, TextsAreZeroPaddedAndCutAtTheirWidthInBytes) {
    for (const TextAt& f : kTexts) {
        // At the full width there is no terminating zero, so the decoder has to stop at the width;
        // at one less, a single zero ends the text.
        for (std::size_t len : {std::size_t(0), std::size_t(1), f.width - 1, f.width}) {
            R r;
            r.*f.member = std::string(len, 'a');
            const SettingsBytes b = settingsToBytes(r);
            for (std::size_t i = 0; i < f.width; ++i) EXPECT_EQ(b[f.offset + i], i < len ? 'a' : 0) << f.name;
            EXPECT_EQ(settingsFromBytes(b.data()), r) << f.name << " " << len;
        }
        R r;
        r.*f.member = std::string(f.width + 5, 'z');
        const SettingsBytes b = settingsToBytes(r);
        EXPECT_EQ(settingsFromBytes(b.data()).*f.member, std::string(f.width, 'z')) << f.name;
        // The field behind must still begin with zero, as its text is empty. bt is left out
        // because it ends at 180, where the words begin.
        if (f.offset + f.width < 180) {
            EXPECT_EQ(b[f.offset + f.width], 0) << f.name << " spills into its neighbour";
        }
    }
}

TEST(SettingsRecordCodec, AMultiByteCharacterAtTheWidthIsCut) {
    R r;
    // That makes 22 bytes for a field of 20, so only the first byte of the character fits, at
    // index 19. The decoded name then ends in an incomplete UTF-8 sequence, which whoever displays
    // it has to cope with.
    r.name = std::string(19, 'x') + "\xE4\xB8\xAD";  // 19 bytes and a three-byte character
    const SettingsBytes b = settingsToBytes(r);
    EXPECT_EQ(b[19], 0xE4);
    EXPECT_EQ(b[20], 0) << "the first network name starts clean";
    EXPECT_EQ(settingsFromBytes(b.data()).name, std::string(19, 'x') + "\xE4");
}

TEST(SettingsRecordCodec, AnyRecordOfZeroPaddedTextsRoundTripsByteForByte) {
    SettingsBytes b{};
    // The factor 37 is odd, so these 60 bytes all differ and any two that changed places would be
    // noticed. The run includes the reserved bytes 236 to 239, which must come back as read and
    // not be reset to 0xFF.
    for (std::size_t i = 180; i < b.size(); ++i) b[i] = std::uint8_t(i * 37 + 11);
    const char* names = "Q1 workshop";
    // The rest of the name field stays zero. Bytes after the first zero of a text would be lost in
    // decoding, and the comparison would fail.
    std::memcpy(b.data(), names, std::strlen(names));
    EXPECT_EQ(settingsToBytes(settingsFromBytes(b.data())), b);
}

TEST(SettingsRecordCodec, TheReservedTailIsAllOnesInANewRecord) {
    const SettingsBytes b = settingsToBytes(R{});
    for (std::size_t i = 236; i < 240; ++i) EXPECT_EQ(b[i], 0xFF);
}

// The image starts with the id, the record's checksum and the second checksum, four bytes each,
// and the record follows at byte 12. The caller passes the first checksum, so a test decides
// whether it fits the record.
class SettingsImageRead : public ::testing::Test {
protected:
    R record() {
        R r;
        r.name = "Bench";
        r.movespeedx = 3000;
        return r;
    }
    std::array<std::uint8_t, settingsimagelen> image(std::uint32_t crcram) {
        const SettingsBytes b = settingsToBytes(record());
        return writeSettingsImage(0x01ABCDEF, crcram, 0x11223344, b);
    }
};

TEST_F(SettingsImageRead, AGoodImageGivesItsIdChecksumsAndRecord) {
    const SettingsBytes b = settingsToBytes(record());
    const auto img = image(settingsCrc(b));
    EXPECT_EQ(rd32(img.data()), 0x01ABCDEFu);
    EXPECT_EQ(rd32(img.data() + 8), 0x11223344u);
    const auto got = readSettingsImage(img.data(), img.size());
    // Has to be an ASSERT, because the lines below dereference got.
    ASSERT_TRUE(got);
    // The model is taken from the id: 0x01ABCDEF gives 1, the value of its highest byte.
    EXPECT_EQ(got->model(), 1);
    EXPECT_EQ(got->crcsd, 0x11223344u);
    EXPECT_EQ(got->record, record());
}

TEST_F(SettingsImageRead, AnImageWhoseRecordFailsItsChecksumIsRefusedWithAReason) {
    const SettingsBytes b = settingsToBytes(record());
    auto img = image(settingsCrc(b));
    // Flips one bit in the high byte of golicspeedx after the checksum was worked out, so the
    // stored checksum no longer fits. A CRC detects every single-bit change.
    img[12 + 190] ^= 0x01;
    ImageRefusal why;
    EXPECT_FALSE(readSettingsImage(img.data(), img.size(), &why));
    EXPECT_NE(why.why.en.find("checksum"), std::string::npos);
    EXPECT_FALSE(why.why.cn.empty());
}

TEST_F(SettingsImageRead, AShortImageIsRefusedEvenWithAMatchingChecksum) {
    const SettingsBytes b = settingsToBytes(record());
    const auto img = image(settingsCrc(b));
    ImageRefusal why;
    // The buffer itself is whole and its checksum fits; only the length passed is too small. The
    // reason must therefore name the length, which has to be tested before the record is read.
    EXPECT_FALSE(readSettingsImage(img.data(), 251, &why));
    EXPECT_NE(why.why.en.find("incomplete"), std::string::npos);
}

TEST(SetsettingRequest, CarriesSubCommandIdChecksumAndRecord) {
    R r;
    r.name = "N";
    const SettingsBytes b = settingsToBytes(r);
    const auto p = setsettingPayload(1, 0x05000042, b);
    // The payload is 1 + 4 + 4 + 240 = 249 bytes, and 11 more make 260.
    EXPECT_EQ(p.size() + 11, 260u);
    EXPECT_EQ(p[0], 1);
    EXPECT_EQ(rd32(p.data() + 1), 0x05000042u);
    // Calls the CRC routine directly over all 240 bytes, so an error inside settingsCrc can't hide
    // on both sides.
    EXPECT_EQ(rd32(p.data() + 5), crc::getcrc(b.data(), 240));
    EXPECT_EQ(std::memcmp(p.data() + 9, b.data(), 240), 0);
}

TEST(SetsettingRequest, TheBluetoothPartsCarryTheTailFirstThenIdChecksumAndHead) {
    SettingsBytes b{};
    // Each byte holds its own index, and 240 values fit in a byte without repeating, so any byte
    // in a part tells where it came from. Part 0 carries 120 to 239; part 1 has eight bytes of id
    // and checksum, then 0 to 119.
    for (std::size_t i = 0; i < b.size(); ++i) b[i] = std::uint8_t(i);
    const BleSettingParts parts = bleSettingParts(0x0A000001, b);
    EXPECT_EQ(parts.part0[0], 120);
    EXPECT_EQ(parts.part0[119], 239);
    EXPECT_EQ(rd32(parts.part1.data()), 0x0A000001u);
    EXPECT_EQ(rd32(parts.part1.data() + 4), settingsCrc(b));
    EXPECT_EQ(parts.part1[8], 0);
    EXPECT_EQ(parts.part1[127], 119);
}

/*
 * Checks the bytes of the headers sent ahead of a job. The online header carries a packet count
 * and machine values; the offline one has a short form and a form with a table of the image's
 * blocks. Fields are read back at fixed offsets with small little-endian readers, and the checksum
 * is compared with a separate bitwise calculation. The image here is filled in by hand, since the
 * headers need only its sizes and checksums.
 */
#include "job/job_header.h"

#include <gtest/gtest.h>

#include <vector>

#include "protocol/o.h"

namespace orvex {
namespace {

// The checksum written out bit by bit, apart from the table-driven one.
std::uint32_t mpeg2crc(const std::uint8_t* p, std::size_t n) {
    std::uint32_t r = 0xFFFFFFFF;
    for (std::size_t i = 0; i < n; ++i) {
        // Each byte enters at the top and is shifted out highest bit first, with no bit reversal
        // and no final inversion.
        r ^= std::uint32_t(p[i]) << 24;
        for (int b = 0; b < 8; ++b) r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
    }
    return r;
}

// Multi-byte fields are stored low byte first, so 0x1234 lies in the header as 34 12.
int u16(const std::vector<std::uint8_t>& h, std::size_t at) { return h[at] | h[at + 1] << 8; }
std::uint32_t u24(const std::vector<std::uint8_t>& h, std::size_t at) {
    return std::uint32_t(h[at] | h[at + 1] << 8 | h[at + 2] << 16);
}
std::uint32_t u32(const std::vector<std::uint8_t>& h, std::size_t at) {
    return u24(h, at) | std::uint32_t(h[at + 3]) << 24;
}

const MachineValues values{640, 320, 80, 55, 0, 0};

// Unequal values in each table make a swapped column or block visible. A smallsize of 0 stands for
// a block stored plain.
JobImage threeblocks() {
    JobImage img;
    img.blockcount = 3;
    img.allsmalllength4k = 0x012345;
    img.bigpsize = {13107, 13107, 7};
    img.smallsize = {20001, 0, 0};
    img.smallcrc = {0xDEADBEEF, 0x01020304, 0xA5A5A5A5};
    return img;
}

TEST(OnlineHeader, CarriesCountsMiddleAndMachineValuesAtTheirOffsets) {
    const auto a = onlineheader(0x0A0B0C, 0x1234, 510, 495, values);
    const std::vector<std::uint8_t> h(a.begin(), a.end());
    ASSERT_EQ(h.size(), 17u);
    EXPECT_EQ(u24(h, 0), 0x0A0B0Cu);
    EXPECT_EQ(u16(h, 3), 0x1234);
    EXPECT_EQ(u16(h, 5), 510);
    EXPECT_EQ(u16(h, 7), 495);
    EXPECT_EQ(u16(h, 9), 640);
    EXPECT_EQ(u16(h, 11), 320);
    EXPECT_EQ(h[13], 80);  // dkA
    EXPECT_EQ(h[14], 0);   // dkpwm
    EXPECT_EQ(h[15], 55);  // cutA
    EXPECT_EQ(h[16], 0);   // cutpwm
}

// 70 points at 34 per packet need 3 packets, as two hold only 68. The count is not limited here:
// 65536 comes back as it is, although the header's 16-bit field ends at maxpacketcount, so a
// caller must compare before sending.
TEST(OnlineHeader, PacketsAreTheEntriesPerPacketRoundedUp) {
    struct Case {
        std::size_t entries;
        int per;
        std::int64_t packets;
    } cases[] = {
        {0, wifipacketpoints, 0},        {1, wifipacketpoints, 1},      {200, wifipacketpoints, 1},
        {401, wifipacketpoints, 3},      {401, blepacketpoints, 12},    {70, blepacketpoints, 3},
        {13107000, wifipacketpoints, 65535}, {13107001, wifipacketpoints, 65536},
        {2228190, blepacketpoints, 65535},   {2228191, blepacketpoints, 65536},
    };
    for (const Case& c : cases)
        EXPECT_EQ(packetcountfor(c.entries, c.per), c.packets) << c.entries << " / " << c.per;
    EXPECT_EQ(maxpacketcount, 65535);
}

TEST(OfflineHeader, ShortFormIsTheModeAndThePreviewMode) {
    const auto h = offlineshortheader(o::mode_psd, 9);
    EXPECT_EQ(h[0], 4);
    EXPECT_EQ(h[1], 9);
}

// The table is three arrays one after another, not one record per block: 2 bytes each for the
// stored sizes, 2 for the point counts and 4 for the checksums. With three blocks they start at
// 33, 39 and 45, and the header has 33 + 24 = 57 bytes.
TEST(OfflineHeader, BlockTableFormLaysOutTheBoxValuesAndTable) {
    const JobImage img = threeblocks();
    const JobPlacement place{3, 4, 1018, 1001, 511, 503};
    const auto h = offlineheader(o::mode_dsd_dk, 26222, img, place, values);
    ASSERT_EQ(h.size(), 33u + 8 * 3);
    EXPECT_EQ(h[0], 1);
    EXPECT_EQ(h[5], 3);
    EXPECT_EQ(u24(h, 6), 26222u);
    EXPECT_EQ(u24(h, 9), 0x012345u);
    const int box[] = {3, 4, 1018, 1001, 511, 503};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(u16(h, 12 + 2 * std::size_t(i)), box[i]) << "field " << i;
    EXPECT_EQ(u16(h, 24), 640);
    EXPECT_EQ(u16(h, 26), 320);
    EXPECT_EQ((std::vector<std::uint8_t>(h.begin() + 28, h.begin() + 33)), (std::vector<std::uint8_t>{80, 0, 55, 0, 0}));
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(u16(h, 33 + 2 * i), img.smallsize[i]) << "block " << i;
        EXPECT_EQ(u16(h, 39 + 2 * i), img.bigpsize[i]) << "block " << i;
        EXPECT_EQ(u32(h, 45 + 4 * i), img.smallcrc[i]) << "block " << i;
    }
}

// The checksum sits in bytes 1 to 4 and covers byte 5 to the end, so the mode in byte 0 can change
// without a new checksum.
TEST(OfflineHeader, ChecksumCoversEverythingAfterItselfAndNothingBefore) {
    const JobImage img = threeblocks();
    const JobPlacement place{0, 0, 99, 99, 50, 50};
    const auto h = offlineheader(o::mode_ram_dk, 100, img, place, values);
    EXPECT_EQ(u32(h, 1), mpeg2crc(h.data() + 5, h.size() - 5));

    // The mode lies outside the checksum; the last table byte inside it.
    const auto other = offlineheader(o::mode_dsd, 100, img, place, values);
    EXPECT_EQ(u32(other, 1), u32(h, 1));
    JobImage changed = img;
    // This flips a bit in the highest byte of the last block's checksum, which is the very last
    // byte of the header.
    changed.smallcrc[2] ^= 0x01000000;
    const auto last = offlineheader(o::mode_ram_dk, 100, changed, place, values);
    EXPECT_NE(u32(last, 1), u32(h, 1));
    EXPECT_EQ(u32(last, 1), mpeg2crc(last.data() + 5, last.size() - 5));
}

// Mode 0 needs both a single block and at most 24576 bytes. 24580 is the next padded length above
// that, and two blocks give mode 1 even at 1000 bytes.
TEST(OfflineHeader, AutomaticModeTakesMemoryOnlyForOneBlockThatFitsIt) {
    struct Case {
        int blocks;
        int length;
        std::uint8_t mode;
    } cases[] = {{1, 24576, 0}, {1, 4, 0}, {1, 24580, 1}, {2, 1000, 1}, {2, 24576, 1}};
    for (const Case& c : cases) {
        JobImage img;
        img.blockcount = c.blocks;
        img.allsmalllength4k = c.length;
        EXPECT_EQ(autolxmode(img), c.mode) << c.blocks << " blocks, " << c.length << " bytes";
    }
}

}  // namespace
}  // namespace orvex

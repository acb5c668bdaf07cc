/*
 * Checks how cotabuf loads a firmware file into the job image's buffer for an upgrade. The buffer
 * is shared with the engraving job, so a successful load sets otabufok and clears lxbufisok, while
 * a refused file must leave the job untouched. The tests cover padding and checksum, each refusal,
 * and loading again under the same name.
 */
#include "job/cotabuf.h"

#include <gtest/gtest.h>

#include "protocol/crc.h"

namespace orvex {
namespace {

// The default first byte is the one cotabuf accepts as a header; n must be at least 1 because f[0]
// is written.
std::vector<std::uint8_t> firmware(std::size_t n, std::uint8_t first = 0xE9) {
    std::vector<std::uint8_t> f(n);
    for (std::size_t i = 0; i < n; ++i) f[i] = std::uint8_t(i * 31 + 7);
    f[0] = first;
    return f;
}

// 100001 bytes are padded to the next multiple of 4, 100004, and the checksum covers the three FF
// bytes too.
TEST(Cotabuf, PadsTheImageWithFFAndChecksumsThePaddedLength) {
    JobImage img;
    img.lxbufisok = true;
    const auto f = firmware(100001);
    ASSERT_EQ(cotabuf(img, 1, 1, f, "fw.bin"), CotaStatus::ok);
    EXPECT_EQ(img.allsmalllength4k, 100004);
    ASSERT_EQ(img.allsmallbuf.size(), 100004u);
    EXPECT_TRUE(std::equal(f.begin(), f.end(), img.allsmallbuf.begin()));
    EXPECT_EQ(img.allsmallbuf[100001], 0xFF);
    EXPECT_EQ(img.allsmallbuf[100002], 0xFF);
    EXPECT_EQ(img.allsmallbuf[100003], 0xFF);
    EXPECT_EQ(img.crcota, crc::getcrc(img.allsmallbuf.data(), 100004));
    EXPECT_TRUE(img.otabufok);
    EXPECT_FALSE(img.lxbufisok);  // the job image is gone
    EXPECT_EQ(img.otafilename, "fw.bin");
}

TEST(Cotabuf, RefusesOtherMachinesAndBadFiles) {
    struct Case {
        const char* name;
        std::uint8_t model, board;
        std::vector<std::uint8_t> file;
        CotaStatus want;
    };
    // Each case breaks one condition. 100000 bytes is still too small, while 100001 passes in the
    // test above. 0xFFFFFD bytes would pad to 0x1000000, which no longer fits 24 bits.
    const Case cases[] = {
        {"model 2", 2, 1, firmware(200000), CotaStatus::wrongmachine},
        {"board 2", 1, 2, firmware(200000), CotaStatus::wrongmachine},
        {"empty", 1, 1, {}, CotaStatus::nofile},
        {"100000 bytes", 1, 1, firmware(100000), CotaStatus::toosmall},
        {"first byte", 1, 1, firmware(200000, 0xEA), CotaStatus::badheader},
        {"beyond 24-bit length", 1, 1, firmware(0xFFFFFD), CotaStatus::toolarge},
    };
    for (const Case& c : cases) {
        JobImage img;
        img.lxbufisok = true;
        img.allsmallbuf = {1, 2, 3, 4};
        img.allsmalllength4k = 4;
        EXPECT_EQ(cotabuf(img, c.model, c.board, c.file, "f"), c.want) << c.name;
        EXPECT_FALSE(img.otabufok) << c.name;
        EXPECT_TRUE(img.lxbufisok) << c.name;  // a refused file leaves the job image alone
        EXPECT_EQ(img.allsmalllength4k, 4) << c.name;
    }
    EXPECT_STREQ(otaloadfailtext.en, "Failed to load the upgrade file, unable to upgrade");
}

// The name alone must not decide whether the file is read again: one changed byte has to reach
// both buffer and checksum.
TEST(Cotabuf, ReloadsAChangedFileOfTheSameName) {
    JobImage img;
    auto f = firmware(150000);
    ASSERT_EQ(cotabuf(img, 1, 1, f, "fw.bin"), CotaStatus::ok);
    const std::uint32_t first = img.crcota;
    ASSERT_EQ(cotabuf(img, 1, 1, f, "fw.bin"), CotaStatus::ok);
    EXPECT_EQ(img.crcota, first);
    f[1000] ^= 0x55;
    ASSERT_EQ(cotabuf(img, 1, 1, f, "fw.bin"), CotaStatus::ok);
    EXPECT_NE(img.crcota, first);
    EXPECT_EQ(img.allsmallbuf[1000], f[1000]);
}

}  // namespace
}  // namespace orvex

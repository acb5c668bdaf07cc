/*
 * Checks how clxbuf packs a point list into the image for offline engraving. The list is cut into
 * blocks of at most 13107 points, each stored coded or plain, padded to a multiple of 4 and given
 * a checksum. Most tests build an image and pass it to expectimagematches, which decodes it
 * independently and compares each point with the list. The others aim at the limits on coded block
 * size, total size and block count, and at the flag that keeps a finished image.
 */
#include "job/job_image.h"

#include <gtest/gtest.h>

#include <random>

#include "block_data.h"
#include "protocol/crc.h"
#include "stream_check.h"

namespace orvex {
namespace {

// Reads the image back block by block with the test's own decoder and checks
// it against the list: layout, checksums, sizes and every point.
void expectimagematches(const JobImage& img, const PointList& list) {
    // A failed ASSERT leaves only this helper, so the calling test carries on after it.
    ASSERT_TRUE(img.lxbufisok);
    ASSERT_GE(img.blockcount, 1);
    ASSERT_LE(img.blockcount, maxblockcount);
    EXPECT_EQ(img.allpointcount, int(list.size()));
    std::size_t offset = 0, entry = 0;
    for (int i = 0; i < img.blockcount; ++i) {
        const std::size_t d = std::size_t(img.bigpsize[std::size_t(i)]);
        const std::size_t coded = std::size_t(img.smallsize[std::size_t(i)]);
        // A size of 0 marks a plain block, which takes 5 bytes a point.
        const std::size_t stored = coded ? coded : 5 * d;
        ASSERT_GE(d, 1u);
        ASSERT_LE(d, std::size_t(defaulpoint));
        ASSERT_LE(offset + stored, std::size_t(img.allsmalllength4k));
        EXPECT_EQ(offset % 4, 0u);
        EXPECT_EQ(int(offset), img.blockoffset(i));
        const std::uint8_t* p = img.allsmallbuf.data() + offset;
        // The checksum covers the stored bytes without the padding that follows them.
        EXPECT_EQ(img.smallcrc[std::size_t(i)], crc::getcrc(p, stored)) << "block " << i;
        std::vector<std::uint8_t> plain;
        if (coded) {
            // The limit applies to the padded length, not to the coded bytes alone.
            EXPECT_LE((coded + 3) / 4 * 4, std::size_t(maxsmalllength)) << "block " << i;
            EXPECT_LT(coded, 5 * d);
            auto dec = streamcheck::decode(p, coded, 5 * d);
            ASSERT_EQ(dec.error, "") << "block " << i;
            plain = std::move(dec.bytes);
        } else {
            plain.assign(p, p + stored);
        }
        // A plain block holds the x values, then the y values, then the types. With d = 3, x takes
        // bytes 0 to 5, y bytes 6 to 11 and the types bytes 12 to 14.
        for (std::size_t k = 0; k < d; ++k, ++entry) {
            const int x = plain[2 * k] | plain[2 * k + 1] << 8;
            const int y = plain[2 * d + 2 * k] | plain[2 * d + 2 * k + 1] << 8;
            // Coordinates keep only their low 16 bits: 70000 is stored as 4464 and -3 as 65533.
            ASSERT_EQ(x, list.listx[entry] & 0xFFFF) << "block " << i << " point " << k;
            ASSERT_EQ(y, list.listy[entry] & 0xFFFF) << "block " << i << " point " << k;
            ASSERT_EQ(plain[4 * d + k], list.lists[entry]) << "block " << i << " point " << k;
        }
        offset += (stored + 3) / 4 * 4;
    }
    // The totals catch points missing at the end and bytes that belong to no block.
    EXPECT_EQ(entry, list.size());
    EXPECT_EQ(offset, std::size_t(img.allsmalllength4k));
}

// Points whose blocks do not shrink.
PointList noise(std::size_t n, std::uint32_t seed) {
    std::mt19937 rng(seed);
    PointList l;
    for (std::size_t i = 0; i < n; ++i) {
        // One draw a statement: argument order differs between compilers.
        const auto x = std::int32_t(rng() & 0xFFFF);
        const auto y = std::int32_t(rng() & 0xFFFF);
        l.push(x, y, std::uint8_t(rng()));
    }
    return l;
}

PointList joined(const PointList& a, const PointList& b) {
    PointList l = a;
    for (std::size_t i = 0; i < b.size(); ++i) l.push(b.listx[i], b.listy[i], b.lists[i]);
    return l;
}

TEST(JobImage, WholeImageDecodesToThePointList) {
    struct Case {
        const char* name;
        PointList list;
    };
    const Case cases[] = {
        {"one point", blockdata::photolist(1, 1)},
        {"one full block", blockdata::photolist(13107, 2)},
        {"photo", blockdata::photolist(120000, 3)},
        {"line art", blockdata::linelist(70000, 4)},
        {"plain and coded blocks", joined(noise(20000, 5), blockdata::linelist(30000, 6))},
        {"coordinates beyond 16 bits", [] {
             PointList l = blockdata::linelist(3000, 7);
             l.listx[5] = 70000;
             l.listy[9] = -3;
             return l;
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JobImage img;
        const ClxResult r = clxbuf(c.list, img);
        ASSERT_TRUE(r.ok);
        EXPECT_FALSE(r.message);
        expectimagematches(img, c.list);
    }
}

// One point over the block size must open a second block, not enlarge the first.
TEST(JobImage, A13108PointListMakesAFullBlockAndOne) {
    const PointList list = blockdata::photolist(13108, 9);
    JobImage img;
    ASSERT_TRUE(clxbuf(list, img).ok);
    ASSERT_EQ(img.blockcount, 2);
    EXPECT_EQ(img.bigpsize[0], 13107);
    EXPECT_EQ(img.bigpsize[1], 1);
    EXPECT_EQ(img.smallsize[1], 0);  // 5 bytes are never coded
    expectimagematches(img, list);
}

// 199 * 5 = 995 bytes, padded to 996. The text cuts 996 / 1024 = 0.97 down to 0.9 instead of
// rounding.
TEST(JobImage, A199PointBlockIsStoredPlainAndPadded) {
    const PointList list = blockdata::linelist(199, 10);
    JobImage img;
    const ClxResult r = clxbuf(list, img);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(img.blockcount, 1);
    EXPECT_EQ(img.smallsize[0], 0);
    EXPECT_EQ(img.storedlength(0), 995);
    EXPECT_EQ(img.allsmalllength4k, 996);
    EXPECT_EQ(r.pointstext, "199  0.9K");
    expectimagematches(img, list);
}

// A list whose first full block codes to exactly `target` bytes: random
// points (k of them, plus e random types) in front of an orderly rest.
PointList blockcodingto(std::size_t target) {
    auto make = [](int k, int e) {
        std::mt19937 rng(77);
        PointList l;
        // Twice the block size keeps the first block full and leaves points behind it for when
        // that block is cut shorter.
        for (int i = 0; i < 2 * defaulpoint; ++i) {
            const bool wild = i < k;
            // One draw a statement: argument order differs between compilers.
            const auto type = std::uint8_t(wild || i < k + e ? 4 + rng() % 61 : 64);
            const std::int32_t x = wild ? std::int32_t(rng() & 0xFFFF) : i % 1000;
            l.push(x, i / 1000, type);
        }
        return l;
    };
    YasuoEncoder enc;
    std::vector<std::uint8_t> block(5 * defaulpoint);
    // A block the encoder declines counts with its plain size, so the search still sees it as too
    // long.
    auto coded = [&](const PointList& l) {
        plainblock(l, 0, defaulpoint, block.data());
        return enc.yasuo(block, block.size()) ? enc.smalllength() : block.size();
    };
    // Halving keeps lo at a k whose block codes below the target, provided that k = 0 does, and
    // ends when lo and hi are neighbours.
    int lo = 0, hi = defaulpoint;  // coded length grows with k
    while (hi - lo > 1) {
        const int mid = (lo + hi) / 2;
        (coded(make(mid, 0)) < target ? lo : hi) = mid;
    }
    // One more random point adds several bits and the growth is not perfectly even, so the exact
    // length may be skipped. Nearby k are tried, each with 0 to 11 extra random types as a finer
    // step.
    for (int k = std::max(0, lo - 8); k <= lo + 8; ++k)
        for (int e = 0; e < 12; ++e) {
            PointList l = make(k, e);
            if (coded(l) == target) return l;
        }
    // An empty list means that no combination hit the target; the callers assert against it.
    return {};
}

// 24577 bytes pad to 24580, just over the limit of 24576, so the block is built again with fewer
// points in proportion to the excess.
TEST(JobImage, ABlockCodingTo24577BytesIsRedoneSmaller) {
    const PointList list = blockcodingto(24577);
    ASSERT_FALSE(list.empty()) << "no list found whose block codes to 24577 bytes";
    JobImage img;
    ASSERT_TRUE(clxbuf(list, img).ok);
    // 13107 / 24580 * 24576 = 13104.87 -> 13104, less 50.
    EXPECT_EQ(img.bigpsize[0], 13054);
    EXPECT_LE(img.smallsize[0], maxsmalllength);
    expectimagematches(img, list);
}

TEST(JobImage, ABlockCodingTo24576BytesIsKept) {
    const PointList list = blockcodingto(24573);  // 24576 after padding
    ASSERT_FALSE(list.empty());
    JobImage img;
    ASSERT_TRUE(clxbuf(list, img).ok);
    EXPECT_EQ(img.bigpsize[0], defaulpoint);
    EXPECT_EQ(img.smallsize[0], 24573);
}

// A full plain block is 13107 * 5 = 65535 bytes, padded to 65536, and 27 of them make 1769472
// bytes or 1728K. The extra point would add a block of 8 bytes.
TEST(JobImage, RefusesAnImageOverTheSizeLimit) {
    // 27 plain blocks of 65536 bytes are exactly the limit; one point more is over.
    JobImage img;
    const PointList atlimit = noise(27 * 13107, 12);
    ClxResult r = clxbuf(atlimit, img);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(img.allsmalllength4k, maxalllength);
    EXPECT_EQ(r.pointstext, "353k  1728K");

    JobImage over;
    r = clxbuf(noise(27 * 13107 + 1, 12), over);
    EXPECT_FALSE(r.ok);
    ASSERT_TRUE(r.message);
    EXPECT_STREQ(r.message->cn, "文件太大，请使用在线在线雕刻");
    EXPECT_STREQ(r.message->en, "The file is too large, please use online engraving");
    EXPECT_FALSE(over.lxbufisok);
}

TEST(JobImage, RefusesAJobNeedingMoreThan128Blocks) {
    // Well-compressible points: the size limit never fires, the block table
    // would overflow instead.
    PointList list;
    // 128 full blocks are 1677696 points; the one pushed later needs block 129.
    for (int i = 0; i < 128 * defaulpoint; ++i) list.push(i % 800, (i / 800) % 800, 64);
    JobImage img;
    ClxResult r = clxbuf(list, img);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(img.blockcount, 128);

    list.push(1, 1, 64);
    JobImage more;
    r = clxbuf(list, more);
    EXPECT_FALSE(r.ok);
    ASSERT_TRUE(r.message);
    EXPECT_STREQ(r.message->en, "The file is too large, please use online engraving");
    EXPECT_FALSE(more.lxbufisok);
    // A refused job must not leave a block count that a header could be built from.
    EXPECT_EQ(more.blockcount, 0);
}

// While lxbufisok is set, clxbuf ignores the list it is given and returns no point text. Whoever
// changes the points must clear the flag first, or the old image stays.
TEST(JobImage, AValidImageIsKeptAndTheFirmwareFlagCleared) {
    JobImage img;
    const PointList list = blockdata::linelist(5000, 13);
    ASSERT_TRUE(clxbuf(list, img).ok);
    const auto before = img.allsmallbuf;
    img.otabufok = true;
    const ClxResult r = clxbuf(blockdata::linelist(9000, 14), img);  // not rebuilt while still valid
    EXPECT_TRUE(r.ok);
    EXPECT_FALSE(r.pointstext);
    EXPECT_FALSE(img.otabufok);
    EXPECT_EQ(img.allsmallbuf, before);

    // With the flag cleared the list is looked at again, and an empty one is refused.
    img.lxbufisok = false;
    EXPECT_FALSE(clxbuf(PointList{}, img).ok);
}

// Up to 100000 entries the number is shown in full with tenths of a kilobyte; above that both are
// cut to whole thousands and kilobytes, so 5000 bytes show as 4K. Tenths are cut too: 103 / 1024
// is just over 0.1, and 1023 / 1024 stays at .9.
TEST(JobImage, PointTextShowsEntriesAndKilobytes) {
    struct Case {
        int entries, bytes;
        const char* text;
    } cases[] = {{199, 996, "199  0.9K"},
                 {100000, 2048, "100000  2.0K"},
                 {100001, 5000, "100k  4K"},
                 {5, 1020, "5  0.9K"},  // never "0.10K"
                 {7, 4096 + 1023, "7  4.9K"},
                 {8, 4096 + 103, "8  4.1K"}};
    for (const Case& c : cases) EXPECT_EQ(imagepointstext(c.entries, c.bytes), c.text);
}

}  // namespace
}  // namespace orvex

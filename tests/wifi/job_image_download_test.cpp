// An offline job downloaded by a machine of another make, written here from
// the wire format alone: it checks the header's table, pulls the image one
// chunk at a time, checks every block's CRC and decodes the compressed blocks
// with a decoder of its own, and finds the application's point list.
#include "foreign_image.h"
#include "job_fixture.h"

using namespace orvex;
using namespace orvex::testing;

namespace {

using namespace orvex::testing::foreign;

class ForeignDownload : public JobTest {
protected:
    int chunks = 0;

    // The header's table, after checking the header's own CRC.
    std::vector<Block> readHeader(const Bytes& payload, std::uint32_t& points, std::uint32_t& length) {
        std::vector<Block> blocks = readBlockTable(payload, points, length);
        EXPECT_FALSE(blocks.empty()) << "header size or CRC";
        return blocks;
    }
    // Asks for the image from the start, one chunk in flight at a time.
    Bytes pull(std::uint32_t length) {
        Bytes image;
        while (image.size() < length) {
            Bytes p(6);
            wr24(&p[0], length);
            wr24(&p[3], std::uint32_t(image.size()));
            const Bytes a = machineAsks(o::lxdown, p);
            ++chunks;
            if (a.size() < 16 || a[0] != 0xCC || le(&a[11], 3) != image.size()) {
                ADD_FAILURE() << "no chunk at " << image.size();
                break;
            }
            const std::size_t c = le(&a[14], 2);
            EXPECT_EQ(a.size(), 16 + c);
            image.insert(image.end(), a.begin() + 16, a.end());
        }
        return image;
    }
};

TEST_F(ForeignDownload, TheImageDecodesToTheApplicationsPointsWithEveryChecksumRight) {
    // One full block that compresses well and a short tail stored plain.
    addPicture(0, 0, 131, 101, 0);
    addPicture(140, 0, 7, 3, 120);
    app->f.fscombox.setValueWithoutNotify(1);
    app->u.play(o::mode_ram_dk);
    machineAnswers(o::report_zt, {0});
    frames(3);
    const auto headers = sent(o::intlxdk);
    ASSERT_EQ(headers.size(), 1u);
    const Bytes header = payload(headers[0]);
    EXPECT_EQ(header[0], 0);
    std::uint32_t points = 0, length = 0;
    const std::vector<Block> blocks = readHeader(header, points, length);
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_GT(blocks[0].stored, 0) << "a picture of one tone compresses";
    EXPECT_EQ(blocks[1].stored, 0) << "a short block is stored as it is";
    machineAnswers(o::intlxdk, {zt::ztlxdowning, 0});
    EXPECT_NE(status().find("Start downloading files to memory"), std::string::npos);

    const Bytes image = pull(length);
    ASSERT_EQ(image.size(), length);
    EXPECT_EQ(chunks, int((length + 1023) / 1024));

    const Decoded got = decodeImage(image, blocks);
    ASSERT_TRUE(got.ok) << got.crcFailures << " CRC failures";
    EXPECT_EQ(got.s.size(), points);
    const PointList& want = app->f.list;
    ASSERT_EQ(got.s.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        ASSERT_EQ(got.x[i], std::uint32_t(want.listx[i]) & 0xFFFF) << i;
        ASSERT_EQ(got.y[i], std::uint32_t(want.listy[i]) & 0xFFFF) << i;
        ASSERT_EQ(got.s[i], want.lists[i]) << i;
    }
    // The picture's pixels are all there.
    int engraved = 0;
    for (std::uint8_t s : got.s) engraved += s != pointtype::marker;
    EXPECT_EQ(engraved, 131 * 101 + 7 * 3);
}

TEST_F(ForeignDownload, AnImageOfAnotherJobIsRefused) {
    addPicture(0, 0, 40, 40, 0);
    app->u.play(o::mode_lxauto);
    machineAnswers(o::report_zt, {0});
    frames(3);
    ASSERT_EQ(sent(o::intlxdk).size(), 1u);
    Bytes p(6);
    wr24(&p[0], std::uint32_t(app->f.image.allsmalllength4k + 4));
    const Bytes a = machineAsks(o::lxdown, p);
    EXPECT_EQ(a, (Bytes{0xC8, a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], 11, 0}));
}

}  // namespace

// An offline job downloaded by a machine of another make, written here from
// the wire format alone: it checks the header's table, pulls the image one
// chunk at a time, checks every block's CRC and decodes the compressed blocks
// with a decoder of its own, and finds the application's point list.
#include "job_fixture.h"

using namespace orvex;
using namespace orvex::testing;

namespace {

std::uint32_t mpeg2crc(const std::uint8_t* p, std::size_t n) {
    std::uint32_t r = 0xFFFFFFFF;
    for (std::size_t i = 0; i < n; ++i) {
        r ^= std::uint32_t(p[i]) << 24;
        for (int b = 0; b < 8; ++b) r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
    }
    return r;
}

std::uint32_t le(const std::uint8_t* p, int n) {
    std::uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = v << 8 | p[i];
    return v;
}

// The block coder's stream: groups of a control word (bit 31 set, one bit per
// item from bit 0, 1 = match) and up to 31 items. Nothing when the stream is
// damaged or ends early.
std::optional<Bytes> unpack(const Bytes& in, std::size_t plain) {
    Bytes out;
    out.reserve(plain);
    std::size_t i = 0;
    std::uint32_t cw = 1;
    auto have = [&](std::size_t n) { return i + n <= in.size(); };
    while (out.size() < plain) {
        if (cw == 1) {
            if (!have(4)) return std::nullopt;
            cw = le(&in[i], 4);
            i += 4;
            if (!(cw & 0x80000000u)) return std::nullopt;
        }
        const bool match = cw & 1;
        cw >>= 1;
        if (!match) {
            if (!have(1)) return std::nullopt;
            out.push_back(in[i++]);
            continue;
        }
        if (!have(1)) return std::nullopt;
        std::size_t len = 0, back = 0;
        switch (in[i] & 3) {
            case 0:
                len = 3;
                back = in[i] >> 2;
                i += 1;
                break;
            case 1:
                if (!have(2)) return std::nullopt;
                len = 3;
                back = le(&in[i], 2) >> 2;
                i += 2;
                break;
            case 2: {
                if (!have(2)) return std::nullopt;
                const std::uint32_t v = le(&in[i], 2);
                len = ((v >> 2) & 15) + 3;
                back = v >> 6;
                i += 2;
                break;
            }
            default:
                if ((in[i] & 0x7F) != 3) {
                    if (!have(3)) return std::nullopt;
                    const std::uint32_t v = le(&in[i], 3);
                    len = ((v >> 2) & 31) + 2;
                    back = v >> 7;
                    i += 3;
                } else {
                    if (!have(4)) return std::nullopt;
                    const std::uint32_t v = le(&in[i], 4);
                    len = ((v >> 7) & 255) + 3;
                    back = v >> 15;
                    i += 4;
                }
        }
        if (back == 0 || back > out.size() || out.size() + len > plain) return std::nullopt;
        for (std::size_t k = 0; k < len; ++k) out.push_back(out[out.size() - back]);
    }
    return out;
}

struct Block {
    int stored;  // coded length, 0 when plain
    int points;
    std::uint32_t crc;
};

class ForeignDownload : public JobTest {
protected:
    int chunks = 0;

    // The header's table, after checking the header's own CRC.
    std::vector<Block> readHeader(const Bytes& payload, std::uint32_t& points, std::uint32_t& length) {
        std::vector<Block> blocks;
        const std::size_t b = payload[5];
        EXPECT_EQ(payload.size(), 33 + 8 * b);
        if (payload.size() != 33 + 8 * b) return blocks;
        EXPECT_EQ(le(&payload[1], 4), mpeg2crc(&payload[5], 28 + 8 * b)) << "header CRC";
        points = le(&payload[6], 3);
        length = le(&payload[9], 3);
        for (std::size_t i = 0; i < b; ++i)
            blocks.push_back({int(le(&payload[33 + 2 * i], 2)), int(le(&payload[33 + 2 * b + 2 * i], 2)),
                              le(&payload[33 + 4 * b + 4 * i], 4)});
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

    PointList got;
    std::size_t at = 0;
    for (const Block& b : blocks) {
        const std::size_t stored = b.stored ? std::size_t(b.stored) : 5 * std::size_t(b.points);
        ASSERT_LE(at + stored, image.size());
        EXPECT_EQ(mpeg2crc(&image[at], stored), b.crc) << "block at " << at;
        const Bytes coded(image.begin() + std::ptrdiff_t(at), image.begin() + std::ptrdiff_t(at + stored));
        const std::optional<Bytes> plain = b.stored ? unpack(coded, 5 * std::size_t(b.points)) : coded;
        ASSERT_TRUE(plain) << "block at " << at << " does not decode";
        const std::size_t d = std::size_t(b.points);
        for (std::size_t k = 0; k < d; ++k)
            got.push(std::int32_t(le(&(*plain)[2 * k], 2)), std::int32_t(le(&(*plain)[2 * d + 2 * k], 2)),
                     (*plain)[4 * d + k]);
        at += (stored + 3) & ~std::size_t(3);
    }
    EXPECT_EQ(at, image.size());
    EXPECT_EQ(got.size(), points);
    const PointList& want = app->f.list;
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        ASSERT_EQ(got.listx[i], want.listx[i] & 0xFFFF) << i;
        ASSERT_EQ(got.listy[i], want.listy[i] & 0xFFFF) << i;
        ASSERT_EQ(got.lists[i], want.lists[i]) << i;
    }
    // The picture's pixels are all there.
    int engraved = 0;
    for (std::uint8_t s : got.lists) engraved += s != pointtype::marker;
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

// From a picture file to the job: the point list and the offline job image
// each packaged sample (and large drawn pictures) makes through the file
// picker, in every fill order and with the passes a user applies.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/F.h"
#include "work_area_fixture.h"
#include "workspace/dither.h"

using namespace orvex;
using orvex::testing::WorkArea;

namespace {

// FNV-1a, 64 bits.
struct Fnv {
    std::uint64_t h = 14695981039346656037ull;
    void add(const void* p, std::size_t n) {
        const auto* b = static_cast<const std::uint8_t*>(p);
        for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    }
    template <class T>
    void addAll(const std::vector<T>& v) {
        add(v.data(), v.size() * sizeof(T));
    }
};

std::vector<std::uint8_t> readBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Road {
    std::uint64_t list = 0;   // the point list, entry by entry
    std::uint64_t image = 0;  // the job image's bytes and its block table
    std::size_t entries = 0;
    bool operator==(const Road&) const = default;
};

std::ostream& operator<<(std::ostream& o, const Road& r) {
    return o << std::hex << "{0x" << r.list << "ull, 0x" << r.image << "ull, " << std::dec << r.entries << "}";
}

struct PictureRoad : WorkArea {
    void openFile(std::vector<std::uint8_t> bytes, bool gallery = false) {
        media.files["/pick/file"] = std::move(bytes);
        f->openpicisfoldercheckbox.setValue(!gallery);
        press("openpicbtn");
        ASSERT_EQ(media.picks.size(), 1u);
        media.answer("/pick/file");
    }

    // The work area's job in fill order `fill`; the image only where the
    // job fits one.
    Road job(int fill) {
        f->fscombox.setValue(fill);
        f->listisok = false;
        Road r;
        if (!f->clist()) return r;
        Fnv l;
        l.addAll(f->list.listx);
        l.addAll(f->list.listy);
        l.addAll(f->list.lists);
        r.list = l.h;
        r.entries = f->list.size();
        if (f->clxbuf()) {
            Fnv i;
            i.add(f->image.allsmallbuf.data(), std::size_t(f->image.allsmalllength4k));
            i.add(f->image.bigpsize.data(), sizeof f->image.bigpsize);
            i.add(f->image.smallsize.data(), sizeof f->image.smallsize);
            i.add(f->image.smallcrc.data(), sizeof f->image.smallcrc);
            r.image = i.h;
        }
        return r;
    }
};

// Rings and spokes of one pixel's width on a transparent ground, a few
// per cent of the area engraved, as a line drawing is.
PicturePtr drawing(int w, int h) {
    auto p = makePicture(w, h, PixelLayout::RGBA32);
    const double cx = w / 2.0, cy = h / 2.0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double dx = x - cx, dy = y - cy;
            const double r = std::sqrt(dx * dx + dy * dy);
            const bool ring = std::fmod(r, 97.0) < 1.5;
            const bool spoke = std::abs(dx) < 1.0 || std::abs(dy) < 1.0 || std::abs(std::abs(dx) - std::abs(dy)) < 1.0;
            std::uint8_t* px = p->pixel(x, y);
            const std::uint8_t level = std::uint8_t((x * 7 + y * 3) % 200);
            px[0] = px[1] = px[2] = level;
            px[3] = ring || spoke ? 255 : 0;
        }
    return p;
}

// The values below were computed by the road before pictures were kept in
// one byte a pixel and before the ordering was made faster; they pin that
// nothing in the job changed, bit for bit.
struct SampleCase {
    const char* file;
    Road fill[3];
};

const SampleCase kSamples[] = {
    {"gradient.png",
     {{0x7c7443bf790759full, 0x171dcf63deaa2a7cull, 78465},
      {0x7c7443bf790759full, 0x171dcf63deaa2a7cull, 78465},
      {0x37ae9fbba91c0f1full, 0xefe82d4a9fa7519eull, 78465}}},
    {"lettering.png",
     {{0xcf99db81b762cb8dull, 0x214cd96b1aa2498full, 23966},
      {0xa436c3088904749dull, 0x7e3c88d3f222565dull, 23966},
      {0x68ce5024c9e08861ull, 0x6a4d9141cd218d89ull, 23966}}},
    {"rings.png",
     {{0x2005831c4bc47d33ull, 0xe5b83808c315f11full, 50993},
      {0x3c4cce823d10617ull, 0x6297d31eef2d5f72ull, 50993},
      {0x382177f9f6b435d7ull, 0xff3ea8e044876e69ull, 50993}}},
    {"star.png",
     {{0xc58d13d2fe59b431ull, 0x8f7ce5cb15bb5705ull, 42433},
      {0x541387a4897e3635ull, 0x8c1cb9a21822ecf5ull, 42433},
      {0xa571ecaca5c57701ull, 0x49e70f5bf36640aeull, 42433}}},
    {"sunburst.png",
     {{0xb09f9e3991d537ffull, 0x1a1ade0e8cd6c252ull, 119489},
      {0xb09f9e3991d537ffull, 0x1a1ade0e8cd6c252ull, 119489},
      {0x7b85cb23c90a263full, 0xf6b08b7f04d27349ull, 119489}}},
    {"waves.png",
     {{0x33216e783252f7b8ull, 0x23ef033e65ce20a3ull, 12241},
      {0xcf32799bb120ed8ull, 0xa162793b0f4414ebull, 12241},
      {0x682a3b9ef114f0ull, 0xbd3b8df2d50e24e7ull, 12241}}},
};

TEST_F(PictureRoad, EverySampleMakesTheSameJobInEveryFillOrder) {
    const std::filesystem::path dir = std::filesystem::path(ORVEX_SOURCE_DIR) / "resources/samples/pictures";
    for (const SampleCase& c : kSamples) {
        start(1);
        openFile(readBytes(dir / c.file));
        ASSERT_EQ(f->listtp.size(), 1u) << c.file << ": " << status();
        for (int fill = 0; fill < 3; ++fill) EXPECT_EQ(job(fill), c.fill[fill]) << c.file << " fill " << fill;
    }
}

// The same samples through the passes: a quarter turn with a mirror, a zoom,
// tone changes and dots.
const Road kPassed[] = {
    {0x75e326d067496254ull, 0x3fe9f42e02561a10ull, 28077},
    {0x634489678df11171ull, 0x39bb99e21d114400ull, 13672},
    {0x8bf54800b3016bb4ull, 0xe9b682ed6f8bfd3bull, 28706},
    {0x5eb0f5a053d9e6e0ull, 0x750dd6c1f76c912full, 23660},
    {0xc96778cc14d03d89ull, 0xabcace3ec09ad582ull, 44448},
    {0x1ea63c9ad945187bull, 0x37bf08edab69b80eull, 6903},
};

TEST_F(PictureRoad, EverySampleMakesTheSameJobThroughTurnZoomToneAndDots) {
    const std::filesystem::path dir = std::filesystem::path(ORVEX_SOURCE_DIR) / "resources/samples/pictures";
    for (std::size_t i = 0; i < std::size(kSamples); ++i) {
        start(1);
        openFile(readBytes(dir / kSamples[i].file));
        ASSERT_EQ(f->listtp.size(), 1u) << kSamples[i].file << ": " << status();
        tp* t = f->listtp.front().get();
        f->nowtp = t;
        t->rotate = 90;
        t->flipx = true;
        t->zoomx = t->zoomy = 0.75;
        t->ld = 20;
        t->dbd = 30;
        t->white = 40;
        t->dither = DitherMode::floydsteinberg;
        ASSERT_TRUE(f->imgchuli()) << status();
        EXPECT_EQ(job(0), kPassed[i]) << kSamples[i].file;
    }
}

// A drawing of 3000 x 2000 pixels as PNG, pinned the same way.
const Road kDrawingPng{0x6bb3c66fff0cbe0full, 0x1989073e515a9cfeull, 19164};

TEST_F(PictureRoad, ALargeDrawingMakesTheSameJob) {
    openFile(codec.encodePng(*drawing(3000, 2000)));
    ASSERT_EQ(f->listtp.size(), 1u) << status();
    EXPECT_EQ(job(0), kDrawingPng);
}

// A file opened from the picker makes the job the decoded picture makes when
// handed to the work area whole, PNG and JPEG alike.
TEST_F(PictureRoad, AnOpenedFileMakesTheJobItsWholeDecodedPictureMakes) {
    const PicturePtr pic = drawing(2500, 1800);
    const std::vector<std::uint8_t> files[] = {codec.encodePng(*pic), codec.encodeJpeg(*pic, 90)};
    for (const auto& bytes : files) {
        start(1);
        DecodeResult d = codec.decode(bytes);
        ASSERT_TRUE(d.picture);
        ASSERT_NE(load(d.picture), nullptr) << status();
        const Road whole[3] = {job(0), job(1), job(2)};
        ASSERT_GT(whole[0].entries, 1000u);
        start(1);
        openFile(bytes);
        ASSERT_EQ(f->listtp.size(), 1u) << status();
        for (int fill = 0; fill < 3; ++fill) EXPECT_EQ(job(fill), whole[fill]) << "fill " << fill;
    }
}

}  // namespace

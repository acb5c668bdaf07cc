// The project file: every field of both kinds of item comes back as it was
// written, and a file that is damaged, newer, oversized or names files
// outside its folder is refused for that reason before anything is unpacked.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/posix/png_jpeg_codec.h"
#include "project/item_fields.h"
#include "project/project_file.h"
#include "project/zip_container.h"
#include "support/test_pictures.h"
#include "workspace/layout_copy.h"

using namespace orvex;
using nlohmann::json;
using Bytes = std::vector<std::uint8_t>;

namespace {

PicturePtr greyPicture(int w, int h, int seed) {
    auto p = makePicture(w, h, PixelLayout::RGBA32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* px = p->pixel(x, y);
            px[0] = px[1] = px[2] = std::uint8_t((x * 13 + y * 7 + seed) % 256);
            // Blank pixels keep their level: a codec must not drop it.
            px[3] = (x + y) % 5 == 0 ? 0 : 255;
        }
    return p;
}

// A picture item with every field away from its default.
tp pictureItem() {
    tp t(false);
    t.posx = -120;
    t.posy = 345;
    t.flipx = true;
    t.flipy = true;
    t.invert = true;
    t.rotate = 270;
    t.angle = 37.5;
    t.ld = -40;
    t.dbd = 75;
    t.white = 150;
    t.dither = DitherMode::atkinson;
    t.zoomx = 0.3333333333333333;
    t.zoomy = 2.5;
    t.kleft = 3;
    t.kright = 4;
    t.kup = 5;
    t.kdown = 6;
    t.kwide = 70;
    t.kheight = 80;
    t.yuanpoints = 1001;
    t.yuanpoints255 = 702;
    t.nowpoints = 903;
    t.nowpoints255 = 604;
    t.yuantexture = greyPicture(21, 13, 1);
    t.xstexture = greyPicture(13, 21, 2);
    return t;
}

tp gcodeItem() {
    tp t(true);
    t.posx = 10;
    t.posy = 20;
    t.haveg23 = true;
    t.owidth = 99;
    t.oheight = 49;
    t.zoomx = t.zoomy = 1.25;
    t.gd = {{0, 1.5f, -2.25f, 0, 0}, {1, 10.125f, 3.0f, 0, 0}, {3, -0.1f, 7.7f, 4.5f, -1e-3f}};
    t.x = {0, 5, -7, 2147483647, -2147483647 - 1};
    t.y = {1, 2, 3, 4, 5};
    t.lx = {0, 1, 1, 2, 3};
    t.xstexture = greyPicture(100, 50, 3);
    return t;
}

bool samePixels(const PicturePtr& a, const PicturePtr& b) {
    if (!a || !b) return !a && !b;
    return a->width() == b->width() && a->height() == b->height() && a->layout() == b->layout() &&
           std::equal(a->data(), a->data() + a->byteSize(), b->data());
}

class ProjectFile : public ::testing::Test {
protected:
    PngJpegCodec codec;
    Project sample() {
        Project p;
        p.items = {pictureItem(), gcodeItem()};
        p.selected = 1;
        p.values = {{"dktimenum", "3.5"}, {"fscombox", "2"}, {"jdzbcheckbox", "1"}};
        return p;
    }
    Bytes written() { return writeProject(sample(), codec); }

    // The archive again with its manifest changed by edit and its entries by extra.
    Bytes rewrite(const Bytes& archive, const std::function<void(json&)>& edit,
                  std::vector<std::pair<std::string, Bytes>> extra = {}) {
        ZipReader in(archive);
        EXPECT_EQ(in.error(), ZipError::None);
        auto text = in.read("project.json");
        json m = json::parse(text->begin(), text->end());
        edit(m);
        std::vector<std::pair<std::string, Bytes>> entries;
        const std::string t = m.dump();
        entries.push_back({"project.json", Bytes(t.begin(), t.end())});
        for (const auto& item : in.read("project.json") ? json::parse(text->begin(), text->end())["items"] : json()) {
            for (const auto& [name, pic] : item["pictures"].items())
                if (auto b = in.read(pic["file"].get<std::string>())) entries.push_back({pic["file"], *b});
            for (const auto& [name, run] : item["runs"].items())
                if (auto b = in.read(run["file"].get<std::string>())) entries.push_back({run["file"], *b});
        }
        for (auto& e : extra) entries.push_back(std::move(e));
        std::vector<ZipEntry> z;
        for (const auto& [name, bytes] : entries) z.push_back({name, &bytes, true});
        return writeZip(z);
    }
};

TEST_F(ProjectFile, EveryFieldOfBothKindsOfItemComesBackAsWritten) {
    const Project before = sample();
    const ProjectRead r = readProject(written(), codec);
    ASSERT_TRUE(r.project) << int(r.error) << " " << r.detail;
    const Project& after = *r.project;
    ASSERT_EQ(after.items.size(), 2u);
    EXPECT_EQ(after.selected, 1);
    EXPECT_EQ(after.values, before.values);
    for (std::size_t i = 0; i < 2; ++i) {
        const tp& a = before.items[i];
        const tp& b = after.items[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(b.isgc, a.isgc);
        EXPECT_EQ(b.posx, a.posx);
        EXPECT_EQ(b.posy, a.posy);
        EXPECT_EQ(b.flipx, a.flipx);
        EXPECT_EQ(b.flipy, a.flipy);
        EXPECT_EQ(b.invert, a.invert);
        EXPECT_EQ(b.rotate, a.rotate);
        EXPECT_EQ(b.angle, a.angle);
        EXPECT_EQ(b.ld, a.ld);
        EXPECT_EQ(b.dbd, a.dbd);
        EXPECT_EQ(b.white, a.white);
        EXPECT_EQ(b.dither, a.dither);
        EXPECT_EQ(b.zoomx, a.zoomx) << "a double comes back to the last bit";
        EXPECT_EQ(b.zoomy, a.zoomy);
        EXPECT_EQ(std::tie(b.kleft, b.kright, b.kup, b.kdown, b.kwide, b.kheight),
                  std::tie(a.kleft, a.kright, a.kup, a.kdown, a.kwide, a.kheight));
        EXPECT_EQ(std::tie(b.yuanpoints, b.yuanpoints255, b.nowpoints, b.nowpoints255),
                  std::tie(a.yuanpoints, a.yuanpoints255, a.nowpoints, a.nowpoints255));
        EXPECT_EQ(b.haveg23, a.haveg23);
        EXPECT_EQ(std::tie(b.owidth, b.oheight), std::tie(a.owidth, a.oheight));
        EXPECT_EQ(b.x, a.x);
        EXPECT_EQ(b.y, a.y);
        EXPECT_EQ(b.lx, a.lx);
        ASSERT_EQ(b.gd.size(), a.gd.size());
        for (std::size_t k = 0; k < a.gd.size(); ++k) {
            EXPECT_EQ(b.gd[k].lx, a.gd[k].lx);
            EXPECT_EQ(std::tie(b.gd[k].x, b.gd[k].y, b.gd[k].cx, b.gd[k].cy),
                      std::tie(a.gd[k].x, a.gd[k].y, a.gd[k].cx, a.gd[k].cy));
        }
        EXPECT_TRUE(samePixels(b.yuantexture, a.yuantexture)) << "the source, blank pixels' levels included";
        EXPECT_TRUE(samePixels(b.xstexture, a.xstexture));
    }
}

TEST_F(ProjectFile, TheSameWorkAreaMakesTheSameBytes) {
    EXPECT_EQ(written(), written());
    PictureFiles cache;
    const Project p = sample();
    EXPECT_EQ(writeProject(p, codec, &cache), written()) << "a cached picture file is the one the codec writes";
    EXPECT_EQ(writeProject(p, codec, &cache), written());
}

TEST_F(ProjectFile, APictureHeldTwiceIsOneFileAndComesBackAsTwoOfItsOwn) {
    Project p = sample();
    p.items[0].xstexture = p.items[0].yuantexture;  // untoned: the source is what it shows
    const Bytes b = writeProject(p, codec);
    ZipReader zip(b);
    EXPECT_TRUE(zip.has("items/0/source.png"));
    EXPECT_FALSE(zip.has("items/0/shown.png"));
    const ProjectRead r = readProject(b, codec);
    ASSERT_TRUE(r.project) << r.detail;
    const tp& t = r.project->items[0];
    EXPECT_TRUE(samePixels(t.xstexture, p.items[0].yuantexture));
    EXPECT_TRUE(samePixels(t.yuantexture, p.items[0].yuantexture));
    EXPECT_NE(t.xstexture, t.yuantexture) << "a pass writing one must not change the other";
}

TEST_F(ProjectFile, AnEmptyWorkAreaIsAProjectToo) {
    const ProjectRead r = readProject(writeProject(Project{}, codec), codec);
    ASSERT_TRUE(r.project);
    EXPECT_TRUE(r.project->items.empty());
    EXPECT_EQ(r.project->selected, -1);
}

TEST_F(ProjectFile, AFieldAnOlderWriterDidNotKnowKeepsTheItemsDefault) {
    const Bytes b = rewrite(written(), [](json& m) {
        m["items"][0].erase("white");
        m["items"][1].erase("kleft");
    });
    const ProjectRead r = readProject(b, codec);
    ASSERT_TRUE(r.project) << r.detail;
    EXPECT_EQ(r.project->items[0].white, 0);
    EXPECT_EQ(r.project->items[0].kleft, 3);
    EXPECT_EQ(r.project->items[1].kleft, 0);
}

struct Refusal {
    const char* what;
    std::function<void(json&)> edit;
    ProjectError error;
};

TEST_F(ProjectFile, AManifestThatLiesIsRefusedForWhatIsWrong) {
    const std::vector<Refusal> cases = {
        {"a newer version", [](json& m) { m["version"] = kProjectVersion + 1; }, ProjectError::Newer},
        {"version zero", [](json& m) { m["version"] = 0; }, ProjectError::Damaged},
        {"another format", [](json& m) { m["format"] = "zip-of-pictures"; }, ProjectError::NotAProject},
        {"no format", [](json& m) { m.erase("format"); }, ProjectError::NotAProject},
        {"items not a list", [](json& m) { m["items"] = "two"; }, ProjectError::Damaged},
        {"a quarter turn of 400", [](json& m) { m["items"][0]["rotate"] = 400; }, ProjectError::Damaged},
        {"a negative scale", [](json& m) { m["items"][0]["zoomx"] = -1.0; }, ProjectError::Damaged},
        {"a fraction for a whole number", [](json& m) { m["items"][0]["posx"] = 1.5; }, ProjectError::Damaged},
        {"a text for a number", [](json& m) { m["items"][0]["ld"] = "7"; }, ProjectError::Damaged},
        {"a picture mode past the last", [](json& m) { m["items"][0]["dither"] = kDitherModes; }, ProjectError::Damaged},
        {"no kind of item", [](json& m) { m["items"][0].erase("isgc"); }, ProjectError::Damaged},
        {"a picture without its source", [](json& m) { m["items"][0]["pictures"].erase("source"); },
         ProjectError::Damaged},
        {"a missing picture file", [](json& m) { m["items"][0]["pictures"]["shown"]["file"] = "items/9/x.png"; },
         ProjectError::Damaged},
        {"an unknown layout", [](json& m) { m["items"][0]["pictures"]["shown"]["layout"] = "CMYK"; },
         ProjectError::Damaged},
        {"a run count that does not match its file", [](json& m) { m["items"][1]["runs"]["x"]["count"] = 4; },
         ProjectError::Damaged},
        {"a run count past any memory", [](json& m) { m["items"][1]["runs"]["x"]["count"] = std::uint64_t(1) << 60; },
         ProjectError::TooLarge},
        {"runs of different lengths", [](json& m) { m["items"][1]["runs"].erase("lx"); }, ProjectError::Damaged},
        {"a selection past the items", [](json& m) { m["selected"] = 2; }, ProjectError::Damaged},
        {"a value that is no text", [](json& m) { m["values"]["dktimenum"] = 3; }, ProjectError::Damaged},
    };
    const Bytes good = written();
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.what);
        const ProjectRead r = readProject(rewrite(good, c.edit), codec);
        EXPECT_FALSE(r.project);
        EXPECT_EQ(r.error, c.error) << r.detail;
        EXPECT_FALSE(projectErrorText(r.error).en.empty());
        EXPECT_FALSE(projectErrorText(r.error).cn.empty());
    }
}

TEST_F(ProjectFile, ADamagedArchiveIsRefusedWhereverItIsCut) {
    const Bytes good = written();
    for (std::size_t n : {std::size_t(0), std::size_t(3), good.size() / 4, good.size() / 2, good.size() - 1}) {
        SCOPED_TRACE(n);
        const ProjectRead r = readProject(orvex::testing::cut(good, n), codec);
        EXPECT_FALSE(r.project);
        EXPECT_EQ(r.error, ProjectError::Damaged);
    }
    const ProjectRead spoiled = readProject(orvex::testing::spoil(good), codec);
    EXPECT_FALSE(spoiled.project);
    EXPECT_EQ(spoiled.error, ProjectError::Damaged);
}

TEST_F(ProjectFile, AnArchiveWithoutTheManifestIsNoProject) {
    const Bytes png = codec.encodePng(*greyPicture(4, 4, 0));
    const ProjectRead r = readProject(writeZip({{"picture.png", &png, false}}), codec);
    EXPECT_EQ(r.error, ProjectError::NotAProject);
}

TEST_F(ProjectFile, NamesThatLeaveTheFolderAreRefusedBeforeAnythingIsRead) {
    const Bytes junk{1, 2, 3};
    for (const char* name : {"../evil.png", "items/../../evil", "/etc/passwd", "items\\0\\a.png", "a//b", "./a"}) {
        SCOPED_TRACE(name);
        const ProjectRead r = readProject(rewrite(written(), [](json&) {}, {{name, junk}}), codec);
        EXPECT_FALSE(r.project);
        EXPECT_EQ(r.error, ProjectError::BadName);
    }
}

TEST_F(ProjectFile, AnArchiveThatWouldUnpackPastTheLimitsIsRefusedFromItsDirectory) {
    // Eight megabytes of zeros pack into a few kilobytes.
    const Bytes zeros(8u << 20, 0);
    const Bytes bomb = rewrite(written(), [](json&) {}, {{"items/0/padding.bin", zeros}});
    ASSERT_LT(bomb.size(), std::size_t(64) << 10);
    ProjectLimits limits;
    limits.zip.maxTotalBytes = 4u << 20;
    ProjectRead r = readProject(bomb, codec, limits);
    EXPECT_EQ(r.error, ProjectError::TooLarge);
    limits = {};
    limits.zip.maxEntryBytes = 1u << 20;
    r = readProject(bomb, codec, limits);
    EXPECT_EQ(r.error, ProjectError::TooLarge);
    limits = {};
    limits.zip.maxEntries = 3;
    r = readProject(bomb, codec, limits);
    EXPECT_EQ(r.error, ProjectError::TooLarge);
    limits = {};
    limits.maxManifestBytes = 100;
    r = readProject(bomb, codec, limits);
    EXPECT_EQ(r.error, ProjectError::TooLarge);
    EXPECT_TRUE(readProject(bomb, codec).project) << "within the limits the same file opens";
}

TEST_F(ProjectFile, APictureOverThePictureLimitsIsRefusedByItsHeader) {
    Project p = sample();
    p.items[0].xstexture = makePicture(8193, 1, PixelLayout::RGBA32);
    ProjectRead r = readProject(writeProject(p, codec), codec);
    EXPECT_EQ(r.error, ProjectError::PictureTooLarge) << r.detail;
    p = sample();
    p.items[0].yuantexture = makePicture(100, 100, PixelLayout::RGBA32);
    ProjectLimits limits;
    limits.maxPicturePixels = 99 * 100;
    r = readProject(writeProject(p, codec), codec, limits);
    EXPECT_EQ(r.error, ProjectError::PictureTooLarge) << r.detail;
}

TEST(ZipNames, OnlyRelativeNamesInsideTheFolderAreSafe) {
    struct Case {
        const char* name;
        bool safe;
    };
    for (const Case& c : std::vector<Case>{{"project.json", true},
                                           {"items/0/source.png", true},
                                           {"items/..x/a", true},
                                           {"", false},
                                           {"/abs", false},
                                           {"..", false},
                                           {"a/../b", false},
                                           {"a/./b", false},
                                           {"a/", false},
                                           {"a\\b", false},
                                           {"c:evil", false},
                                           {"a\nb", false}})
        EXPECT_EQ(safeEntryName(c.name), c.safe) << c.name;
}

}  // namespace

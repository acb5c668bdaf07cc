// SVG drawings and traced pictures engraved with orvex-cli on an orvex-sim
// process, checked against the shapes the files draw, and the G-code the
// command line exports read back.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <fstream>
#include <string>
#include <vector>

#include "gcode/loadgcode.h"
#include "platform/posix/png_jpeg_codec.h"
#include "support/cli_process.h"
#include "support/private_home.h"
#include "svg/svg_geometry.h"

namespace {

namespace fs = std::filesystem;
using orvex::PointMm;
using orvex::testing::Ran;
using orvex::testing::slurp;
using namespace orvex::testing;

std::string samplePath(const std::string& name) {
    return std::string(ORVEX_SOURCE_DIR) + "/resources/samples/vector/" + name;
}

class CliVectors : public orvex::testing::CliTest {
protected:
    // orvex-cli draws SVG files with Qt's GUI library, whose fonts keep
    // caches in the home folder: the runs get a home of their own.
    std::unique_ptr<PrivateHome> home;

    void SetUp() override {
        home = std::make_unique<PrivateHome>("orvex-cli-svg");
        CliTest::SetUp();
        if (IsSkipped()) return;
#ifndef ORVEX_CLI_HAS_SVG
        GTEST_SKIP() << "this build's orvex-cli reads no SVG";
#endif
    }
    void startSim() {
        // These tests look at what was engraved, not how long it took.
        ASSERT_TRUE(sim.start({"--out", (dir / "out").string(), "--plain-timing"}, dir / "sim.out")) << sim.log();
    }
    Ran runCli(const std::vector<std::string>& args) { return orvex::testing::runCli(dir, args, sim.port(), 120); }
    // A verb that reaches no machine.
    Ran runAlone(std::vector<std::string> args) {
        args.insert(args.begin(), cliProgram());
        return runToEnd(args, dir / "cli.out", dir / "cli.err");
    }
    std::string write(const std::string& name, const std::string& text) {
        std::ofstream(dir / name, std::ios::binary) << text;
        return (dir / name).string();
    }
    // The simulator's picture of its first job: dark where it engraved.
    orvex::PicturePtr engraved() {
        const std::string png = slurp(dir / "out" / "job-0001.png");
        auto d = orvex::PngJpegCodec().decode(std::vector<std::uint8_t>(png.begin(), png.end()));
        return d.picture;
    }
};

bool darkpx(const orvex::Picture& p, int x, int rowFromTop) { return p.pixel(x, p.height() - 1 - rowFromTop)[0] < 200; }

// The dark pixels of a result at 0.1 mm a pixel, placed so that their top
// left corner is the shapes' own.
std::vector<PointMm> darkpoints(const orvex::Picture& p, const Shapes& shapes) {
    double minx = 1e18, miny = 1e18;
    for (const PointMm& q : along(shapes, 0.01)) minx = std::min(minx, q.x), miny = std::min(miny, q.y);
    std::vector<PointMm> out;
    for (int r = 0; r < p.height(); ++r)
        for (int x = 0; x < p.width(); ++x)
            if (darkpx(p, x, r)) out.push_back({minx + x * 0.1, miny + r * 0.1});
    return out;
}

struct OutlineCase {
    const char* file;
    Shapes (*shapes)();
};

class CliOutlines : public CliVectors, public ::testing::WithParamInterface<OutlineCase> {};

TEST_P(CliOutlines, EngraveTheRectangleAndTheCircleOnTheirTrueGeometry) {
    startSim();
    const Ran r = runCli({"engrave", samplePath(GetParam().file), "--cut-time", "1"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto pic = engraved();
    ASSERT_TRUE(pic);
    const Shapes shapes = GetParam().shapes();
    const std::vector<PointMm> dark = darkpoints(*pic, shapes);
    ASSERT_GT(dark.size(), 500u);
    // Each engraved point within 0.1 mm of the shapes, give or take half a
    // point's diagonal for the grid; and no part of the shapes left out.
    for (const PointMm& p : dark) ASSERT_LE(distance(p, shapes), 0.1 + 0.0708) << p.x << ", " << p.y;
    for (const PointMm& want : along(shapes, 0.5)) {
        double best = 1e18;
        for (const PointMm& p : dark) best = std::min(best, std::hypot(p.x - want.x, p.y - want.y));
        ASSERT_LE(best, 0.1 + 0.0708) << "nothing engraved near " << want.x << ", " << want.y;
    }
}

// The 20 x 10 mm bar and the circle of radius 10 mm: level, and turned in
// nested groups.
INSTANTIATE_TEST_SUITE_P(Samples, CliOutlines,
                         ::testing::Values(OutlineCase{"logo.svg", logo}, OutlineCase{"transforms.svg", transformed}));

TEST_F(CliVectors, FillEngravesTheShapesFilled) {
    startSim();
    const Ran r = runCli({"engrave", samplePath("logo.svg"), "--svg", "fill", "--time", "0.05"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto pic = engraved();
    ASSERT_TRUE(pic);
    int inside = 0, insidedark = 0, outside = 0, outsidedark = 0;
    // The raster spans the disc's and the bar's box: 5 .. 52 by 5 .. 25 mm.
    ASSERT_NEAR(pic->width(), 470, 3);
    ASSERT_NEAR(pic->height(), 200, 3);
    for (int row = 0; row < pic->height(); ++row)
        for (int x = 0; x < pic->width(); ++x) {
            const PointMm p{5 + x * 0.1, 5 + row * 0.1};
            const bool disc = std::hypot(p.x - 15, p.y - 15) < 9.5;
            const bool bar = p.x > 32.5 && p.x < 51.5 && p.y > 10.5 && p.y < 19.5;
            const bool clear = std::hypot(p.x - 15, p.y - 15) > 10.5 && !(p.x > 31.5 && p.y > 9.5 && p.y < 20.5);
            if (disc || bar) {
                ++inside;
                insidedark += darkpx(*pic, x, row);
            } else if (clear) {
                ++outside;
                outsidedark += darkpx(*pic, x, row);
            }
        }
    EXPECT_GT(insidedark, inside * 95 / 100) << insidedark << " of " << inside;
    EXPECT_LT(outsidedark, outside / 100 + 1) << outsidedark << " of " << outside;
}

TEST_F(CliVectors, AnExternalImageIsNeverReadAndTheRestIsEngraved) {
    // A black picture the file names by its path: read, it would engrave a
    // black square left of the bar.
    orvex::Picture black(60, 60, orvex::PixelLayout::RGBA32);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x) {
            std::uint8_t* p = black.pixel(x, y);
            p[0] = p[1] = p[2] = 0;
            p[3] = 255;
        }
    const auto png = orvex::PngJpegCodec().encodePng(black);
    std::ofstream(dir / "black.png", std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    const std::string file = write(
        "linked.svg",
        "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"40mm\" "
        "height=\"20mm\" viewBox=\"0 0 40 20\"><image xlink:href=\"" + (dir / "black.png").string() +
            "\" x=\"0\" y=\"0\" width=\"20\" height=\"20\"/>"
            "<rect x=\"25\" y=\"5\" width=\"10\" height=\"10\" fill=\"#000\"/></svg>");
    startSim();
    const Ran r = runCli({"engrave", file, "--svg", "fill", "--time", "0.05"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.says("refer to other files were left out")) << r.err;
    const auto pic = engraved();
    ASSERT_TRUE(pic);
    // Only the bar: 10 x 10 mm.
    EXPECT_NEAR(pic->width(), 100, 3);
    EXPECT_NEAR(pic->height(), 100, 3);
}

// One closed run along the square's edge, read back from the file trace
// writes; export-gcode of that file gives the same runs again.
TEST_F(CliVectors, ATracedSquareIsASquareOutlineAndItsExportLoadsBackTheSame) {
    orvex::Picture pic(80, 60, orvex::PixelLayout::RGBA32);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 80; ++x) {
            std::uint8_t* p = pic.pixel(x, y);
            const bool in = x >= 20 && x < 60 && y >= 10 && y < 50;
            p[0] = p[1] = p[2] = in ? 0 : 255;
            p[3] = 255;
        }
    const auto png = orvex::PngJpegCodec().encodePng(pic);
    std::ofstream(dir / "square.png", std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    const Ran t = runAlone({"trace", (dir / "square.png").string(), "--out", (dir / "square.gcode").string(),
                          "--smooth", "0"});
    ASSERT_EQ(t.status, 0) << t.err;
    EXPECT_TRUE(t.says("runs 1")) << t.out;
    const std::string traced = slurp(dir / "square.gcode");
    const auto item = orvex::loadgcodeitem(traced, orvex::GcodeMachine{});
    ASSERT_TRUE(item.ok());
    // 40 x 40 pixels of 0.1 mm: a 4 mm square, both ends a point.
    EXPECT_NEAR(item.item->width(), 41, 2);
    EXPECT_NEAR(item.item->height(), 41, 2);
    const orvex::tp& s = *item.item;
    for (std::size_t i = 0; i < s.lx.size(); ++i) {
        const int edge = std::min({s.x[i], s.width() - 1 - s.x[i], s.y[i], s.height() - 1 - s.y[i]});
        EXPECT_LE(edge, 2) << s.x[i] << ", " << s.y[i];
    }

    const Ran e = runAlone({"export-gcode", (dir / "square.gcode").string(), "--out", (dir / "again.gcode").string()});
    ASSERT_EQ(e.status, 0) << e.err;
    const auto again = orvex::loadgcodeitem(slurp(dir / "again.gcode"), orvex::GcodeMachine{});
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(again.item->x, s.x);
    EXPECT_EQ(again.item->y, s.y);
    EXPECT_EQ(again.item->lx, s.lx);
}

TEST_F(CliVectors, BadDrawingsAreRefusedWithExitTwoAndNothingEngraved) {
    startSim();
    struct Bad {
        std::string file, says;
    };
    const std::vector<Bad> bad = {
        {"<svg xmlns=\"http://www.w3.org/2000/svg\"><path d=\"M0 0", "not a readable SVG drawing"},
        {"<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10mm\" height=\"10mm\"></svg>", "no lines to engrave"},
        {"<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"250mm\" height=\"10mm\" viewBox=\"0 0 250 10\">"
         "<rect x=\"0\" y=\"0\" width=\"250\" height=\"10\"/></svg>",
         "larger than the engraving range"},
    };
    for (const Bad& b : bad) {
        for (const char* mode : {"outline", "fill"}) {
            const Ran r = runCli({"engrave", write("bad.svg", b.file), "--svg", mode});
            EXPECT_EQ(r.status, 2) << mode << ": " << r.err;
            EXPECT_TRUE(r.says(b.says)) << mode << ": " << r.err;
        }
    }
    EXPECT_FALSE(fs::exists(dir / "out" / "job-0001.json"));
    const Ran t = runAlone({"trace", samplePath("logo.svg"), "--out", (dir / "x.gcode").string()});
    EXPECT_EQ(t.status, 2);
    EXPECT_TRUE(t.says("trace takes a PNG or JPEG picture")) << t.err;
}

}  // namespace

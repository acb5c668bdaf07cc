// SVG files through Qt SVG into lines and pictures, and on into work-area
// items the way the app and the command line compose them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/posix/png_jpeg_codec.h"
#include "platform/vector/qt_svg_reader.h"
#include "svg/svg_geometry.h"
#include "vector/vector_item.h"

namespace {

namespace fs = std::filesystem;
using orvex::PointMm;
using orvex::VectorFailure;
using orvex::VectorReadOptions;
using orvex::VectorReadResult;
using namespace orvex::testing;

std::vector<std::uint8_t> bytesof(const std::string& s) { return {s.begin(), s.end()}; }

// A file that cannot be opened gives an empty vector and no error here, so callers learn of it
// only from the result of reading it.
std::vector<std::uint8_t> sample(const std::string& name) {
    std::ifstream in(std::string(ORVEX_SOURCE_DIR) + "/resources/samples/vector/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return bytesof(text.str());
}

// Both arguments go in as raw markup: size may hold several attributes, and body must be
// well-formed. The xlink prefix is declared here so that a body can use xlink:href.
std::string svg(const std::string& size, const std::string& body) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" " + size + ">" +
           body + "</svg>";
}

// Members are built in the order declared and destroyed in reverse, so the host exists before the
// reader and outlives it. Keep that order.
class SvgReading : public ::testing::Test {
protected:
    orvex::QtGuiHost host;
    orvex::QtSvgReader reader;
    VectorReadResult read(const std::vector<std::uint8_t>& b, VectorReadOptions o = {}) { return reader.read(b, o); }
    VectorReadResult read(const std::string& s, VectorReadOptions o = {}) { return reader.read(bytesof(s), o); }
};

// The width and height are the page's, not the extent of the shapes: the lettering reaches from 2
// to 46 mm across a page 50 mm wide.
struct SampleCase {
    const char* file;
    Shapes (*shapes)();
    double widthMm, heightMm;
};

class SampleDrawings : public SvgReading, public ::testing::WithParamInterface<SampleCase> {};

// The lines follow the file's shapes within 0.1 mm, and every part of every
// shape is drawn.
TEST_P(SampleDrawings, LinesLieOnTheShapesTheFileDraws) {
    const SampleCase c = GetParam();
    const VectorReadResult r = read(sample(c.file));
    ASSERT_TRUE(r.ok()) << r.detail;
    EXPECT_TRUE(r.sized);
    EXPECT_NEAR(r.lines.widthMm, c.widthMm, 1e-6);
    EXPECT_NEAR(r.lines.heightMm, c.heightMm, 1e-6);
    const Shapes shapes = c.shapes();
    std::size_t points = 0;
    // This direction catches stray points only; a shape left out altogether would pass it. The
    // search over along() below catches that.
    for (const orvex::Polyline& l : r.lines.lines)
        for (const PointMm& p : l.points) {
            ++points;
            ASSERT_LE(distance(p, shapes), 0.1) << c.file << ": " << p.x << ", " << p.y;
        }
    // With no lines at all the loop above checks nothing, so the count has to be tested as well.
    EXPECT_GT(points, 10u);
    // Distances go to the segments between neighbouring points, because a straight edge may have
    // points only at its ends: the middle of the logo's 20 mm bar edge is 10 mm from either
    // corner. No segment is added from the last point back to the first, so a closed line must
    // repeat its first point to cover its last edge.
    for (const PointMm& want : along(shapes, 0.5)) {
        double best = 1e18;
        for (const orvex::Polyline& l : r.lines.lines)
            for (std::size_t i = 1; i < l.points.size(); ++i)
                best = std::min(best, distance(want, Segment{l.points[i - 1], l.points[i]}));
        ASSERT_LE(best, 0.1) << c.file << ": nothing drawn near " << want.x << ", " << want.y;
    }
}

// As an item, at 0.1 mm a point: each engraved point lies within 0.1 mm of
// the shapes, give or take half a point's diagonal for the grid.
TEST_P(SampleDrawings, TheItemsPointsLieOnTheShapes) {
    const SampleCase c = GetParam();
    const VectorReadResult r = read(sample(c.file));
    ASSERT_TRUE(r.ok()) << r.detail;
    const orvex::GcodeMachine machine;
    const auto item = orvex::loadvectoritem(r.lines, machine);
    ASSERT_TRUE(item.ok()) << item.failure.en;
    const Shapes shapes = c.shapes();
    // The item's points count from the drawing's top-left corner: the
    // shapes' own.
    double minx = 1e18, miny = 1e18;
    // The fine step matters for circles, whose leftmost point may fall between two samples. At
    // 0.01 mm on a radius of 10 mm the corner is off by about a millionth of a millimetre; polygon
    // corners are sampled exactly. For the logo this gives (5, 5).
    for (const PointMm& p : along(shapes, 0.01)) minx = std::min(minx, p.x), miny = std::min(miny, p.y);
    // Half the diagonal of a unit square is 0.7071, rounded up here. At 0.1 mm a point the slack
    // is 0.1 + 0.0707, about 0.171 mm.
    const double pointmm = machine.pointmm, slack = 0.1 + pointmm * 0.7072;
    const orvex::tp& t = *item.item;
    ASSERT_FALSE(t.lx.empty());
    for (std::size_t i = 0; i < t.lx.size(); ++i) {
        // Turns grid counts back into page millimetres: with the logo's corner at 5 and 0.1 mm a
        // point, a count of 100 lies at 15 mm.
        const PointMm page{minx + t.x[i] * pointmm, miny + t.y[i] * pointmm};
        ASSERT_LE(distance(page, shapes), slack) << c.file << ": point " << i << " at " << page.x << ", " << page.y;
    }
}

INSTANTIATE_TEST_SUITE_P(Samples, SampleDrawings,
                         ::testing::Values(SampleCase{"lettering.svg", lettering, 50, 20},
                                           SampleCase{"logo.svg", logo, 60, 30},
                                           SampleCase{"transforms.svg", transformed, 80, 60}));

struct UnitCase {
    const char* width;
    double mm;
};

class SvgUnits : public SvgReading, public ::testing::WithParamInterface<UnitCase> {};

TEST_P(SvgUnits, TheFilesWidthIsTakenInItsUnit) {
    const UnitCase c = GetParam();
    // The same text serves as width and height, so the page is as square as its view box and no
    // fitting of proportions can shift the edge measured below.
    const std::string file = svg(std::string("width=\"") + c.width + "\" height=\"" + c.width + "\" viewBox=\"0 0 10 10\"",
                                 "<rect x=\"0\" y=\"0\" width=\"10\" height=\"10\" fill=\"#000\"/>");
    const VectorReadResult r = read(file);
    ASSERT_TRUE(r.ok()) << r.detail;
    EXPECT_TRUE(r.sized);
    EXPECT_NEAR(r.lines.widthMm, c.mm, 1e-6);
    // The square fills the page whatever the unit.
    double maxx = 0;
    for (const auto& l : r.lines.lines)
        for (const auto& p : l.points) maxx = std::max(maxx, p.x);
    EXPECT_NEAR(maxx, c.mm, 1e-6);
}

// An inch is 25.4 mm, 72 pt, 96 px or 6 pc, and a bare number counts as px. The last case has
// spaces around the value, which must not spoil it.
INSTANTIATE_TEST_SUITE_P(Units, SvgUnits,
                         ::testing::Values(UnitCase{"20mm", 20}, UnitCase{"2cm", 20}, UnitCase{"1in", 25.4},
                                           UnitCase{"72pt", 25.4}, UnitCase{"96px", 25.4}, UnitCase{"96", 25.4},
                                           UnitCase{"6pc", 25.4}, UnitCase{" 12.5mm ", 12.5}));

TEST_F(SvgReading, AFileWithoutItsOwnSizeIsFittedIntoTheBoxGiven) {
    VectorReadOptions o;
    o.fitWidthMm = 80;
    o.fitHeightMm = 60;
    // The view box is twice as wide as high. The scale is the smaller of 80 / 200 and 60 / 100,
    // which is 0.4, so the page becomes 80 x 40 mm. In the second read below, 30 mm of width gives
    // 30 * 100 / 200 = 15 mm of height.
    const VectorReadResult r = read(svg("viewBox=\"0 0 200 100\"", "<circle cx=\"100\" cy=\"50\" r=\"50\"/>"), o);
    ASSERT_TRUE(r.ok()) << r.detail;
    EXPECT_FALSE(r.sized);
    EXPECT_NEAR(r.lines.widthMm, 80, 1e-6);
    EXPECT_NEAR(r.lines.heightMm, 40, 1e-6);

    // Only a width: the height follows the view box.
    const VectorReadResult w = read(svg("width=\"30mm\" viewBox=\"0 0 200 100\"", "<circle cx=\"100\" cy=\"50\" r=\"50\"/>"));
    ASSERT_TRUE(w.ok()) << w.detail;
    EXPECT_NEAR(w.lines.heightMm, 15, 1e-6);
}

TEST_F(SvgReading, OnlyStrokedOrFilledShapesAreLinesAndAnOpenStrokeStaysOpen) {
    const VectorReadResult r = read(svg("width=\"50mm\" height=\"50mm\" viewBox=\"0 0 50 50\"",
                                        "<rect x=\"1\" y=\"1\" width=\"5\" height=\"5\" fill=\"none\" stroke=\"none\"/>"
                                        "<path d=\"M10 10 L20 10 L20 20\" fill=\"none\" stroke=\"#000\"/>"
                                        "<path d=\"M30 30 L40 30 L40 40\" fill=\"#000\"/>"));
    ASSERT_TRUE(r.ok()) << r.detail;
    // Three shapes go in and two lines come out, in file order: the rectangle with neither fill
    // nor stroke adds none.
    ASSERT_EQ(r.lines.lines.size(), 2u);
    // The stroke follows its path; the filled shape's edge closes.
    EXPECT_FALSE(r.lines.lines[0].closed);
    // Three points mean the path itself was taken; the outline of the stroke's width would have
    // more.
    EXPECT_EQ(r.lines.lines[0].points.size(), 3u);
    EXPECT_TRUE(r.lines.lines[1].closed);
    // The triangle's three corners, plus the first one repeated to close it.
    EXPECT_EQ(r.lines.lines[1].points.size(), 4u);
    for (const auto& p : r.lines.lines[0].points) EXPECT_LT(p.x, 25);
}

TEST_F(SvgReading, TextIsDrawnAsTheLibraryDrawsIt) {
    const VectorReadResult r =
        read(svg("width=\"60mm\" height=\"20mm\" viewBox=\"0 0 60 20\"",
                 "<text x=\"2\" y=\"15\" font-family=\"Liberation Sans\" font-size=\"12\" fill=\"#000\">OX</text>"));
    ASSERT_TRUE(r.ok()) << r.detail;
    // Both letters have outlines: the O's two rings at least, the X's one.
    EXPECT_GE(r.lines.lines.size(), 3u);
    for (const auto& l : r.lines.lines)
        for (const auto& p : l.points) {
            // The baseline is at y = 15 and the size is 12, so capitals belong between about 3 and
            // 15, with 1 mm to spare on each side. Text drawn at the wrong height or scale falls
            // outside.
            EXPECT_GT(p.y, 2);
            EXPECT_LT(p.y, 16);
        }
}

// Dark pixels of a picture at 0.1 mm a pixel, rows from the bottom.
bool darkat(const orvex::Picture& pic, double xmm, double ymm) {
    // Page y grows downwards while row 0 is the bottom one, hence the flip: in a picture 300 rows
    // high, y = 15 mm is row 299 - 150 = 149. Nothing is clamped, so the spot must lie inside the
    // picture.
    const int x = int(xmm / 0.1), y = pic.height() - 1 - int(ymm / 0.1);
    const std::uint8_t* px = pic.pixel(x, y);
    // Opacity counts too, since a transparent pixel may well hold black. The picture must
    // therefore have four channels.
    return px[0] < 128 && px[3] > 128;
}

TEST_F(SvgReading, FillDrawsTheShapesFilledWhileOutlineEngravesOnlyTheirEdges) {
    VectorReadOptions o;
    o.pictureMmPerPixel = 0.1;
    const VectorReadResult r = read(sample("logo.svg"), o);
    ASSERT_TRUE(r.ok()) << r.detail;
    ASSERT_TRUE(r.picture);
    const orvex::Picture& fill = *r.picture;
    // The page of 60 x 30 mm at 0.1 mm a pixel.
    EXPECT_EQ(fill.width(), 600);
    EXPECT_EQ(fill.height(), 300);
    struct Spot {
        double x, y;
        bool dark;
    };
    // Inside the disc and the bar, on no shape, just outside each.
    const Spot spots[] = {{15, 15, true}, {10, 12, true}, {42, 15, true}, {33, 11, true}, {28, 5, false},
                          {15, 26, false}, {42, 21, false}, {53, 15, false}, {2, 2, false}};
    // Every spot is at least 1 mm, or ten pixels, from an edge, so smoothing along the edges
    // cannot decide the answer. For instance (15, 26) is 11 mm from the centre of a disc of radius
    // 10.
    for (const Spot& s : spots) EXPECT_EQ(darkat(fill, s.x, s.y), s.dark) << s.x << ", " << s.y;

    // The outline item's picture: dark on the edges, light inside.
    const auto item = orvex::loadvectoritem(r.lines, orvex::GcodeMachine{});
    ASSERT_TRUE(item.ok());
    const orvex::Picture& outline = *item.item->xstexture;
    // Its picture starts at the drawing's corner (5, 5) mm.
    auto outlinedark = [&](double x, double y) {
        // Rounded, not cut off as in darkat: an edge is a thin line, and a quotient a hair below a
        // whole number would otherwise land on the pixel beside it. The disc's top at (15, 5)
        // becomes column 100 in the last row.
        const int px = int(std::lround((x - 5) / 0.1)), py = int(std::lround((y - 5) / 0.1));
        return outline.pixel(px, outline.height() - 1 - py)[3] == 255;
    };
    EXPECT_TRUE(outlinedark(15, 5));   // top of the disc
    EXPECT_TRUE(outlinedark(42, 10));  // top of the bar
    EXPECT_FALSE(outlinedark(42, 12));
    EXPECT_TRUE(outlinedark(32, 15));  // left side of the bar
    EXPECT_FALSE(outlinedark(15, 15));
    EXPECT_FALSE(outlinedark(42, 15));
}

// Here file holds the SVG text itself, not a file name as in SampleCase.
struct BadCase {
    const char* what;
    std::string file;
    VectorFailure failure;
};

class BadSvg : public SvgReading, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadSvg, IsRefusedWithAReason) {
    const BadCase& c = GetParam();
    VectorReadOptions o;
    // A low limit lets a small file exceed it.
    o.maxsegments = 1000;
    const VectorReadResult r = read(c.file, o);
    EXPECT_EQ(r.failure, c.failure) << c.what;
    EXPECT_FALSE(r.detail.empty()) << c.what;
    // A refused file must not hand over lines it had already gathered.
    EXPECT_TRUE(r.lines.lines.empty()) << c.what;
}

// A zigzag of exactly n segments: x switches between 1 and 0, so none has zero length, and y runs
// from 0 to 0.99 and starts again, which keeps the path on the page. The opening move is not a
// segment. For n = 2 the path is M0 0 L1 0.010000 L0 0.020000.
std::string manysegments(int n) {
    std::string d = "M0 0";
    for (int i = 1; i <= n; ++i) d += (i % 2 ? " L1 " : " L0 ") + std::to_string(i % 100 * 0.01);
    return svg("width=\"10mm\" height=\"10mm\" viewBox=\"0 0 10 10\"",
               "<path d=\"" + d + "\" fill=\"none\" stroke=\"#000\"/>");
}

// Text that is no complete SVG document is damaged, while a sound one with nothing to draw is
// empty, including one whose sole content is an image that is left out. In the entity case each
// level repeats the one before ten times, from 10 letters to 100,000 for e, so the eight uses of e
// would swell to 800,000 letters; it has to be refused.
INSTANTIATE_TEST_SUITE_P(
    Files, BadSvg,
    ::testing::Values(
        BadCase{"not XML", "this is no drawing", VectorFailure::damaged},
        BadCase{"cut off", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10mm\"><rect", VectorFailure::damaged},
        BadCase{"another kind of XML", "<html><body/></html>", VectorFailure::damaged},
        BadCase{"draws nothing", svg("width=\"10mm\" height=\"10mm\"", "<g/>"), VectorFailure::empty},
        BadCase{"only an image from another file",
                svg("width=\"10mm\" height=\"10mm\"", "<image xlink:href=\"other.png\" width=\"10\" height=\"10\"/>"),
                VectorFailure::empty},
        BadCase{"too many segments", manysegments(1001), VectorFailure::toomanylines},
        BadCase{"an entity bomb",
                "<?xml version=\"1.0\"?><!DOCTYPE svg [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;"
                "&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">"
                "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">]>"
                "<svg xmlns=\"http://www.w3.org/2000/svg\"><text>&e;&e;&e;&e;&e;&e;&e;&e;</text></svg>",
                VectorFailure::damaged}));

// Exactly 1000 segments pass and the 1001 of the case above do not, so the limit itself is still
// allowed.
TEST_F(SvgReading, JustUnderTheSegmentLimitIsRead) {
    VectorReadOptions o;
    o.maxsegments = 1000;
    const VectorReadResult r = read(manysegments(1000), o);
    EXPECT_TRUE(r.ok()) << r.detail;
}

// An image from another file and a script are left out unread: the rest is
// drawn, and the picture shows nothing of the image even though it exists.
TEST_F(SvgReading, ExternalImagesAndScriptsAreLeftOutUnreadAndTheRestIsDrawn) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("orvex-svg-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // Opaque black is what darkat reports as dark, so the image would show if it were drawn.
    orvex::Picture black(50, 50, orvex::PixelLayout::RGBA32);
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 50; ++x) {
            std::uint8_t* p = black.pixel(x, y);
            p[0] = p[1] = p[2] = 0;
            p[3] = 255;
        }
    const auto png = orvex::PngJpegCodec().encodePng(black);
    const fs::path image = dir / "black.png";
    // The temporary stream is closed at the end of this statement, so the file is complete on disk
    // before the SVG is read.
    std::ofstream(image, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));

    // The image is named twice, as a plain path in xlink:href and as a file URL in href, so both
    // forms are tried. It would cover x from 0 to 20, well clear of the rectangle at 25 to 35.
    const std::string file = svg(
        "width=\"40mm\" height=\"20mm\" viewBox=\"0 0 40 20\"",
        "<script>alert(1)</script>"
        "<image xlink:href=\"" + image.string() + "\" x=\"0\" y=\"0\" width=\"20\" height=\"20\"/>"
        "<image href=\"file://" + image.string() + "\" x=\"0\" y=\"0\" width=\"20\" height=\"20\"/>"
        "<a xlink:href=\"http://example.invalid/\"><rect x=\"25\" y=\"5\" width=\"10\" height=\"10\" fill=\"#000\" "
        "onclick=\"alert(2)\"/></a>");
    VectorReadOptions o;
    o.pictureMmPerPixel = 0.1;
    const VectorReadResult r = read(file, o);
    // Removed only after the read, so the image was there to be found, and before the first ASSERT
    // on the result, which could leave the test with the folder still in place.
    fs::remove_all(dir);
    ASSERT_TRUE(r.ok()) << r.detail;
    EXPECT_TRUE(r.droppedexternal);
    // Only the rectangle gives a line; the link around it does not hide it.
    ASSERT_EQ(r.lines.lines.size(), 1u);
    ASSERT_TRUE(r.picture);
    EXPECT_FALSE(darkat(*r.picture, 10, 10)) << "the image was read";
    EXPECT_TRUE(darkat(*r.picture, 30, 10));
}

TEST_F(SvgReading, APictureLargerThanAPictureMayBeIsRefused) {
    VectorReadOptions o;
    o.pictureMmPerPixel = 0.1;
    o.maxPictureSide = 8192;
    // 900 mm at 0.1 mm a pixel makes 9000 pixels, over the 8192 allowed, though the height needs
    // only 100. One side too long is enough, and the picture is refused rather than shrunk.
    const VectorReadResult r = read(svg("width=\"900mm\" height=\"10mm\"", "<rect width=\"5\" height=\"5\"/>"), o);
    EXPECT_EQ(r.failure, VectorFailure::toolarge);
}

}  // namespace

// Vector drawings on the work screen as the app composes it: an SVG file
// from the picker's buttons, a picture traced, a drawing exported.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/F.h"
#include "app/work_area_fixture.h"
#include "gcode/loadgcode.h"
#include "platform/fakes/memory_file_store.h"
#include "platform/vector/qt_svg_reader.h"
#include "support/same_gcode_item.h"
#include "vector/vector_gcode.h"

namespace {

using namespace orvex;

std::vector<std::uint8_t> sample(const std::string& name) {
    std::ifstream in(std::string(ORVEX_SOURCE_DIR) + "/resources/samples/vector/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const std::string s = text.str();
    return {s.begin(), s.end()};
}

// Qt SVG, keeping the lines it last handed the app.
struct KeepingReader : VectorReader {
    QtSvgReader qt;
    VectorLines last;
    VectorReadResult read(std::span<const std::uint8_t> bytes, const VectorReadOptions& o) override {
        VectorReadResult r = qt.read(bytes, o);
        last = r.lines;
        return r;
    }
};

struct VectorWorkArea : orvex::testing::WorkArea {
    QtGuiHost host;
    KeepingReader reader;
    MemoryFileStore store;

    // The application keeps its work area in the store as it ends: before the store goes.
    void TearDown() override { h.app.reset(); }

    void SetUp() override {
        h.app.reset();
        h.fake.prefs.setInt("language", language);
        Services s = h.fake.services();
        s.codec = &codec;
        s.media = &media;
        s.resources = &resources;
        s.vector = &reader;
        s.files = &store;
        h.app = std::make_unique<App>(s);
        h.app->start();
        app = h.app.get();
        f = &app->f;
        f->readconfig(1);
    }

    void pick(const char* button, std::vector<std::uint8_t> bytes) {
        media.picks.clear();
        media.files["/pick/drawing.svg"] = std::move(bytes);
        press(button);
        ASSERT_EQ(media.picks.size(), 1u);
        EXPECT_EQ(media.picks.front().mime, "image/svg+xml");
        media.answer("/pick/drawing.svg");
    }
};

TEST_F(VectorWorkArea, AnSvgOpenedAsOutlineIsAGcodeItemOfItsLinesAndUndoRemovesIt) {
    pick("picksvgoutlinebtn", sample("logo.svg"));
    ASSERT_EQ(f->listtp.size(), 1u);
    const tp& t = *f->listtp.back();
    EXPECT_TRUE(t.isgc);
    EXPECT_EQ(f->nowtp, &t);
    // The disc's and the bar's extent: 5 .. 52 mm across, 5 .. 25 mm down,
    // both ends a point.
    EXPECT_EQ(t.width(), 471);
    EXPECT_EQ(t.height(), 201);
    // It turns as a G-code item does.
    press("rotatebtn");
    EXPECT_EQ(f->nowtp->width(), 201);
    press("undobtn");
    press("undobtn");
    EXPECT_TRUE(f->listtp.empty());
}

class SampleOutlines : public VectorWorkArea, public ::testing::WithParamInterface<const char*> {};

// The outline item is made from records, never from text: it must be the
// very item the G-code reader makes of the drawing's G-code text.
TEST_P(SampleOutlines, AreTheItemTheirGcodeTextLoadsAs) {
    for (const bool absolute : {false, true}) {
        f->jdzbcheckbox.setValue(absolute);
        f->listtp.clear();
        f->nowtp = nullptr;
        pick("picksvgoutlinebtn", sample(GetParam()));
        ASSERT_EQ(f->listtp.size(), 1u) << status();
        ASSERT_FALSE(reader.last.lines.empty());
        const GcodeMachine m{f->pointmm, f->maxhcxmm, f->maxhcymm, f->centerpointx, f->centerpointy, absolute};
        const GcodeLoadResult text = loadgcodeitem(polylinesgcode(reader.last.lines, reader.last.heightMm), m);
        ASSERT_TRUE(text.ok());
        SCOPED_TRACE(absolute ? "absolute coordinates" : "relative coordinates");
        orvex::testing::expectSameItem(*f->listtp.back(), *text.item);
    }
}

INSTANTIATE_TEST_SUITE_P(Samples, SampleOutlines, ::testing::Values("lettering.svg", "logo.svg", "transforms.svg"));

TEST_F(VectorWorkArea, AnSvgOpenedAsFillIsAPictureOfItsFilledShapes) {
    pick("picksvgfillbtn", sample("logo.svg"));
    ASSERT_EQ(f->listtp.size(), 1u);
    const tp& t = *f->listtp.back();
    EXPECT_FALSE(t.isgc);
    // The disc's centre is engraved, the space between the shapes is not:
    // the picture is trimmed to the shapes, 47 x 20 mm give or take the
    // trim's border.
    EXPECT_NEAR(t.width(), 470, 4);
    EXPECT_NEAR(t.height(), 200, 4);
}

TEST_F(VectorWorkArea, ARefusedSvgLeavesTheWorkAreaAsItWas) {
    loadBlock(10, 10);
    ASSERT_EQ(f->listtp.size(), 1u);
    const std::string wide =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"300mm\" height=\"20mm\" viewBox=\"0 0 300 20\">"
        "<rect x=\"1\" y=\"1\" width=\"298\" height=\"18\" fill=\"#000\"/></svg>";
    for (const char* button : {"picksvgoutlinebtn", "picksvgfillbtn"}) {
        pick(button, {wide.begin(), wide.end()});
        EXPECT_EQ(f->listtp.size(), 1u) << button;
        EXPECT_NE(app->m.text.text().find("larger than the engraving range"), std::string::npos) << app->m.text.text();
        pick(button, {'<', 's', 'v', 'g'});
        EXPECT_EQ(f->listtp.size(), 1u) << button;
        EXPECT_NE(app->m.text.text().find("not a readable SVG"), std::string::npos) << app->m.text.text();
    }
}

TEST_F(VectorWorkArea, TracingABlackSquarePlacesOneClosedRunWhereThePictureWas) {
    tp* pic = loadBlock(40, 30);
    ASSERT_TRUE(pic);
    pic->posx = 120;
    pic->posy = 80;
    f->nowtp = pic;
    press("tracebtn");
    ASSERT_EQ(f->listtp.size(), 2u) << status();
    const tp& t = *f->listtp.back();
    EXPECT_TRUE(t.isgc);
    EXPECT_EQ(f->nowtp, &t);
    // The block lies one blank pixel inside the trimmed picture.
    EXPECT_NEAR(t.posx, 121, 1);
    EXPECT_NEAR(t.posy, 81, 1);
    EXPECT_NEAR(t.width(), 41, 1);
    EXPECT_NEAR(t.height(), 31, 1);
    int runs = 0;
    for (std::uint8_t lx : t.lx) runs += lx == 0 || lx == 3;
    EXPECT_EQ(runs, 1);
    // Every point lies on the square's edge, within 0.2 mm (two points).
    for (std::size_t i = 0; i < t.lx.size(); ++i) {
        const int x = t.x[i], y = t.y[i];
        const int edge = std::min({x, t.width() - 1 - x, y, t.height() - 1 - y});
        EXPECT_LE(edge, 2) << x << ", " << y;
    }
}

TEST_F(VectorWorkArea, ExportedGcodeLoadsBackToTheSameRuns) {
    pick("picksvgoutlinebtn", sample("transforms.svg"));
    ASSERT_EQ(f->listtp.size(), 1u);
    press("flipxbtn");
    const tp& t = *f->nowtp;
    press("exportgcodebtn");
    ASSERT_EQ(media.picks.size(), 1u);
    EXPECT_TRUE(media.picks.front().save);
    EXPECT_EQ(media.picks.front().title, "drawing.gcode") << "the name offered";
    ASSERT_TRUE(media.answer("/saved/mine.gcode"));
    EXPECT_EQ(status(), "The G-code was exported");
    ASSERT_EQ(store.files.count("/saved/mine.gcode"), 1u);
    const auto& bytes = store.files["/saved/mine.gcode"];
    GcodeMachine m{f->pointmm, f->maxhcxmm, f->maxhcymm, f->centerpointx, f->centerpointy, false};
    const auto back = loadgcodeitem(std::string(bytes.begin(), bytes.end()), m);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back.item->x, t.x);
    EXPECT_EQ(back.item->y, t.y);
    EXPECT_EQ(back.item->lx, t.lx);
}

TEST_F(VectorWorkArea, TraceWantsAPictureAndExportADrawing) {
    press("tracebtn");
    EXPECT_EQ(status(), "Select a picture first");
    loadBlock(10, 10);
    press("exportgcodebtn");
    EXPECT_EQ(status(), "Select a G-code or vector drawing first");
    EXPECT_TRUE(media.picks.empty()) << "no save dialog";
}

TEST_F(VectorWorkArea, CancellingTheExportSaysNothingAndWritesNothing) {
    pick("picksvgoutlinebtn", sample("transforms.svg"));
    clearStatus();
    press("exportgcodebtn");
    ASSERT_TRUE(media.answer(std::nullopt));
    EXPECT_EQ(status(), "");
    EXPECT_TRUE(store.files.empty());
}

}  // namespace

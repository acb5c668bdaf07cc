// The text tool through the work screen's own widgets, drawn by the real
// FreeType renderer with the project's typefaces.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/posix/freetype_text.h"
#include "support/app_harness.h"

namespace orvex::testing {
namespace {

// The renderer is a function-local static: the fonts are loaded on the first call and the one
// instance then serves every test. It outlives each App, which is given just its address.
FreeTypeTextRenderer& typefaces() {
    static FreeTypeTextRenderer r(loadFontManifest(ORVEX_SOURCE_DIR "/resources/fonts", defaultFontDirs()));
    return r;
}

struct TextTool : ::testing::Test {
    AppHarness h;
    App* app = nullptr;
    sctext2* t = nullptr;

    void SetUp() override { start(); }
    // Also serves as a restart in the middle of a test. The old App goes first, the renderer is
    // put into the fake services before the new App is built from them, and app and t are fetched
    // again because the old pointers dangle. h.fake survives, so preferences saved by the previous
    // App are there for the next one.
    void start() {
        h.app.reset();
        h.fake.text = &typefaces();
        app = &h.start();
        t = app->f.sctext.get();
        t->setscreen(800, 600);
    }
    void press(const std::string& name) { app->widgets.get<Button>(name).press(); }
    std::string status() const { return app->u.zttext.text(); }
    // Confirms and lets the frame be drawn, when the capture runs.
    void confirm() {
        press("textokbtn");
        app->frame({});
    }
    // Counts dark pixels by their first channel. Trimming blank edges leaves this count unchanged,
    // so it can compare the canvas with the cut-out item although their sizes differ.
    static int dark(const Picture& p) {
        int n = 0;
        for (int y = 0; y < p.height(); ++y)
            for (int x = 0; x < p.width(); ++x) {
                const std::uint8_t* px = p.pixel(x, y);
                // A fully transparent pixel may still hold a dark colour, so it is left out. The
                // channel test comes first and keeps px[3] from being read where a pixel has fewer
                // than four bytes.
                if ((p.channels() < 4 || px[3] != 0) && px[0] < 128) ++n;
            }
        return n;
    }
};

TEST_F(TextTool, the_text_button_opens_the_canvas_and_its_controls) {
    press("sctextbtn");
    EXPECT_TRUE(t->canva.visible());
    EXPECT_TRUE(t->canvaui.visible());
    EXPECT_EQ(t->fontindex.options().size(), 10u);
    EXPECT_EQ(t->fontloukong.options().size(), 4u);
}

TEST_F(TextTool, size_and_spacing_buttons_clamp_while_typed_sizes_do_not) {
    struct Case {
        const char* field;
        const char* button;
        const char* before;
        const char* after;
    };
    // The buttons step by 5 and then clamp: size 7 gives 2, raised to 5; 498 gives 503, lowered to
    // 500; spacing -88 gives -93, raised to -90. Text that is no number counts as 0, so "abc" plus
    // a step is 5 and "x" minus a step is -5.
    const Case cases[] = {
        {"fontsize", "fontsizesubbtn", "7", "5"},         {"fontsize", "fontsizesubbtn", "5", "5"},
        {"fontsize", "fontsizeaddbtn", "498", "500"},     {"fontsize", "fontsizeaddbtn", "abc", "5"},
        {"fontspacingx", "fontspacingxsubbtn", "-88", "-90"}, {"fontspacingx", "fontspacingxsubbtn", "-90", "-90"},
        {"fontspacingy", "fontspacingyaddbtn", "498", "500"}, {"fontspacingy", "fontspacingysubbtn", "x", "-5"},
    };
    for (const Case& c : cases) {
        app->widgets.get<Input>(c.field).setValue(c.before);
        press(c.button);
        EXPECT_EQ(app->widgets.get<Input>(c.field).text(), c.after) << c.button << " at " << c.before;
    }
    // These follow from the last row run for each field: size 5, horizontal spacing -90 and
    // vertical spacing -5. Line spacing is 1 + (-5 / 100) = 0.95, and ziju is -90 / 5 = -18.
    EXPECT_FLOAT_EQ(t->style().size, 5);
    EXPECT_FLOAT_EQ(t->style().lineSpacing, 0.95f);
    EXPECT_FLOAT_EQ(t->textspac.ziju(), -18);

    // Typing takes effect through end(), without the buttons' upper limit of 500. A typed 0 is not
    // applied, so the style keeps 700.
    t->fontsize.setValue("700");
    t->fontsize.end();
    EXPECT_FLOAT_EQ(t->style().size, 700);
    t->fontsize.setValue("0");
    t->fontsize.end();
    EXPECT_FLOAT_EQ(t->style().size, 700);
    t->fontspacingx.setValue("10");
    t->fontspacingx.end();
    EXPECT_FLOAT_EQ(t->textspac.ziju(), 2);
    t->fontspacingy.setValue("-90");
    t->fontspacingy.end();
    EXPECT_FLOAT_EQ(t->style().lineSpacing, 0.1f);
}

TEST_F(TextTool, styles_alignment_and_outlines_follow_their_controls) {
    t->fontbold.setValue(true);
    t->fontitalic.setValue(true);
    EXPECT_TRUE(t->style().bold && t->style().italic);
    // Turning bold off must leave italic set: the two flags are independent.
    t->fontbold.setValue(false);
    EXPECT_TRUE(!t->style().bold && t->style().italic);
    // The value 7 stands for an index with no alignment of its own, which falls back to left.
    for (auto [v, align] : {std::pair{1, TextAlign::Centre}, {2, TextAlign::Right}, {7, TextAlign::Left}}) {
        t->fontduiqi.setValue(v);
        EXPECT_EQ(t->style().align, align) << v;
    }
    struct Outline {
        int loukong;
        bool white, o1, o2, o3;
    };
    // Values 1 to 3 switch on that many outlines, filled from out1 upwards, with white letters.
    // The unknown value 9 gives none and a colour other than white.
    for (const Outline& o : {Outline{1, true, true, false, false}, Outline{2, true, true, true, false},
                             Outline{3, true, true, true, true}, Outline{9, false, false, false, false}}) {
        t->fontloukong.setValue(o.loukong);
        EXPECT_EQ(t->textcolor == colors::white, o.white) << o.loukong;
        EXPECT_EQ(t->out1, o.o1);
        EXPECT_EQ(t->out2, o.o2);
        EXPECT_EQ(t->out3, o.o3);
        EXPECT_EQ(t->style().outlineLayers, int(o.o1) + int(o.o2) + int(o.o3));
    }
    // No tick has run in this test, so the save countdown still stands at its full start value.
    EXPECT_EQ(app->f.needsavesetting, F::needsavesettingtime);
}

TEST_F(TextTool, empty_text_closes_the_tool_with_a_notice) {
    press("sctextbtn");
    confirm();
    EXPECT_EQ(status(), "No text entered");
    EXPECT_FALSE(t->canva.visible());
    EXPECT_TRUE(app->f.listtp.empty());
}

TEST_F(TextTool, confirmed_text_becomes_a_picture_item_of_what_the_canvas_showed) {
    press("sctextbtn");
    t->inputfield.setValue("Orvex 激光");
    ASSERT_NE(t->shown(), nullptr);
    // Counted before confirming, because the canvas is closed once the picture has been taken.
    const int onCanvas = dark(*t->shown());
    EXPECT_GT(onCanvas, 200);
    press("textokbtn");
    // Only the drawn text is on the screen until the frame is drawn.
    EXPECT_FALSE(t->canvaui.visible());
    EXPECT_FALSE(t->textboxoj.visible());
    EXPECT_TRUE(t->canva.visible());
    EXPECT_EQ(app->u.zttext.opacity(), 0);
    EXPECT_TRUE(app->f.listtp.empty());
    app->frame({});
    ASSERT_EQ(app->f.listtp.size(), 1u);
    const tp& item = *app->f.listtp.front();
    EXPECT_EQ(dark(*item.yuantexture), onCanvas);  // trimmed, not redrawn
    EXPECT_FALSE(t->canva.visible());
    EXPECT_FALSE(t->canvaui.visible());
    EXPECT_TRUE(t->textboxoj.visible());
    // The capture happens once per confirmation: a further frame must not add a second item.
    app->frame({});
    EXPECT_EQ(app->f.listtp.size(), 1u);
}

TEST_F(TextTool, hollow_letters_engrave_their_outline_and_inkless_text_is_a_blank_picture) {
    // Large letters have wide strokes, so that an outline alone has clearly fewer dark pixels than
    // the filled shape.
    t->fontsize.setValue("120");
    t->fontsize.end();
    t->inputfield.setValue("OI");
    confirm();
    ASSERT_EQ(app->f.listtp.size(), 1u);
    const int solid = dark(*app->f.listtp.back()->yuantexture);

    t->fontloukong.setValue(1);
    confirm();
    ASSERT_EQ(app->f.listtp.size(), 2u);
    const int hollow = dark(*app->f.listtp.back()->yuantexture);
    EXPECT_GT(hollow, 0);
    EXPECT_LT(hollow, solid);

    t->fontloukong.setValue(0);
    // Spaces get past the check for empty text but draw no ink, hence a different notice from the
    // one for an empty field.
    t->inputfield.setValue("   ");
    confirm();
    EXPECT_EQ(status(), "Blank picture");
}

TEST_F(TextTool, stored_settings_come_back_and_a_stored_index_past_the_list_gives_v2) {
    t->inputfield.setValue("名字 Name");
    t->fontsize.setValue("80");
    t->fontspacingx.setValue("15");
    t->fontindex.setValue(3);
    // Long enough for the save countdown to run out. The values were set without end(), so a
    // changed field alone is enough to have it stored.
    app->advance(3200);
    EXPECT_EQ(h.fake.prefs.getString("fonttext"), "名字 Name");

    start();
    EXPECT_EQ(t->inputfield.text(), "名字 Name");
    EXPECT_FLOAT_EQ(t->style().size, 80);
    // The stored spacing 15 is applied as 15 / 5 = 3, so the restored text has gone through the
    // same conversion as a typed one.
    EXPECT_FLOAT_EQ(t->textspac.ziju(), 3);
    EXPECT_EQ(t->style().typeface, 3);

    // A size chosen and then cancelled is kept too.
    press("fontsizeaddbtn");
    press("textnobtn");
    app->advance(3200);
    EXPECT_EQ(h.fake.prefs.getString("fontsize"), "85");

    // The list has ten entries, so 12 lies past its end. The fallback is index 5, not the nearest
    // valid index 9.
    h.fake.prefs.setInt("fontindex", 12);
    start();
    EXPECT_EQ(t->fontindex.value(), 5);
    EXPECT_EQ(t->style().typeface, 5);
}

}  // namespace
}  // namespace orvex::testing

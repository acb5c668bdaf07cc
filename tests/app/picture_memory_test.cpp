// Picture memory: zooming is bounded by the picture's area, and a picture
// pass that runs out of memory leaves the work area as it was, with a
// message, and the application running.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/F.h"
#include "work_area_fixture.h"
#include "workspace/process.h"

using namespace orvex;
using orvex::testing::WorkArea;

namespace {

const std::string kTooLarge = "The enlarged picture would be too large";
const std::string kNoMemory = "Not enough memory: the picture was left as it was";

struct Snapshot {
    ItemLook look;
    const Picture* shown;
    int width, height;
    int kup, kdown, kleft, kright;
    explicit Snapshot(const tp& t)
        : look(lookOf(t)), shown(t.xstexture.get()), width(t.width()), height(t.height()), kup(t.kup),
          kdown(t.kdown), kleft(t.kleft), kright(t.kright) {}
    bool operator==(const Snapshot&) const = default;
};

struct PictureMemory : WorkArea {
    // The area of the picture a zoom factor would make of the item's source.
    static double areaAt(const tp& t, double zoom) {
        const Picture& src = *t.yuantexture;
        return double(int(zoom * src.width())) * double(int(zoom * src.height()));
    }
};

TEST_F(PictureMemory, ZoomingPastTheAreaBoundIsRefusedAndTheItemStaysAsItWas) {
    // A long strip: its long side stays under the side bound while its area
    // reaches 8192 x 8192.
    tp* t = loadBlock(160, 10);
    ASSERT_NE(t, nullptr);
    const double step = double(0.1f);
    // The largest factor on the zoom buttons' grid whose picture still fits.
    double zoom = 1;
    while (areaAt(*t, zoom + step) <= kMaxZoomedArea) zoom += step;
    t->zoomx = t->zoomy = zoom;
    ASSERT_TRUE(f->imgchuli()) << status();
    ASSERT_LE(double(t->width()) * t->height(), 8192.0 * 8192.0);
    ASSERT_GT(double(t->width()) * t->height(), 0.99 * 8192.0 * 8192.0) << "the picture is at the bound";
    ASSERT_LT(t->width(), kMaxZoomedSide);
    const Snapshot before(*t);
    const std::string shownWidth = f->widthnum.text();

    for (int press = 0; press < 30; ++press) {
        clearStatus();
        f->zoombtn(2);
        EXPECT_EQ(status(), kTooLarge) << press;
        EXPECT_EQ(Snapshot(*t), before) << press;
    }
    EXPECT_EQ(f->widthnum.text(), shownWidth);

    // Smaller again works at once: the refused presses left no factor behind.
    f->zoombtn(0);
    EXPECT_DOUBLE_EQ(t->zoomx, zoom - step);
    EXPECT_LT(t->width(), before.width);
}

TEST_F(PictureMemory, EveryPicturePassThatRunsOutOfMemoryLeavesTheWorkAreaAsItWas) {
    struct Case {
        const char* what;
        std::function<void(PictureMemory&)> act;
    };
    const Case cases[] = {
        {"rotate", [](PictureMemory& w) { w.f->rotatebtn(); }},
        {"mirror", [](PictureMemory& w) { w.f->flipxbtn(); }},
        {"invert", [](PictureMemory& w) { w.f->inverbtn(); }},
        {"zoom in", [](PictureMemory& w) { w.f->zoombtn(2); }},
        {"typed width", [](PictureMemory& w) {
             w.f->widthnum.setValueWithoutNotify("9");
             w.f->endzxzoom(true);
         }},
        {"brightness", [](PictureMemory& w) { w.f->ldbtn(true); }},
        {"contrast slider", [](PictureMemory& w) {
             w.f->dbdslider.setValue(40);
             w.ticks(3);
         }},
        {"solid frame", [](PictureMemory& w) {
             w.f->addkallnum.setValue("1");
             w.f->addkallnumend();
             w.f->caijiankuang(1);
         }},
        {"copy", [](PictureMemory& w) { w.f->copy(); }},
        {"merge", [](PictureMemory& w) { w.f->hebingbtn(); }},
        {"crop", [](PictureMemory& w) {
             w.f->crop();
             w.f->cropanswer(true);
         }},
        {"save", [](PictureMemory& w) { w.f->picktp(true); }},
        {"dither mode", [](PictureMemory& w) { w.f->dithercombox.setValue(int(DitherMode::floydsteinberg)); }},
    };
    for (const Case& c : cases) {
        start(1);
        loadBlock(30, 20);
        tp* t = loadBlock(40, 30);
        ASSERT_NE(t, nullptr);
        f->selectitem(*t);
        const Snapshot before(*t);
        const std::size_t count = f->listtp.size();
        clearStatus();
        {
            // Smaller than any picture of the item: every new one fails.
            PictureAllocationLimit limit(1000);
            c.act(*this);
        }
        EXPECT_EQ(status(), kNoMemory) << c.what;
        EXPECT_EQ(f->listtp.size(), count) << c.what;
        EXPECT_EQ(f->nowtp, t) << c.what;
        EXPECT_EQ(Snapshot(*t), before) << c.what;
        EXPECT_FALSE(app->u.cropper.visible()) << c.what;
        EXPECT_EQ(f->dbdslider.value(), t->dbd) << c.what << ": the sliders show the item's settings";
        EXPECT_EQ(f->ldslider.value(), t->ld) << c.what;
        EXPECT_EQ(f->dithercombox.value(), int(t->dither)) << c.what << ": the mode shown is the item's";

        // With memory again the same command works.
        f->rotatebtn();
        EXPECT_EQ(t->rotate, 90) << c.what;
    }
}

TEST_F(PictureMemory, LoadingAPictureThatMemoryRunsOutForAddsNothing) {
    tp* first = loadBlock(5, 5);
    const auto png = codec.encodePng(*block(50, 40));
    PicturePtr picture = block(50, 40);
    for (bool gallery : {false, true}) {
        clearStatus();
        PictureAllocationLimit limit(1000);
        media.files["/pick/file"] = png;
        f->openpicisfoldercheckbox.setValue(!gallery);
        press("openpicbtn");
        ASSERT_TRUE(media.answer("/pick/file"));
        EXPECT_EQ(status(), kNoMemory) << (gallery ? "gallery" : "file");
        EXPECT_EQ(items(), std::vector<tp*>{first});
    }
    clearStatus();
    {
        PictureAllocationLimit limit(1000);
        EXPECT_EQ(f->loadtp(picture, false, true, false), nullptr);
    }
    EXPECT_EQ(status(), kNoMemory);
    EXPECT_EQ(items(), std::vector<tp*>{first});
    clearStatus();
    {
        PictureAllocationLimit limit(1000);
        EXPECT_EQ(f->loadgcode("G0 X0 Y0\nG1 X40 Y0\nG1 X40 Y30\n", true), nullptr);
    }
    EXPECT_EQ(status(), kNoMemory);
    EXPECT_EQ(items(), std::vector<tp*>{first});
    // The picture the caller kept is whole and loads once memory is there.
    EXPECT_NE(f->loadtp(picture, true, true, false), nullptr);
    EXPECT_EQ(f->listtp.size(), 2u);
}

}  // namespace

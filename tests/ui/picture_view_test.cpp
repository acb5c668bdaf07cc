// Core pictures shown by the bridge: the copy into a Qt image, and when the
// copy is taken again.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "bridge/picture_image.h"
#include "bridge/widget_bridge.h"
#include "support/app_harness.h"

using namespace orvex;
using orvex::testing::AppHarness;

// Stored row y is shown at height - 1 - y: in this picture of two rows the pixel stored at (2, 0)
// is expected at (2, 1) of the image.
TEST(PictureImage, RowsTurnTopFirstAndBlankPixelsBecomeTransparent) {
    Picture p(3, 2, PixelLayout::RGBA32);
    // Stored bottom row first: row 1 is the top row as shown.
    auto set = [&](int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
        std::uint8_t* px = p.pixel(x, y);
        px[0] = r, px[1] = g, px[2] = b, px[3] = a;
    };
    set(0, 1, 10, 20, 30, 255);
    set(2, 0, 200, 100, 50, 255);
    set(1, 1, 90, 90, 90, 0);  // blank: its colour means nothing
    set(1, 0, 0, 0, 0, 128);
    const QImage img = toQImage(p);
    ASSERT_EQ(img.size(), QSize(3, 2));
    EXPECT_EQ(img.pixelColor(0, 0), QColor(10, 20, 30, 255)) << "the top row comes first";
    EXPECT_EQ(img.pixelColor(2, 1), QColor(200, 100, 50, 255));
    // Stored as (90, 90, 90, 0). With alpha 0 the grey is dropped too, so the result is exactly
    // (0, 0, 0, 0), while the pixel with alpha 128 below keeps its alpha.
    EXPECT_EQ(img.pixelColor(1, 0), QColor(0, 0, 0, 0));
    EXPECT_EQ(img.pixelColor(1, 1).alpha(), 128);
}

TEST(PictureImage, EveryLayoutShowsTheSameColours) {
    struct Case {
        PixelLayout layout;
        std::vector<std::uint8_t> pixel;
        QColor shown;
    };
    // The bytes stand in each layout's own memory order, so one orange reads 200, 100, 50 with
    // alpha first, last or absent. Layouts without alpha must come out opaque, and the last case
    // has alpha 0, so its colour is cleared.
    const Case cases[] = {
        {PixelLayout::RGBA32, {200, 100, 50, 255}, QColor(200, 100, 50, 255)},
        {PixelLayout::ARGB32, {255, 200, 100, 50}, QColor(200, 100, 50, 255)},
        {PixelLayout::BGRA32, {50, 100, 200, 255}, QColor(200, 100, 50, 255)},
        {PixelLayout::RGB24, {200, 100, 50}, QColor(200, 100, 50, 255)},
        {PixelLayout::Grey8, {77}, QColor(77, 77, 77, 255)},
        {PixelLayout::ARGB32, {0, 200, 100, 50}, QColor(0, 0, 0, 0)},
    };
    for (const auto& c : cases) {
        Picture p(1, 1, c.layout);
        // Copies 4, 3 or 1 bytes according to the layout; with a single pixel no row spacing comes
        // into it.
        std::memcpy(p.data(), c.pixel.data(), c.pixel.size());
        EXPECT_EQ(toQImage(p).pixelColor(0, 0), c.shown) << layoutName(c.layout);
    }
    EXPECT_TRUE(toQImage(Picture()).isNull());
}

TEST(PictureImage, QtImagesComeBackAsCorePicturesBottomRowFirst) {
    QImage img(2, 3, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, and the alpha of 0 expected from pixel (0, 0) below
    // depends on this fill.
    img.fill(Qt::transparent);
    img.setPixelColor(1, 0, QColor(1, 2, 3));
    const PicturePtr p = fromQImage(img);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->layout(), PixelLayout::RGBA32);
    // The top row of three, y = 0 in the image, is stored row 2.
    const std::uint8_t* px = p->pixel(1, 2);
    EXPECT_EQ((std::vector<int>{px[0], px[1], px[2], px[3]}), (std::vector<int>{1, 2, 3, 255}));
    EXPECT_EQ(p->pixel(0, 0)[3], 0);
    EXPECT_EQ(fromQImage(QImage()), nullptr);
}

namespace {
// The app is started before the bridge attaches, since attach needs it to exist. The bridge is
// declared after the harness and so is destroyed before it. The image and its adapter are two ends
// of the same widget, found by the same name.
struct Shown {
    AppHarness h;
    WidgetBridge bridge;
    Picture pic{4, 4, PixelLayout::RGBA32};
    Shown() {
        h.start();
        bridge.attach(*h.app);
    }
    Image& image() { return h.app->widgets.get<Image>("tp.1.img"); }
    WidgetAdapter* adapter() { return bridge.adapter(QStringLiteral("tp.1.img")); }
};
}  // namespace

TEST(PictureView, AdapterCopiesAPictureWhenItIsSetAgainOrItsRevisionMoves) {
    Shown s;
    WidgetAdapter* a = s.adapter();
    // Watching starts before the first picture is set, so the counts below run from zero: 1 for
    // the first set, 2 for the repeated set, 3 for the moved revision and 4 for the removal.
    QSignalSpy copies(a, &WidgetAdapter::pictureChanged);
    s.image().setPicture(&s.pic);
    ASSERT_TRUE(a->hasPicture());
    EXPECT_EQ(a->pictureWidth(), 4);
    EXPECT_EQ(copies.count(), 1);

    // Rewritten in place and set again: the widget's report is the sign.
    s.pic.pixel(0, 3)[3] = 255;
    // The pointer is the same as before, so comparing pointers would miss this change. Stored row
    // 3 of 4 is the image's top row, hence pixel (0, 0) below.
    s.image().setPicture(&s.pic);
    EXPECT_EQ(copies.count(), 2);
    EXPECT_EQ(a->image().pixelColor(0, 0).alpha(), 255);

    // Rewritten without a report: the next poll sees the revision.
    s.pic.pixel(1, 3)[3] = 255;
    // Writing through pixel() is not announced to the widget here; touch() moves the revision that
    // syncAppState compares.
    s.pic.touch();
    s.bridge.syncAppState();
    EXPECT_EQ(copies.count(), 3);
    EXPECT_EQ(a->image().pixelColor(1, 0).alpha(), 255);
    s.bridge.syncAppState();
    EXPECT_EQ(copies.count(), 3) << "nothing moved, nothing copied";

    // Other changes of the widget do not copy the picture again.
    s.image().setTint({250, 250, 250, 255});
    s.image().setVisible(false);
    EXPECT_EQ(copies.count(), 3);

    s.image().setPicture(nullptr);
    EXPECT_FALSE(a->hasPicture());
    EXPECT_EQ(copies.count(), 4);
}

TEST(PictureView, RemovedItemLeavesNoPictureBehind) {
    Shown s;
    auto& list = s.h.app->widgets.get<ListWidget>("tpparent");
    s.image().setPicture(&s.pic);
    list.setEntries({"tp.1."});
    // The adapter is kept and asked again after its widget is removed: it must stay usable and
    // report both the widget and the picture as gone.
    WidgetAdapter* a = s.adapter();
    ASSERT_TRUE(a->hasPicture());
    s.h.app->widgets.removePrefix("tp.1.");
    list.setEntries({});
    EXPECT_FALSE(a->exists());
    EXPECT_FALSE(a->hasPicture());
}

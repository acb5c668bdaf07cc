// The tone panel's picture mode and the path preview screen, driven the way
// a user drives them; keeps a screenshot of a photo in each mode and one of
// the preview.
#include <gtest/gtest.h>

#include <QPainter>

#include "bridge/picture_image.h"
#include "platform/posix/file_prefs.h"
#include "window_harness.h"
#include "workspace/dither.h"

using namespace orvex;
using orvex::testing::WindowHarness;

namespace {

// A photo-like picture: a sky gradient, a shaded ball and its shadow.
PicturePtr photo(int w, int h) {
    // An image made this way starts with undefined pixels, so the sky is filled over the whole
    // rectangle before anything else is drawn. The half-transparent shadow has to come before the
    // ball, which then covers part of it.
    QImage img(w, h, QImage::Format_ARGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, h);
    sky.setColorAt(0, QColor(70, 110, 190));
    sky.setColorAt(1, QColor(235, 225, 210));
    p.fillRect(img.rect(), sky);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 50, 40, 150));
    p.drawEllipse(QPointF(w * 0.55, h * 0.86), w * 0.3, h * 0.07);
    QRadialGradient ball(QPointF(w * 0.42, h * 0.36), h * 0.42);
    ball.setColorAt(0, QColor(250, 240, 220));
    ball.setColorAt(0.6, QColor(190, 90, 40));
    ball.setColorAt(1, QColor(40, 20, 10));
    p.setBrush(ball);
    // The gradient is centred up and left of the ball, which makes the light seem to fall from
    // there. At 480x360 the ball sits at (240, 180) with radius 122.4, while the gradient starts
    // at (201.6, 129.6) and ends after 151.2, so the far lower right edge lies past the last stop
    // and keeps its dark colour.
    p.drawEllipse(QPointF(w * 0.5, h * 0.5), h * 0.34, h * 0.34);
    // The painter has to let go of the image before it is read; its destructor would run only
    // after the return value is built.
    p.end();
    return fromQImage(img);
}

struct OnWorkScreen {
    WindowHarness h;
    bool open() {
        return h.openWorkScreen();
    }
    App& app() { return h.app(); }
    // Returns null when the picture does not load, so callers assert before using the item. The
    // position is set first, so that showitems and findpo work with it.
    tp* place(PicturePtr pic) {
        tp* t = app().f.loadtp(pic, true, true, false);
        if (t) {
            t->posx = 250;
            t->posy = 300;
            app().f.showitems();
            app().f.findpo();
        }
        return t;
    }
};

}  // namespace

TEST(DitherAndPathPreview, ThePictureModeDropdownShowsTheCoresModesAndThePhotoInEach) {
    OnWorkScreen w;
    ASSERT_TRUE(w.open());
    App& app = w.app();
    tp* t = w.place(photo(480, 360));
    ASSERT_NE(t, nullptr);
    app.f.editcd.setVisible(true);
    w.h.render();
    QQuickItem* box = w.h.item("dithercombox");
    ASSERT_NE(box, nullptr);
    // The box starts on entry 0 and has as many entries as the core has modes; a mode added to one
    // side alone fails here.
    EXPECT_EQ(box->property("count").toInt(), kDitherModes);
    EXPECT_EQ(box->property("currentIndex").toInt(), 0);
    w.h.reveal(box);
    // The choice is made on the core's widget, not in the box, and shows in the box after a
    // render.
    app.f.dithercombox.setValue(int(DitherMode::floydsteinberg));
    w.h.render();
    EXPECT_EQ(box->property("currentIndex").toInt(), int(DitherMode::floydsteinberg));
    EXPECT_EQ(box->property("displayText").toString(), QStringLiteral("Floyd–Steinberg"));
    w.h.screenshot(QStringLiteral("work-dither-menu.png"));

    app.f.editcd.setVisible(false);
    for (int i = 0; i < kDitherModes; ++i) {
        const DitherMode m = DitherMode(i);
        app.f.dithercombox.setValue(i);
        // Read straight after setValue with no render between: the mode must reach the item at
        // once, even with the edit panel hidden.
        EXPECT_EQ(t->dither, m);
        w.h.screenshot(QStringLiteral("work-dither-%1.png").arg(QString::fromUtf8(ditherName(m).data())));
    }
}

TEST(DitherAndPathPreview, ThePreviewScreenShowsTheCoresPathAndItsControlsReachTheCore) {
    OnWorkScreen w;
    ASSERT_TRUE(w.open());
    App& app = w.app();
    tp* t = w.place(photo(240, 180));
    ASSERT_NE(t, nullptr);
    app.f.dithercombox.setValue(int(DitherMode::ordered));
    app.f.startcd.setVisible(true);
    w.h.render();
    ASSERT_TRUE(w.h.shown("pathviewbtn:start"));
    w.h.click("pathviewbtn:start");
    // The wait notice first, the screen on a later frame.
    for (int i = 0; i < 3; ++i) app.frame({});
    w.h.render();
    ASSERT_TRUE(app.f.pathview->pathviewoj.visible());
    ASSERT_TRUE(w.h.shown("pathPreviewScreen"));
    EXPECT_EQ(w.h.textOf("pathviewsumtext"), QString::fromStdString(app.f.pathview->pathviewsumtext.text()));
    EXPECT_EQ(w.h.item("pathviewslider")->property("to").toDouble(), app.f.pathview->pathviewslider.maximum());

    // Half way along: the core's slider and text follow.
    const double half = std::floor(app.f.pathview->pathviewslider.maximum() / 2);
    // Rounded down to give a whole step: a maximum of 101 would give 50.
    app.f.pathview->pathviewslider.setValue(half);
    w.h.render();
    EXPECT_EQ(w.h.item("pathviewslider")->property("value").toDouble(), half);
    EXPECT_EQ(w.h.textOf("pathviewtext"), QString::fromStdString(app.f.pathview->pathviewtext.text()));
    w.h.screenshot(QStringLiteral("path-preview.png"));

    w.h.click("pathviewplaybtn");
    EXPECT_TRUE(app.f.pathview->playing());
    // Closed while still playing, so closing must work without a pause first.
    w.h.click("pathviewclosebtn");
    w.h.render();
    EXPECT_FALSE(app.f.pathview->pathviewoj.visible());
    EXPECT_FALSE(w.h.shown("pathPreviewScreen"));
}

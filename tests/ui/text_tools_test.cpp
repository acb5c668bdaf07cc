// The text tool, the eraser, the notch margins and the manual screen as the
// user sees them, with screenshots.
#include <QQuickItem>
#include <QTest>

#include "window_harness.h"

namespace orvex::testing {
namespace {

// Runs the text tool, the eraser, the notch sliders and the manual in a work screen, mixing real
// mouse and key events with direct calls on the core objects. Input made on one side is checked on
// the other: typed letters in the core's model, core values in the QML items, and finished edits
// in the item list. Pictures are judged by counting dark pixels in a fresh render, so a shot has
// to be taken after the change it is meant to show.
struct Tools {
    WindowHarness h;
    bool open(int language = 2) {
        return h.openWorkScreen(language);
    }
    App& app() { return h.app(); }
    sctext2& text() { return *app().f.sctext; }
    // Dark pixels of the shot inside an item.
    int darkIn(const QImage& shot, QQuickItem* i) {
        // The item's rectangle is used directly as pixel coordinates of the shot. Cutting it to
        // the shot keeps pixel() inside the image, and an item wholly outside gives an empty
        // rectangle and a count of 0.
        const QRect r = i->mapRectToScene(QRectF(0, 0, i->width(), i->height())).toRect() & shot.rect();
        int n = 0;
        // QRect's bottom() and right() are the last row and column inside it, hence <=: top 10
        // with height 5 ends at 14.
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) n += qGray(shot.pixel(x, y)) < 100;
        return n;
    }
};

TEST(TextToolScreen, ShowsTheRenderersPictureAndEngravesWhatWasShown) {
    Tools t;
    ASSERT_TRUE(t.open());
    t.h.click("sctextbtn");
    ASSERT_TRUE(t.h.shown("textToolScreen"));
    // The canvas told the core its size: the capture is of this screen.
    QQuickItem* screen = t.h.item("textToolScreen");
    EXPECT_EQ(t.text().screenwidth(), int(screen->width()));
    EXPECT_EQ(t.text().screenheight(), int(screen->height()));

    // Typed on the keyboard, the text reaches the core and is drawn.
    QQuickItem* entry = t.h.item("inputfield");
    ASSERT_NE(entry, nullptr);
    t.h.window().requestActivate();
    // Key events sent to the window go to the item with active focus, so without this the letters
    // would not reach the field.
    entry->forceActiveFocus();
    for (char ch : std::string("Orvex")) QTest::keyClick(&t.h.window(), ch);
    QCoreApplication::processEvents();
    EXPECT_EQ(t.text().inputfield.text(), "Orvex");
    t.text().fontsize.setValue("90");
    t.text().fontsize.end();
    QImage shot = t.h.render();
    QQuickItem* canvas = t.h.item("textCanvasPicture");
    ASSERT_NE(canvas, nullptr);
    EXPECT_GT(t.darkIn(shot, canvas), 300);
    t.h.screenshot(QStringLiteral("text-en.png"));

    t.text().inputfield.setValue("激光雕刻 Orvex\n名字");
    t.h.render();
    // The opposite direction to the typing above: a value set in the core, line break included,
    // has to appear in the QML field.
    EXPECT_EQ(entry->property("text").toString(), QStringLiteral("激光雕刻 Orvex\n名字"));
    t.h.screenshot(QStringLiteral("text-cn.png"));

    // Each typeface, as the dropdown picks it.
    t.text().inputfield.setValue("Orvex 激光 2026");
    t.text().fontsize.setValue("60");
    t.text().fontsize.end();
    for (int face = 0; face < 10; ++face) {
        t.text().fontindex.setValue(face);
        shot = t.h.render();
        EXPECT_GT(t.darkIn(shot, canvas), 200) << face;
        t.h.screenshot(QStringLiteral("text-face-%1.png").arg(face));
    }

    // Confirm: the next frame captures, and the text is an item.
    t.h.click("textokbtn");
    t.h.driver->runFrame();
    t.h.render();
    EXPECT_FALSE(t.h.shown("textToolScreen"));
    ASSERT_EQ(t.app().f.listtp.size(), 1u);
    EXPECT_GT(t.app().f.listtp.front()->yuanpoints, 200);
}

TEST(EraserScreen, WipingWithTheMouseErasesAndConfirmingKeepsIt) {
    Tools t;
    ASSERT_TRUE(t.open(1));
    PicturePtr pic = makePicture(300, 200, PixelLayout::RGBA32);
    // Four bytes make one RGBA pixel, so each round writes one dark grey, fully opaque pixel.
    for (std::size_t i = 0; i < pic->byteSize(); i += 4) {
        pic->data()[i] = pic->data()[i + 1] = pic->data()[i + 2] = 20;
        pic->data()[i + 3] = 255;
    }
    tp* item = t.app().f.loadtp(pic, true, true, false);
    ASSERT_NE(item, nullptr);
    const std::int32_t before = item->yuanpoints;
    t.app().f.editcdbtn();
    t.h.render();
    t.h.click("erasebtn");
    ASSERT_TRUE(t.h.shown("eraserScreen"));
    QQuickItem* surface = t.h.item("eraserSurface");
    ASSERT_NE(surface, nullptr);
    const QPoint from = surface->mapToScene(QPointF(surface->width() * 0.2, surface->height() / 2)).toPoint();
    const QPoint to = surface->mapToScene(QPointF(surface->width() * 0.8, surface->height() / 2)).toPoint();
    QTest::mousePress(&t.h.window(), Qt::LeftButton, Qt::NoModifier, from);
    // The last step lands on the end point; a stroke 480 long would move 60 at a time.
    for (int i = 1; i <= 8; ++i) QTest::mouseMove(&t.h.window(), from + (to - from) * i / 8);
    t.h.screenshot(QStringLiteral("eraser.png"));
    QTest::mouseRelease(&t.h.window(), Qt::LeftButton, Qt::NoModifier, to);
    EXPECT_GT(t.app().f.eraser->eraser.circles, 8);
    t.h.click("eraseokbtn");
    EXPECT_FALSE(t.h.shown("eraserScreen"));
    // Read through the pointer that loadtp returned, so confirming has to change this very item
    // and not put another in its place.
    EXPECT_LT(item->yuanpoints, before);
}

TEST(NotchAndManual, SlidersInsetTheScreensAndTheManualOpensItsPages) {
    Tools t;
    ASSERT_TRUE(t.open());
    t.h.click("mycdbtn");
    QQuickItem* slider = t.h.item("notchupslider");
    ASSERT_NE(slider, nullptr);
    t.h.reveal(slider);
    t.h.screenshot(QStringLiteral("notch.png"));
    t.app().notch->upslider.setValue(40);
    for (int i = 0; i < 4; ++i) t.h.driver->runTick();
    t.h.render();
    QQuickItem* screens = t.h.window().findChild<QQuickItem*>(QStringLiteral("screens"));
    ASSERT_NE(screens, nullptr);
    // The slider counts device pixels while QML places items in logical ones: at a ratio of 2, a
    // value of 40 gives y = 20. The preference below keeps the undivided 40.
    EXPECT_NEAR(screens->y(), 40 / t.h.window().devicePixelRatio(), 0.5);
    EXPECT_EQ(t.h.driver->runPrefs().getInt("screenup", -1), 40);

    t.app().openmanual();
    t.h.render();
    ASSERT_TRUE(t.h.shown("manualScreen"));
    t.h.screenshot(QStringLiteral("manual.png"));
    for (const char* page : {"smsenbtn2", "smscnbtn6"}) {
        t.h.click(page);
        QQuickItem* pages = t.h.item("manualPages");
        ASSERT_TRUE(pages && pages->isVisible());
        EXPECT_EQ(pages->property("contentY").toDouble(), 0) << page;
        // The fourth letter tells the two buttons apart: smsenbtn2 leads to manual:smsimgen2 and
        // smscnbtn6 to manual:smsimg6.
        const QString shown = QStringLiteral("manual:") +
                              (page[3] == 'e' ? QStringLiteral("smsimgen2") : QStringLiteral("smsimg6"));
        QQuickItem* img = t.h.item(shown.toLatin1().constData());
        ASSERT_NE(img, nullptr);
        // The page picture loads asynchronously: wait for it, not for a time.
        (void)QTest::qWaitFor([&] { return img->property("status").toInt() == 1; }, 5000);
        // Status 1 is Image.Ready. The result of the wait is dropped because this check reports a
        // page that failed or timed out.
        EXPECT_EQ(img->property("status").toInt(), 1) << "the rendered page loads: " << page;
        t.h.screenshot(QStringLiteral("manual-%1.png").arg(QLatin1String(page)));
        t.h.click("smsbackbtn");
    }
    // The same button goes back one level at a time: in the loop from a page to the list of pages,
    // here out of the manual.
    t.h.click("smsbackbtn");
    EXPECT_FALSE(t.h.shown("manualScreen"));
}

}  // namespace
}  // namespace orvex::testing

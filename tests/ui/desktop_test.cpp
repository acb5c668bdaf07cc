// The work screen with a keyboard and a mouse: shortcuts reach the core,
// the wheel zooms about the pointer, and nothing moves under the pointer
// when a strip or a chip appears.
#include <gtest/gtest.h>

#include <QWheelEvent>
#include <cmath>

#include "platform/posix/file_prefs.h"
#include "window_harness.h"

using namespace orvex;
using orvex::testing::WindowHarness;

namespace {

// Makes an opaque picture whose grey runs from 0 to 199, so no pixel is white. At x 119, y 79 the
// value is (357 + 79) % 200 = 36.
PicturePtr block(int w, int h) {
    auto p = makePicture(w, h, PixelLayout::RGBA32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* px = p->pixel(x, y);
            px[0] = px[1] = px[2] = std::uint8_t((x * 3 + y) % 200);
            px[3] = 255;
        }
    return p;
}

// Wraps the harness with the steps these tests share. Each test makes its own Desk, so items and
// undo steps do not carry over.
struct Desk {
    WindowHarness h;
    bool open() {
        return h.openWorkScreen();
    }
    App& app() { return h.app(); }
    // Loads a 120 by 80 block, puts its top-left corner at x, y in points of 0.1 mm, and selects
    // it. The position is set before findpo and the selection, and the render at the end lets the
    // handles be looked up. Gives null if the load fails, which callers check.
    tp* place(int x, int y) {
        PicturePtr pic = block(120, 80);
        tp* t = app().f.loadtp(pic, true, true, false);
        if (!t) return nullptr;
        t->posx = x;
        t->posy = y;
        app().f.findpo();
        app().f.selectitem(*t);
        h.render();
        return t;
    }
    void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QTest::keyClick(&h.window(), k, m);
        QCoreApplication::processEvents();
    }
    // Gives the item's top-left corner in window coordinates, or (-1, -1) if there is no such
    // item.
    QPointF scenePos(const char* name) {
        QQuickItem* i = h.item(name);
        return i ? i->mapToScene(QPointF(0, 0)) : QPointF(-1, -1);
    }
};

TEST(Desktop, ShortcutsNudgeDeleteUndoAndRedoThroughTheCore) {
    Desk d;
    ASSERT_TRUE(d.open());
    tp* t = d.place(200, 300);
    ASSERT_NE(t, nullptr);
    // One point takes x from 200 to 201, and the Shift step of ten points takes y from 300 to 310.
    d.key(Qt::Key_Right);
    d.key(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(t->posx, 201) << "0.1 mm is one point";
    EXPECT_EQ(t->posy, 310) << "with Shift 1 mm";

    d.key(Qt::Key_Delete);
    EXPECT_TRUE(d.app().f.listtp.empty());
    d.key(Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(d.app().f.listtp.size(), 1u) << "Ctrl+Z brings the item back";
    // Read from the list and no longer through t, since the item that pointer named has been
    // deleted.
    EXPECT_EQ(d.app().f.listtp.front()->posx, 201);
    // The last nudge changed y alone, yet x is back at 200 after this one undo. The two nudges in
    // a row therefore count as a single step, and the redo brings both back.
    d.key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(d.app().f.listtp.front()->posx, 200) << "and then the nudges";
    d.key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(d.app().f.listtp.front()->posx, 201);
    d.h.render();
    EXPECT_TRUE(d.h.shown("undobtn"));
    d.h.screenshot(QStringLiteral("desktop-undo.png"));
}

TEST(Desktop, TheWheelZoomsAboutThePointer) {
    Desk d;
    ASSERT_TRUE(d.open());
    QQuickItem* area = d.h.item("workArea");
    QQuickItem* content = d.h.item("workAreaContent");
    ASSERT_TRUE(area && content);
    // A point well off the middle, because zooming about the centre of the area would leave a
    // central point in place and pass unnoticed.
    const QPointF at = area->mapToScene(QPointF(area->width() * 0.7, area->height() * 0.3));
    // Kept as a fraction of the content's width, since pixel positions inside the content change
    // with the zoom. Both coordinates are divided by the width, before and after alike.
    const QPointF before = content->mapFromScene(at) / content->width();
    const double zoom = d.app().f.viewslider.value();
    // An angle of 240 is two notches of an ordinary wheel, at 120 each, and a positive value zooms
    // in.
    QWheelEvent wheel(at, at, QPoint(), QPoint(0, 240), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&d.h.window(), &wheel);
    d.h.render();
    EXPECT_GT(d.app().f.viewslider.value(), zoom);
    const QPointF after = content->mapFromScene(at) / content->width();
    EXPECT_NEAR(after.x(), before.x(), 0.01) << "the point under the pointer stays";
    EXPECT_NEAR(after.y(), before.y(), 0.01);
}

TEST(Desktop, NothingMovesWhenTheSpeedStripOrAFlagChipAppears) {
    Desk d;
    ASSERT_TRUE(d.open());
    tp* t = d.place(100, 100);
    ASSERT_NE(t, nullptr);
    // The places are taken before the strip is shown and compared exactly afterwards: a shift of
    // even one pixel is a failure.
    const QPointF pause = d.scenePos("pausebtn");
    const QPointF area = d.scenePos("workArea");
    d.app().widgets.get<Panel>("speedoj").setVisible(true);
    d.h.render();
    EXPECT_EQ(d.scenePos("pausebtn"), pause);
    EXPECT_EQ(d.scenePos("workArea"), area);

    d.app().f.editcd.setVisible(true);
    d.h.render();
    // Measured after the edit panel is open, so that the one change between the two readings is
    // the chip's appearance.
    const QPointF rotate = d.scenePos("rotatebtn");
    d.h.click("inverbtn");
    d.h.render();
    // Without the chip on screen, an unmoved button would say nothing about the room kept for it.
    ASSERT_TRUE(d.app().f.checkinver.visible());
    EXPECT_EQ(d.scenePos("rotatebtn"), rotate) << "the Inverted chip kept its room";
}

}  // namespace

namespace {

// Drags an item by its centre in five moves and releases at the full distance. The product is
// formed before the division, so a drag of 60 goes 12, 24, 36, 48, 60 and the last move lands
// exactly on the release point.
void drag(WindowHarness& h, QQuickItem* from, QPoint by) {
    ASSERT_NE(from, nullptr);
    const QPoint a = h.centreOf(from);
    QTest::mousePress(&h.window(), Qt::LeftButton, Qt::NoModifier, a);
    for (int i = 1; i <= 5; ++i) QTest::mouseMove(&h.window(), a + by * i / 5);
    QTest::mouseRelease(&h.window(), Qt::LeftButton, Qt::NoModifier, a + by);
    QCoreApplication::processEvents();
    h.render();
}

TEST(Desktop, HandlesResizeASideOrKeepTheProportionsAndTheRotateHandleTurnsAQuarter) {
    Desk d;
    ASSERT_TRUE(d.open());
    tp* t = d.place(300, 300);
    ASSERT_NE(t, nullptr);
    const std::string p = t->widgetPrefix;
    const int w0 = t->width(), h0 = t->height();
    QQuickItem* content = d.h.item("workAreaContent");
    // Screen pixels for one point of the work area. The drags below are given in points and
    // multiplied by this, so they hold at whatever size the window opens. Cutting to whole pixels
    // is why the widths are checked to within 3 points.
    const double px = content->width() / d.h.driver->bridge().areaWidth();

    // The right side: wider by about 60 points, as high as before.
    drag(d.h, d.h.item(("handle3:" + p).c_str()), QPoint(int(60 * px), 0));
    // The item is taken from nowtp again after each step, and its prefix with it, as a resize need
    // not leave the earlier pointer valid.
    tp* r = d.app().f.nowtp;
    ASSERT_NE(r, nullptr);
    EXPECT_NEAR(r->width(), w0 + 60, 3);
    EXPECT_EQ(r->height(), h0);
    EXPECT_EQ(r->posx, 300) << "the left edge stays";

    // The top-left corner: smaller, keeping the proportions, the bottom-right corner stays.
    const int w1 = r->width(), right = r->posx + r->width(), bottom = r->posy + r->height();
    drag(d.h, d.h.item(("handle0:" + r->widgetPrefix).c_str()), QPoint(int(40 * px), int(40 * px)));
    tp* c = d.app().f.nowtp;
    EXPECT_NEAR(c->width(), w1 - 40, 3);
    // The height has to follow the width. A 180 by 80 item made 40 narrower is 140 wide and about
    // 62 high, since 140 * 80 / 180 is 62.2.
    EXPECT_NEAR(double(c->height()) / c->width(), double(h0) / w1, 0.03);
    EXPECT_NEAR(c->posx + c->width(), right, 1);
    EXPECT_NEAR(c->posy + c->height(), bottom, 1);

    d.h.click(("rotateHandle:" + c->widgetPrefix).c_str());
    EXPECT_EQ(d.app().f.nowtp->rotate, 90);
    d.h.screenshot(QStringLiteral("desktop-handles.png"));

    // Each handle was one step.
    for (int i = 0; i < 3; ++i) d.h.click("undobtn");
    ASSERT_EQ(d.app().f.listtp.size(), 1u);
    EXPECT_EQ(d.app().f.listtp.front()->width(), w0);
    EXPECT_EQ(d.app().f.listtp.front()->rotate, 0);
}

}  // namespace

namespace {

TEST(Desktop, AtTheSmallestWindowEveryWorkScreenControlIsInside) {
    Desk d;
    ASSERT_TRUE(d.open());
    QQuickWindow& win = d.h.window();
    win.resize(win.minimumWidth(), win.minimumHeight());
    // The new size arrives through events, so several rounds are handled before anything is
    // measured.
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    d.h.render();
    ASSERT_EQ(win.width(), 320);
    ASSERT_EQ(win.height(), 480);
    const QRectF inside(0, 0, win.width(), win.height());
    auto rect = [&](const char* name) {
        QQuickItem* i = d.h.item(name);
        // A control that is not found gives an empty rectangle, and the isEmpty check below turns
        // that into a failure.
        return i ? i->mapRectToScene(QRectF(0, 0, i->width(), i->height())) : QRectF();
    };
    for (const char* name : {"pausebtn", "stopbtn", "previewbtn", "openpiccdbtn", "startcdbtn", "mycdbtn", "viewbtn",
                             "undobtn", "redobtn", "workArea"}) {
        const QRectF r = rect(name);
        EXPECT_TRUE(!r.isEmpty() && inside.contains(r))
            << name << " at " << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
    }
    // The job bar does not run into the toolbar.
    EXPECT_LE(rect("jobBar").bottom(), rect("toolbar").top());
    d.h.screenshot(QStringLiteral("desktop-smallest.png"));
}

}  // namespace

namespace {

TEST(Desktop, ATooltipClosesWhenThePointerLeavesOnAnyKeyAndWhenThePageChanges) {
    Desk d;
    ASSERT_TRUE(d.open());
    QQuickItem* preview = d.h.item("previewbtn");
    QQuickItem* stop = d.h.item("stopbtn");
    ASSERT_TRUE(preview && stop);
    // Moves the pointer without pressing, so the buttons are hovered and their actions do not run.
    auto hover = [&](QQuickItem* i) {
        QTest::mouseMove(&d.h.window(), d.h.centreOf(i));
        QCoreApplication::processEvents();
    };
    auto tip = [&] { return preview->property("tipShown").toBool(); };
    hover(preview);
    EXPECT_TRUE(tip()) << "the pointer rests on it";
    hover(stop);
    EXPECT_FALSE(tip()) << "the pointer left";
    EXPECT_TRUE(stop->property("tipShown").toBool());
    // Shift by itself does nothing on this screen that the test relies on, which leaves the
    // closing of the tooltip as the effect to see.
    d.key(Qt::Key_Shift);
    EXPECT_FALSE(stop->property("tipShown").toBool()) << "a key closes it";

    hover(preview);
    ASSERT_TRUE(tip());
    // Another page: the work screen leaves, the pointer has not moved.
    d.app().u.backfind();
    d.h.render();
    QCoreApplication::processEvents();
    EXPECT_FALSE(tip()) << "no tooltip over the machine list";
}

}  // namespace

namespace {

TEST(Desktop, AJobThatCanBeContinuedHasOneEntryThatOffersOnlineAndOffline) {
    Desk d;
    ASSERT_TRUE(d.open());
    d.app().f.startcd.setVisible(true);
    d.h.render();
    // The start panel is open, but the entry also depends on continueoj, which is shown in the
    // next step.
    EXPECT_FALSE(d.h.shown("continueEntry:start")) << "nothing to continue";
    d.app().widgets.get<Panel>("continueoj").setVisible(true);
    d.h.render();
    ASSERT_TRUE(d.h.shown("continueEntry:start"));
    EXPECT_FALSE(d.h.shown("continuebtn:start"));
    EXPECT_FALSE(d.h.shown("lxcontinuebtn:start"));
    // The two choices are hidden until the entry is pressed, so a click comes between the checks.
    d.h.click("continueEntry:start");
    d.h.render();
    EXPECT_TRUE(d.h.shown("continuebtn:start"));
    EXPECT_TRUE(d.h.shown("lxcontinuebtn:start"));
    EXPECT_EQ(d.h.item("continuebtn:start")->property("label").toString(), QStringLiteral("Online"));
    EXPECT_EQ(d.h.item("lxcontinuebtn:start")->property("label").toString(), QStringLiteral("Offline"));
    d.h.screenshot(QStringLiteral("continue-entry.png"));
}

}  // namespace

namespace {

TEST(Desktop, DraggingTheRotateHandleTurnsTheItemLiveAndShiftSnapsToFifteenDegrees) {
    for (bool shift : {false, true}) {
        // A new window for each pass, so the turn starts from 0 and the first pass leaves nothing
        // to undo.
        Desk d;
        ASSERT_TRUE(d.open());
        tp* t = d.place(400, 400);
        ASSERT_NE(t, nullptr);
        QQuickItem* rotor = d.h.item(("rotateHandle:" + t->widgetPrefix).c_str());
        ASSERT_NE(rotor, nullptr);
        const QPoint a = d.h.centreOf(rotor);
        const Qt::KeyboardModifiers mods = shift ? Qt::ShiftModifier : Qt::NoModifier;
        QTest::mousePress(&d.h.window(), Qt::LeftButton, Qt::NoModifier, a);
        double midway = -1;
        for (int i = 1; i <= 6; ++i) {
            // The general mouseEvent is used because it takes the modifiers, which Shift needs on
            // every move. The steps end at (72, 24), where the release follows.
            QTest::mouseEvent(QTest::MouseMove, &d.h.window(), Qt::NoButton, mods, a + QPoint(12 * i, 4 * i));
            QCoreApplication::processEvents();
            // Halfway the pointer is at (36, 12). The starting value of -1 fails the check below
            // if no item is selected by then.
            if (i == 3 && d.app().f.nowtp) midway = d.app().handles.turn();
        }
        QTest::mouseRelease(&d.h.window(), Qt::LeftButton, mods, a + QPoint(72, 24));
        QCoreApplication::processEvents();
        ASSERT_NE(d.app().f.nowtp, nullptr);
        const double turned = d.app().handles.turn();
        EXPECT_GT(midway, 0) << "the item turns while the handle is dragged";
        EXPECT_GT(turned, midway) << "and on as the drag goes on";
        EXPECT_LT(turned, 180);
        if (shift) {
            // Multiples of 15 are exact in a double, so the remainder can be compared with 0: a
            // turn of 45 leaves 0, and one of 50 leaves 5.
            EXPECT_EQ(std::fmod(turned, 15.0), 0.0) << turned;
        }
        // The whole drag is one step back.
        d.h.click("undobtn");
        ASSERT_NE(d.app().f.nowtp, nullptr);
        EXPECT_EQ(d.app().handles.turn(), 0);
    }
}

}  // namespace

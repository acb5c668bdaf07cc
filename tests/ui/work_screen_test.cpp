// The work screen driven the way a user drives it, against the core's
// models and a simulated engraver.
#include <gtest/gtest.h>

#include <QPainter>
#include <QSignalSpy>

#include "bridge/picture_image.h"
#include "platform/posix/png_jpeg_codec.h"
#include "sim_window.h"

using namespace orvex;
using orvex::testing::SimWindow;
using orvex::testing::WindowHarness;

namespace {

// A drawing on a transparent ground: a dark frame, a grey disc and a word,
// so that up and down, left and right, dark and blank all show.
PicturePtr drawing(int w, int h) {
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(20, 20, 20), 8));
    p.drawRoundedRect(QRectF(6, 6, w - 12, h - 12), 18, 18);
    QRadialGradient g(QPointF(w * 0.3, h * 0.5), h * 0.32);
    g.setColorAt(0, QColor(40, 40, 40));
    g.setColorAt(1, QColor(190, 190, 190));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(QPointF(w * 0.3, h * 0.5), h * 0.3, h * 0.3);
    p.setPen(QColor(30, 30, 30));
    QFont f(QStringLiteral("Noto Sans CJK SC"));
    f.setPixelSize(h / 4);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRectF(w * 0.52, 0, w * 0.46, h), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Orvex"));
    p.end();
    return fromQImage(img);
}

// Puts a picture item on the work area with its top-left corner at (x, y).
tp* placePicture(App& app, PicturePtr pic, int x, int y) {
    tp* t = app.f.loadtp(pic, true, true, false);
    if (!t) return nullptr;
    t->posx = x;
    t->posy = y;
    app.f.showitems();
    app.f.findpo();
    return t;
}

}  // namespace

TEST(WorkScreen, StatusAreaShowsWhatTheConnectedMachineReports) {
    SimWindow h;
    ASSERT_TRUE(h.start());
    ASSERT_TRUE(h.connect());
    App& app = h.app();
    ASSERT_TRUE(app.u.dk.visible());
    EXPECT_TRUE(h.shown("workScreen"));
    EXPECT_FALSE(h.shown("machineList"));

    // The machine engraves: its next status reports carry the figures.
    auto& m = h.machine->state();
    m.zt = 1;
    m.progress = 4250;
    m.dktime = 7345;
    m.sytime = 3725;
    m.speed = 350;
    const int before = app.u.statusReports;
    ASSERT_TRUE(h.runUntil([&] { return app.u.statusReports >= before + 2; }, 5000));
    h.render();

    auto core = [&](const char* label) { return QString::fromStdString(app.widgets.get<Label>(label).text()); };
    EXPECT_EQ(core("nowbfblabel"), QStringLiteral("42.5%"));
    EXPECT_EQ(h.textOf("progressText"), core("nowbfblabel"));
    EXPECT_EQ(h.textOf("clockText"), core("nowtimelabel"));
    EXPECT_EQ(h.textOf("nowdianlianglabel"), core("nowdianlianglabel"));
    EXPECT_EQ(h.textOf("nowwendulabel"), core("nowwendulabel"));
    EXPECT_EQ(h.textOf("versiontext"), core("versiontext"));
    EXPECT_EQ(h.textOf("speedtext"), core("speedtext"));
    EXPECT_TRUE(h.shown("speedPanel")) << "the speed shows while the machine engraves";
    EXPECT_EQ(h.item("stateIcon")->property("source").toString(),
              QString::fromStdString(app.widgets.get<Image>("nowztpic").source()));
    EXPECT_EQ(h.item("backArrow")->property("source").toString(), QStringLiteral("backgreen"));

    // A picture on the work area, for the screenshot.
    tp* t = placePicture(app, drawing(420, 260), 300, 380);
    ASSERT_NE(t, nullptr);
    h.screenshot(QStringLiteral("work.png"));
}

namespace {

// A returning English user on the work screen without a machine.
struct OnWorkScreen {
    WindowHarness h;
    bool open() {
        return h.openWorkScreen();
    }
    App& app() { return h.app(); }
    QQuickItem* itemOf(const tp& t) { return h.item(("item:" + t.widgetPrefix).c_str()); }
    // Screen position of a work-area point.
    QPoint at(double x, double y) {
        QQuickItem* content = h.item("workAreaContent");
        const double px = content->width() / h.driver->bridge().areaWidth();
        return content->mapToScene(QPointF(x * px, y * px)).toPoint();
    }
};

// An "L": a dark bar along the top edge and one down the left edge, the
// rest blank, so a picture shown upside down or mirrored is told at once.
PicturePtr ell(int w, int h) {
    auto pic = makePicture(w, h, PixelLayout::RGBA32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = pic->pixel(x, y);
            const bool top = y >= h - 10, left = x < 10;  // rows are stored bottom first
            if (top || left) {
                p[0] = p[1] = p[2] = 0;
                p[3] = 255;
            }
        }
    return pic;
}

int grey(const QImage& shot, QPoint p) { return qGray(shot.pixel(p)); }

}  // namespace

TEST(WorkScreen, ItemsAreDrawnUprightAtTheirPlaceWithBlankPixelsLeftClear) {
    OnWorkScreen w;
    ASSERT_TRUE(w.open());
    tp* t = placePicture(w.app(), ell(200, 120), 100, 300);
    ASSERT_NE(t, nullptr);
    const QImage shot = w.h.render();
    QQuickItem* shown = w.itemOf(*t);
    ASSERT_NE(shown, nullptr) << t->widgetPrefix;
    EXPECT_TRUE(shown->isVisible());
    // The trimmed picture keeps a blank point on every side.
    ASSERT_EQ(t->width(), 202);
    ASSERT_EQ(t->height(), 122);
    const QPoint corner = w.at(t->posx, t->posy);
    EXPECT_EQ(shown->mapToScene(QPointF(0, 0)).toPoint(), corner);

    EXPECT_LT(grey(shot, w.at(100 + 150, 300 + 6)), 60) << "the bar along the top is at the top";
    EXPECT_LT(grey(shot, w.at(100 + 6, 300 + 100)), 60) << "the bar down the left is on the left";
    EXPECT_GT(grey(shot, w.at(100 + 150, 300 + 100)), 200) << "blank pixels show the work area";
    EXPECT_GT(grey(shot, w.at(100 + 150, 300 + 300)), 200) << "nothing is drawn below the item";

    // Pixels rewritten in place show once the picture's revision moves.
    Picture& pic = *t->xstexture;
    for (int y = 0; y < pic.height(); ++y)
        for (int x = 60; x < 100; ++x) {
            std::uint8_t* p = pic.pixel(x, y);
            p[0] = p[1] = p[2] = 0;
            p[3] = 255;
        }
    pic.touch();
    w.h.driver->runTick();
    EXPECT_LT(grey(w.h.render(), w.at(100 + 80, 300 + 60)), 60);
}

TEST(WorkScreen, DraggingAnItemMovesItInPointsAndTheCoreRoundsWhereItLands) {
    OnWorkScreen w;
    ASSERT_TRUE(w.open());
    App& app = w.app();
    tp* first = placePicture(app, ell(100, 100), 100, 100);
    tp* second = placePicture(app, ell(100, 100), 500, 500);
    ASSERT_TRUE(first && second);
    app.f.clearkuang();
    w.h.render();

    // Pressing the first selects it and shows only its frame.
    const QPoint from = w.at(150, 150);
    QTest::mousePress(&w.h.window(), Qt::LeftButton, Qt::NoModifier, from);
    EXPECT_TRUE(first->selected);
    EXPECT_FALSE(second->selected);
    EXPECT_TRUE(w.h.shown(("frame:" + first->widgetPrefix).c_str()));
    // Move by 200 points right and 120 down, in steps as a finger does.
    const QPoint to = w.at(350, 270);
    for (int i = 1; i <= 8; ++i) QTest::mouseMove(&w.h.window(), from + (to - from) * i / 8);
    QTest::mouseRelease(&w.h.window(), Qt::LeftButton, Qt::NoModifier, to);
    QCoreApplication::processEvents();

    EXPECT_EQ(app.f.nowtp, first);
    EXPECT_NEAR(first->posx, 300, 2);
    EXPECT_NEAR(first->posy, 220, 2);
    EXPECT_EQ(second->posx, 500) << "only the dragged item moves";
    EXPECT_FALSE(app.f.listisok);
    w.h.render();
    ASSERT_NE(w.itemOf(*first), nullptr);
    EXPECT_EQ(w.itemOf(*first)->mapToScene(QPointF(0, 0)).toPoint(), w.at(first->posx, first->posy));

    // Dragged past the left and top edges, it stays at the edge.
    const QPoint start = w.at(first->posx + 50, first->posy + 50);
    QTest::mousePress(&w.h.window(), Qt::LeftButton, Qt::NoModifier, start);
    QQuickItem* content = w.h.item("workAreaContent");
    const QPoint outside = content->mapToScene(QPointF(-30, -30)).toPoint();
    for (int i = 1; i <= 8; ++i) QTest::mouseMove(&w.h.window(), start + (outside - start) * i / 8);
    QTest::mouseRelease(&w.h.window(), Qt::LeftButton, Qt::NoModifier, outside);
    EXPECT_EQ(first->posx, 0);
    EXPECT_EQ(first->posy, 0);

    // A tap on the background hides the frames; the selection stays.
    w.h.render();
    QTest::mouseClick(&w.h.window(), Qt::LeftButton, Qt::NoModifier, w.at(900, 900));
    EXPECT_FALSE(first->selected);
    EXPECT_EQ(app.f.nowtp, first);
}

TEST(WorkScreen, ViewZoomScalesTheAreaAndTheScrollBarsPanIt) {
    OnWorkScreen w;
    ASSERT_TRUE(w.open());
    App& app = w.app();
    QQuickItem* content = w.h.item("workAreaContent");
    QQuickItem* view = w.h.item("workArea");
    const double fit = content->width();
    EXPECT_NEAR(fit, view->width(), 1) << "at zoom 1 the whole range fits";
    EXPECT_FALSE(w.h.shown("scrollBarX"));

    app.f.viewslider.setValue(2);
    w.h.render();
    EXPECT_NEAR(content->width(), 2 * fit, 1);
    EXPECT_TRUE(w.h.shown("scrollBarX"));
    EXPECT_TRUE(w.h.shown("scrollBarY"));
    // At the top-left corner after scroll0; the far end shows the bottom right.
    EXPECT_NEAR(content->mapToItem(view, QPointF(0, 0)).x(), 0, 1);
    EXPECT_NEAR(content->mapToItem(view, QPointF(0, 0)).y(), 0, 1);
    app.f.scrollx.setValue(1);
    app.f.scrolly.setValue(0);
    EXPECT_NEAR(content->mapToItem(view, QPointF(content->width(), content->height())).x(), view->width(), 1);
    EXPECT_NEAR(content->mapToItem(view, QPointF(content->width(), content->height())).y(), view->height(), 1);

    // Panning the background by hand moves the scroll bars the other way.
    const QPoint mid = view->mapToScene(QPointF(view->width() / 2, view->height() / 2)).toPoint();
    QTest::mousePress(&w.h.window(), Qt::LeftButton, Qt::NoModifier, mid);
    for (int i = 1; i <= 6; ++i) QTest::mouseMove(&w.h.window(), mid + QPoint(20 * i, 20 * i));
    QTest::mouseRelease(&w.h.window(), Qt::LeftButton, Qt::NoModifier, mid + QPoint(120, 120));
    EXPECT_LT(app.f.scrollx.value(), 1);
    EXPECT_GT(app.f.scrolly.value(), 0);

    // The 1:1 button is the core's.
    w.h.click("viewbtn");
    EXPECT_DOUBLE_EQ(app.f.viewslider.value(), 1);
    EXPECT_NEAR(content->width(), fit, 1);
}

namespace {

// Types into a field of the screens and finishes the edit with return.
void typeInto(WindowHarness& h, QQuickItem* field, const QString& text) {
    ASSERT_NE(field, nullptr);
    h.window().requestActivate();
    field->forceActiveFocus();
    QTest::keyClick(&h.window(), Qt::Key_A, Qt::ControlModifier);
    for (QChar ch : text) QTest::keyClick(&h.window(), ch.toLatin1());
    QTest::keyClick(&h.window(), Qt::Key_Return);
    QCoreApplication::processEvents();
}

}  // namespace

TEST(WorkScreen, EditMenuActsOnTheSelectedPictureThroughTheCore) {
    OnWorkScreen w;
    ASSERT_TRUE(w.open());
    App& app = w.app();
    tp* t = placePicture(app, drawing(300, 200), 200, 200);
    ASSERT_NE(t, nullptr);
    EXPECT_FALSE(w.h.shown("editcd"));
    w.h.click("editcdbtn");
    ASSERT_TRUE(app.f.editcd.visible());
    w.h.render();
    ASSERT_TRUE(w.h.shown("editcd"));

    const int wide = t->width(), high = t->height();
    w.h.click("rotatebtn");
    tp* now = app.f.nowtp;
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->rotate, 90);
    EXPECT_EQ(now->width(), high) << "a quarter turn swaps the sides";
    EXPECT_EQ(now->height(), wide);
    w.h.render();
    EXPECT_EQ(w.h.textOf("rotatetext"), QStringLiteral("Rotation ") + QString::fromStdString(app.f.rotatetext.text()));
    // The drawn item follows the new size.
    QQuickItem* shown = w.itemOf(*now);
    ASSERT_NE(shown, nullptr);
    EXPECT_NEAR(shown->height() / shown->width(), double(wide) / high, 0.02);

    // A typed width in millimetres ends on return; the core sizes the item.
    typeInto(w.h, w.h.item("widthnum"), QStringLiteral("40"));
    EXPECT_NEAR(app.f.nowtp->width() * 0.1, 40, 0.5);
    EXPECT_EQ(w.h.item("widthnum")->property("text").toString(), QString::fromStdString(app.f.widthnum.text()));

    // The tone step button goes through the core at once.
    w.h.click("dbdaddbtn");
    EXPECT_EQ(app.f.nowtp->dbd, 5);
    EXPECT_EQ(w.h.textOf("dbdtext"), QString::fromStdString(app.f.dbdtext.text()));
    w.h.screenshot(QStringLiteral("work-edit.png"));

    // Copy, then delete the selected one: one item is left.
    w.h.click("copybtn");
    EXPECT_EQ(app.f.listtp.size(), 2u);
    w.h.click("deletbtn3");
    EXPECT_EQ(app.f.listtp.size(), 1u);
    w.h.render();
    EXPECT_EQ(w.h.textOf("itemCount"), QStringLiteral("Items: 1"));
}

TEST(WorkScreen, ToneSliderDragReachesTheCoreAndItsCountdownReprocesses) {
    OnWorkScreen w;
    ASSERT_TRUE(w.open());
    App& app = w.app();
    ASSERT_NE(placePicture(app, drawing(300, 200), 200, 200), nullptr);
    w.h.click("editcdbtn");
    w.h.render();
    QQuickItem* slider = w.h.item("ldslider");
    ASSERT_NE(slider, nullptr);
    ASSERT_TRUE(slider->isVisible());
    // Drag the handle from the middle (0) to three quarters (+50).
    const QPoint mid = slider->mapToScene(QPointF(slider->width() / 2, slider->height() / 2)).toPoint();
    const QPoint to = slider->mapToScene(QPointF(slider->width() * 0.75, slider->height() / 2)).toPoint();
    QTest::mousePress(&w.h.window(), Qt::LeftButton, Qt::NoModifier, mid);
    for (int i = 1; i <= 5; ++i) QTest::mouseMove(&w.h.window(), mid + (to - mid) * i / 5);
    QTest::mouseRelease(&w.h.window(), Qt::LeftButton, Qt::NoModifier, to);
    EXPECT_GT(app.f.ldslider.value(), 30);
    EXPECT_EQ(app.f.nowtp->ld, 0) << "the picture waits for the countdown";
    for (int i = 0; i < 4; ++i) app.f.tick();
    EXPECT_EQ(app.f.nowtp->ld, int(app.f.ldslider.value()));
    EXPECT_EQ(w.h.textOf("ldtext"), QString::fromStdString(app.f.ldtext.text()));
}

TEST(WorkScreen, MenusOpenOneAtATimeAndTheBackKeyClosesThem) {
    OnWorkScreen w;
    ASSERT_TRUE(w.open());
    App& app = w.app();
    w.h.click("startcdbtn");
    w.h.render();
    EXPECT_TRUE(w.h.shown("startcd"));
    w.h.click("addkuangbtn");
    w.h.render();
    EXPECT_FALSE(w.h.shown("startcd"));
    EXPECT_TRUE(w.h.shown("addkuangcd"));

    QTest::keyClick(&w.h.window(), Qt::Key_Escape);
    w.h.driver->runFrame();
    w.h.render();
    EXPECT_FALSE(app.f.addkuangcd.visible());
    EXPECT_FALSE(w.h.shown("addkuangcd"));
    EXPECT_TRUE(app.u.dk.visible()) << "the first back press only closes the menu";

    // Easy start shows the other start menu, with its sliders.
    app.f.easystartcheckbox.setValue(true);
    w.h.click("startcdbtn");
    w.h.render();
    EXPECT_FALSE(w.h.shown("startcd"));
    EXPECT_TRUE(w.h.shown("estartcd"));
    EXPECT_TRUE(w.h.shown("edktimeslider"));
    EXPECT_EQ(w.h.textOf("edktimetext"), QString::fromStdString(app.f.edktimetext.text()));
    w.h.screenshot(QStringLiteral("work-easy.png"));
}

TEST(WorkScreen, StartMenuFieldsAndStepButtonsAreTheCoreParameters) {
    OnWorkScreen w;
    ASSERT_TRUE(w.open());
    App& app = w.app();
    app.f.readconfig(1);
    w.h.click("startcdbtn");
    w.h.render();
    ASSERT_TRUE(w.h.shown("startcd"));
    QQuickItem* time = w.h.item("dktimenum");
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(time->property("text").toString(), QString::fromStdString(app.f.dktimenum.text()));

    w.h.click("dktimeaddbtn");
    EXPECT_EQ(app.f.dktimenum.text(), "11");
    EXPECT_EQ(time->property("text").toString(), QStringLiteral("11"));
    int changed = 0;
    app.f.dklaserAnum.onChange = [&] { ++changed; };
    typeInto(w.h, w.h.item("dklaserAnum"), QStringLiteral("80"));
    EXPECT_EQ(app.f.dklaserAnum.text(), "80");
    EXPECT_EQ(changed, 2) << "one change per typed character";
    w.h.click("dklaserbtn");
    EXPECT_EQ(app.f.dklaserAnum.text(), "100");

    // The fill and preview choices are the dropdowns' indices.
    EXPECT_EQ(w.h.item("fscombox")->property("count").toInt(), 3);
    EXPECT_EQ(w.h.item("previewcombox")->property("count").toInt(), 16);
    app.f.previewcombox.setValueWithoutNotify(7);
    EXPECT_EQ(w.h.item("previewcombox")->property("currentIndex").toInt(), 7);

    // Without a machine a start only explains itself.
    w.h.click("playbtn:start");
    EXPECT_NE(app.u.zttext.text().find("shut down"), std::string::npos) << app.u.zttext.text();
    w.h.screenshot(QStringLiteral("work-start.png"));
}

TEST(WorkScreen, CropScreenMovesTheCoreRectangleAndItsButtonsAnswer) {
    OnWorkScreen w;
    ASSERT_TRUE(w.open());
    App& app = w.app();
    tp* t = placePicture(app, drawing(300, 200), 200, 200);
    ASSERT_NE(t, nullptr);
    const int wide = t->width(), high = t->height();
    app.f.editcd.setVisible(true);
    w.h.render();
    w.h.click("cropbtn");
    w.h.render();
    ASSERT_TRUE(app.u.cropper.visible());
    ASSERT_TRUE(w.h.shown("cropScreen"));
    QQuickItem* box = w.h.item("cropBox");
    QQuickItem* canvas = w.h.item("cropCanvas");
    ASSERT_TRUE(box && canvas);
    EXPECT_NEAR(box->width(), canvas->width(), 1) << "the whole picture is chosen at first";

    // The lower right corner to the middle of the picture.
    QQuickItem* corner = w.h.item("cropCorner3");
    ASSERT_NE(corner, nullptr);
    const QPoint from = w.h.centreOf(corner);
    const QPoint to = canvas->mapToScene(QPointF(canvas->width() / 2, canvas->height() / 2)).toPoint();
    QTest::mousePress(&w.h.window(), Qt::LeftButton, Qt::NoModifier, from);
    for (int i = 1; i <= 6; ++i) QTest::mouseMove(&w.h.window(), from + (to - from) * i / 6);
    QTest::mouseRelease(&w.h.window(), Qt::LeftButton, Qt::NoModifier, to);
    EXPECT_DOUBLE_EQ(app.f.croprect.x(), 0);
    EXPECT_DOUBLE_EQ(app.f.croprect.y(), 0);
    EXPECT_NEAR(app.f.croprect.width(), wide / 2.0, 2);
    EXPECT_NEAR(app.f.croprect.height(), high / 2.0, 2);
    // Moving it by its inside keeps its size and stays on the picture.
    const QPoint inside = w.h.centreOf(box);
    QTest::mousePress(&w.h.window(), Qt::LeftButton, Qt::NoModifier, inside);
    for (int i = 1; i <= 6; ++i) QTest::mouseMove(&w.h.window(), inside + QPoint(40 * i, 40 * i));
    QTest::mouseRelease(&w.h.window(), Qt::LeftButton, Qt::NoModifier, inside + QPoint(240, 240));
    EXPECT_NEAR(app.f.croprect.width(), wide / 2.0, 2);
    EXPECT_DOUBLE_EQ(app.f.croprect.x() + app.f.croprect.width(), wide);
    EXPECT_DOUBLE_EQ(app.f.croprect.y() + app.f.croprect.height(), high);
    w.h.screenshot(QStringLiteral("crop.png"));

    w.h.click("cropokbtn");
    w.h.render();
    EXPECT_FALSE(app.u.cropper.visible());
    EXPECT_FALSE(w.h.shown("cropScreen"));
    ASSERT_EQ(app.f.listtp.size(), 1u);
    EXPECT_LT(app.f.listtp.front()->width(), wide);

    // The back key cancels a crop: the item stays as it was.
    const int before = app.f.listtp.front()->width();
    w.h.click("cropbtn");
    ASSERT_TRUE(app.u.cropper.visible());
    QTest::keyClick(&w.h.window(), Qt::Key_Escape);
    w.h.driver->runFrame();
    w.h.render();
    EXPECT_FALSE(w.h.shown("cropScreen"));
    ASSERT_EQ(app.f.listtp.size(), 1u);
    EXPECT_EQ(app.f.listtp.front()->width(), before);
}

TEST(WorkScreen, SampleLibraryShowsThePackagedSamplesAndPutsOneOnTheWorkArea) {
    OnWorkScreen w;
    // Two pictures and one drawing, packaged beside the program.
    QDir root(w.h.dir.filePath(QStringLiteral("samples")));
    ASSERT_TRUE(root.mkpath(QStringLiteral("pictures")) && root.mkpath(QStringLiteral("gcode")));
    PngJpegCodec codec;
    for (const char* name : {"badge", "ring"}) {
        QFile f(root.filePath(QStringLiteral("pictures/%1.png").arg(QLatin1String(name))));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        const auto png = codec.encodePng(*drawing(240, 160));
        f.write(reinterpret_cast<const char*>(png.data()), qint64(png.size()));
    }
    {
        QFile f(root.filePath(QStringLiteral("gcode/square.gcode")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("G0 X0 Y0\nG1 X20 Y0\nG1 X20 Y20\nG1 X0 Y20\nG1 X0 Y0\n");
    }
    {
        FilePrefs p(w.h.prefsPath().toStdString());
        p.setInt("language", 2);
        ASSERT_TRUE(p.save());
    }
    auto o = w.h.options();
    o.samplesPath = root.absolutePath();
    ASSERT_TRUE(w.h.open(o));
    App& app = w.app();
    app.u.dk.setVisible(true);
    w.h.render();

    w.h.click("sckbtn");
    w.h.render();
    ASSERT_TRUE(w.h.shown("sampleLibrary"));
    QQuickItem* grid = w.h.item("sampleGrid");
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->property("count").toInt(), 2);
    w.h.screenshot(QStringLiteral("samples.png"));

    w.h.click("sckgcbtn");
    w.h.render();
    EXPECT_EQ(grid->property("count").toInt(), 1);
    w.h.click("scktpbtn");
    w.h.render();
    ASSERT_EQ(grid->property("count").toInt(), 2);

    w.h.click("sample:sck.1.");
    w.h.render();
    EXPECT_FALSE(w.h.shown("sampleLibrary"));
    ASSERT_EQ(app.f.listtp.size(), 1u);
    EXPECT_TRUE(w.h.shown(("item:" + app.f.listtp.front()->widgetPrefix).c_str()));

    // The drawing goes on the work area as a G-code item.
    w.h.click("sckbtn");
    w.h.click("sckgcbtn");
    w.h.render();
    w.h.click("sample:sckgc.0.");
    w.h.render();
    ASSERT_EQ(app.f.listtp.size(), 2u);
    const tp& drawn = *app.f.listtp.back();
    EXPECT_TRUE(drawn.isgc);
    EXPECT_TRUE(w.h.shown(("item:" + drawn.widgetPrefix).c_str()));
}

TEST(WorkScreen, FirmwarePanelFollowsTheCoreTextsAndButtons) {
    OnWorkScreen w;
    ASSERT_TRUE(w.open());
    App& app = w.app();
    auto& wid = app.widgets;
    int cancelled = 0;
    app.u.progressno.onPress = [&] { ++cancelled; };
    wid.get<Label>("progresstext").setText("Upgrading firmware");
    wid.get<Label>("progressbfbtext").setText("37.50%");
    wid.get<Image>("progressbfbimg").setFill(0.375);
    app.u.progressok.setVisible(false);
    app.u.progressno.setVisible(true);
    app.u.progressf.setVisible(true);
    w.h.render();
    ASSERT_TRUE(w.h.shown("firmwarePanel"));
    EXPECT_EQ(w.h.textOf("progresstext"), QStringLiteral("Upgrading firmware"));
    EXPECT_EQ(w.h.textOf("progressbfbtext"), QStringLiteral("37.50%"));
    QQuickItem* bar = w.h.item("firmwareBar");
    ASSERT_NE(bar, nullptr);
    EXPECT_NEAR(bar->width() / bar->parentItem()->width(), 0.375, 0.01);
    EXPECT_FALSE(w.h.shown("progressok"));
    w.h.screenshot(QStringLiteral("firmware.png"));
    w.h.click("progressno");
    EXPECT_EQ(cancelled, 1);

    // After the outcome only the confirm button is offered; the bar is full.
    app.u.otaing = 1;
    app.u.firmwareOutcome(1);
    w.h.render();
    EXPECT_EQ(w.h.textOf("progresstext"), QString::fromStdString(app.widgets.get<Label>("progresstext").text()));
    EXPECT_NEAR(bar->width(), bar->parentItem()->width(), 0.5);
    EXPECT_FALSE(w.h.shown("progressno"));
    EXPECT_TRUE(w.h.shown("progressok"));
}

TEST(WorkScreen, WaitNoticeShowsItIsBusyUntilItsOwnerClosesIt) {
    OnWorkScreen w;
    ASSERT_TRUE(w.open());
    App& app = w.app();
    app.m.open("Please wait", 0, 0);
    w.h.render();
    EXPECT_TRUE(w.h.shown("waitSpinner"));
    w.h.screenshot(QStringLiteral("wait.png"));
    QTest::keyClick(&w.h.window(), Qt::Key_Escape);
    w.h.driver->runFrame();
    EXPECT_TRUE(w.h.shown("messageBox")) << "the back key cannot close a wait";
    app.m.nobtn();
    w.h.render();
    EXPECT_FALSE(w.h.shown("messageBox"));
    app.m.open("Offline engraving has been completed", 1, 0);
    w.h.render();
    EXPECT_FALSE(w.h.shown("waitSpinner"));
}

TEST(WorkScreen, ChineseUserSeesChineseMenusBesideTheCoreTexts) {
    WindowHarness h;
    {
        FilePrefs p(h.prefsPath().toStdString());
        p.setInt("language", 1);
        ASSERT_TRUE(p.save());
    }
    ASSERT_TRUE(h.open());
    App& app = h.app();
    app.u.dk.setVisible(true);
    ASSERT_NE(placePicture(app, drawing(360, 240), 320, 360), nullptr);
    h.click("openpiccdbtn");
    h.render();
    ASSERT_TRUE(h.shown("openpiccd"));
    EXPECT_EQ(h.item("openpicbtn:openpiccd")->property("label").toString(), QStringLiteral("打开图片"));
    // The automatic-tone choices are the core's own Chinese labels.
    EXPECT_EQ(h.item("zdjdbdcombox")->property("currentText").toString(),
              QString::fromStdString(app.f.zdjdbdcombox.options().at(std::size_t(app.f.zdjdbdcombox.value()))));
    EXPECT_TRUE(h.item("zdjdbdcombox")->property("currentText").toString().startsWith(QStringLiteral("自动")));
    h.screenshot(QStringLiteral("work-cn.png"));
}

TEST(WorkScreen, OfflineJobShowsTheWaitNoticeThenTheDownloadAndEngravingProgress) {
    SimWindow h;
    ASSERT_TRUE(h.start());
    ASSERT_TRUE(h.connect());
    App& app = h.app();
    ASSERT_NE(placePicture(app, drawing(300, 200), 300, 300), nullptr);
    h.click("startcdbtn");
    h.render();
    ASSERT_TRUE(h.shown("startcd"));

    h.click("lxplaybtn:start");
    // The play answer comes first; the preparation puts up its wait notice
    // and computes the job on a later frame.
    bool waited = false;
    ASSERT_TRUE(h.runUntil([&] {
        if (app.m.msgbox.visible() && !app.m.ok.visible() && !app.m.no.visible()) {
            h.render();
            waited = waited || h.shown("waitSpinner");
        }
        return h.machine->state().zt == 5 || h.machine->state().zt == 1;
    }, 5000)) << app.u.zttext.text();
    EXPECT_TRUE(waited) << "a wait notice was shown while the job was prepared";
    EXPECT_FALSE(app.m.msgbox.visible()) << "and closed once it was sent";

    // While the machine downloads, the progress label counts the chunks served.
    const bool downloads = h.runUntil([&] { return app.u.nowclient && app.u.nowclient->zt == 5; }, 3000);
    ASSERT_TRUE(downloads) << "a new file is downloaded first";
    h.run(200);
    h.render();
    const QString core = QString::fromStdString(app.widgets.get<Label>("nowbfblabel").text());
    EXPECT_TRUE(core.endsWith(QLatin1Char('%'))) << core.toStdString();
    EXPECT_EQ(h.textOf("progressText"), core);
    ASSERT_TRUE(h.runUntil([&] { return app.u.nowclient && app.u.nowclient->zt == 1; }, 20000))
        << "the machine never started engraving";
    h.run(2000);
    h.render();
    EXPECT_EQ(h.textOf("progressText"), QString::fromStdString(app.widgets.get<Label>("nowbfblabel").text()));
    EXPECT_EQ(h.item("stateIcon")->property("source").toString(),
              QString::fromStdString(app.widgets.get<Image>("nowztpic").source()));
    EXPECT_TRUE(h.shown("speedPanel"));
}

TEST(WorkScreen, MoreMenuOffersTheMachineCommandsTheCoreHasAndFollowsTheirPlaces) {
    OnWorkScreen w;
    ASSERT_TRUE(w.open());
    App& app = w.app();
    int shutdowns = 0;
    app.widgets.get<Button>("shutdownbtn").onPress = [&] { ++shutdowns; };
    app.widgets.get<Button>("fanbtn");
    app.widgets.get<Button>("batnobtn");
    app.widgets.get<Button>("laserqbtn").setVisible(false);
    w.h.click("mycdbtn");
    w.h.render();
    ASSERT_TRUE(w.h.shown("mycd"));
    EXPECT_TRUE(w.h.shown("shutdownbtn"));
    EXPECT_FALSE(w.h.shown("laserqbtn")) << "a command the core hides is not shown";
    w.h.click("shutdownbtn");
    EXPECT_EQ(shutdowns, 1);

    // Q1 has a battery switch and no fan button; the others the reverse.
    app.f.readconfig(1);
    EXPECT_TRUE(w.h.shown("batnobtn"));
    EXPECT_FALSE(w.h.shown("fanbtn"));
    app.f.readconfig(7);
    EXPECT_FALSE(w.h.shown("batnobtn"));
    EXPECT_TRUE(w.h.shown("fanbtn"));
}

TEST(WorkScreen, GcodeDrawingsShowEveryRunAsUnbrokenLinesWhenTheAreaIsShrunk) {
    OnWorkScreen w;
    ASSERT_TRUE(w.open());
    App& app = w.app();
    // A square of 40 mm with one diagonal: at zoom 1 the 102 mm range is
    // shown a few hundred pixels wide, so each pixel covers several points.
    tp* t = app.f.loadgcode("G0 X0 Y0\nG1 X40 Y0\nG1 X40 Y40\nG1 X0 Y40\nG1 X0 Y0\nG1 X40 Y40\n", true);
    ASSERT_NE(t, nullptr);
    app.f.showitems();
    const QImage shot = w.h.render();
    QQuickItem* runs = w.h.item(("runs:" + t->widgetPrefix).c_str());
    ASSERT_NE(runs, nullptr);
    EXPECT_TRUE(runs->property("active").toBool()) << "a G-code item draws lines";
    EXPECT_TRUE(runs->isVisible()) << "shown while the item is smaller than its points";
    QQuickItem* item = w.itemOf(*t);
    ASSERT_NE(item, nullptr);
    const QRect box = QRectF(item->mapToScene(QPointF(0, 0)), QSizeF(item->width(), item->height())).toRect();
    ASSERT_LT(box.width(), t->width()) << "the area is shown smaller than its points";
    // Along the diagonal every row of the shown box holds a pixel of the
    // drawing's own colour: no gap, no faded trace.
    const QColor ink(139, 95, 101);
    int rowsWithInk = 0;
    // (The selection frame's corner dots cover its two ends.)
    for (int y = box.top() + 10; y <= box.bottom() - 10; ++y) {
        bool found = false;
        for (int x = box.left(); x <= box.right() && !found; ++x) found = shot.pixelColor(x, y) == ink;
        rowsWithInk += found;
    }
    EXPECT_EQ(rowsWithInk, box.height() - 20);
    // A picture item is drawn from its picture, not as lines.
    tp* pic = placePicture(app, ell(60, 40), 700, 100);
    ASSERT_NE(pic, nullptr);
    w.h.render();
    QQuickItem* picRuns = w.h.item(("runs:" + pic->widgetPrefix).c_str());
    ASSERT_NE(picRuns, nullptr);
    EXPECT_FALSE(picRuns->property("active").toBool());
    // Zoomed in far enough, the picture itself shows every point.
    app.f.viewslider.setValue(app.f.viewslider.maximum());
    w.h.render();
    // (The items' views are rebuilt when one is added: look it up again.)
    runs = w.h.item(("runs:" + t->widgetPrefix).c_str());
    ASSERT_NE(runs, nullptr);
    EXPECT_FALSE(runs->isVisible());
}

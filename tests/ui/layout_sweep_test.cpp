// Every screen and open panel at the window sizes people use: a phone held
// upright, a small landscape window, a laptop, a full-HD screen, and scale
// factor 2 on a 1024-pixel-high screen. On each, no visible control or text
// overlaps another and none lies outside the window; each is kept as a
// screenshot.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

#include "layout_check.h"
#include "window_harness.h"

using namespace orvex;
using orvex::testing::expectTidy;
using orvex::testing::WindowHarness;

namespace {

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

void resize(WindowHarness& h, int w, int hgt) {
    if (w > 0) h.window().resize(w, hgt);
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    h.render();
}

// Every screen and panel at the window's present size, or resized to w x h.
void sweep(const QString& size, int w, int hgt) {
    {
        WindowHarness h;  // a first run: the language chooser
        ASSERT_TRUE(h.open());
        resize(h, w, hgt);
        ASSERT_TRUE(h.shown("languageChooser"));
        expectTidy(h, size + QStringLiteral("-language"));
    }
    WindowHarness h;
    ASSERT_TRUE(h.openWorkScreen());
    resize(h, w, hgt);
    App& app = h.app();
    PicturePtr pic = block(160, 90);
    tp* t = app.f.loadtp(pic, true, true, false);
    ASSERT_NE(t, nullptr);
    app.f.selectitem(*t);
    expectTidy(h, size + QStringLiteral("-work"));
    struct Panel_ {
        const char* name;
        Panel* panel;
    };
    F& f = app.f;
    for (const Panel_& p : {Panel_{"open", &f.openpiccd}, Panel_{"engrave", &f.startcd}, Panel_{"edit", &f.editcd},
                            Panel_{"border", &f.addkuangcd}, Panel_{"more", &f.mycd}, Panel_{"samples", &f.sckoj}}) {
        p.panel->setVisible(true);
        expectTidy(h, size + QStringLiteral("-") + QLatin1String(p.name));
        p.panel->setVisible(false);
    }
    // The screens the work screen opens, each closed again by the back key
    // (the eraser by its cancel button).
    struct Opened {
        const char* name;
        const char* button;
        const char* screen;
        const char* close;
    };
    for (const Opened& o : {Opened{"text", "sctextbtn", "textToolScreen", nullptr},
                            Opened{"path", "pathviewbtn", "pathPreviewScreen", nullptr},
                            Opened{"presets", "dkcanshubtn", "presetsPanel", nullptr},
                            Opened{"crop", "cropbtn", "cropScreen", nullptr},
                            Opened{"eraser", "erasebtn", "eraserScreen", "erasenobtn"}}) {
        app.f.selectitem(*app.f.listtp.front());
        app.widgets.get<Button>(o.button).press();
        for (int i = 0; i < 5; ++i) h.driver->runFrame();  // a preparation's steps
        h.render();
        QQuickItem* shownScreen = h.item(o.screen);
        ASSERT_TRUE(shownScreen && shownScreen->isVisible()) << o.name;
        // The screen's own content is the layer to check; what it covers is not in sight.
        expectTidy(h, size + QStringLiteral("-") + QLatin1String(o.name));
        if (o.close) app.widgets.get<Button>(o.close).press();
        for (int i = 0; i < 3 && shownScreen->isVisible(); ++i) {
            app.u.backKey();
            h.render();
        }
        ASSERT_FALSE(shownScreen->isVisible()) << o.name << " did not close";
        ASSERT_TRUE(h.shown("workScreen"));
    }
    app.m.open("A job was stopped before it was done. Continue it from where it stopped, online or offline? "
               "The head must stand where it stood.", 2, 0);
    expectTidy(h, size + QStringLiteral("-question"));
    app.m.nobtn();
    app.u.backfind();
    h.render();
    ASSERT_TRUE(h.shown("machineList"));
    expectTidy(h, size + QStringLiteral("-machines"));
}

struct Size {
    const char* name;
    int w, h;
};

class Sweep : public ::testing::TestWithParam<Size> {};

TEST_P(Sweep, NoControlOverlapsAnotherOrLeavesTheWindow) {
    const Size s = GetParam();
    sweep(QLatin1String(s.name), s.w, s.h);
}

INSTANTIATE_TEST_SUITE_P(Sizes, Sweep,
                         ::testing::Values(Size{"480x1000", 480, 1000}, Size{"640x480", 640, 480},
                                           Size{"1280x800", 1280, 800}, Size{"1920x1080", 1920, 1080}),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             n[n.find('x')] = '_';
                             return n;
                         });

// Scale factor 2 on a 1024-pixel-high screen needs a process of its own:
// the screen is chosen when the platform starts.
bool child() { return !qEnvironmentVariableIsEmpty("ORVEX_SWEEP_SCREEN"); }

TEST(SweepScaled, AtScaleTwoOnA1024PixelScreenNoControlOverlapsAnother) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString config = dir.filePath(QStringLiteral("screen.json"));
    QFile f(config);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(R"({"screens":[{"name":"scaled","x":0,"y":0,"width":1280,"height":1024,"logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})");
    f.close();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + config);
    env.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2"));
    env.insert(QStringLiteral("ORVEX_SWEEP_SCREEN"), QStringLiteral("scaled"));
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=SweepScaledChild.*")});
    ASSERT_TRUE(p.waitForFinished(120000));
    const QString out = QString::fromUtf8(p.readAll());
    EXPECT_EQ(p.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("[  PASSED  ] 1 test"))) << out.toStdString();
}

TEST(SweepScaledChild, Screens) {
    if (!child()) GTEST_SKIP() << "run by SweepScaled";
    sweep(QStringLiteral("scale2"), 0, 0);  // the window as it opens on that screen
}

}  // namespace

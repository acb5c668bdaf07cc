// The first window on different screens, each in a process of its own (the
// screen is chosen when the platform starts): a 1280 x 800 screen opens the
// two-pane work screen; a 1024-pixel-high screen at scale factor 2 leaves
// every control of the language chooser and the work screen reachable.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

#include "platform/posix/file_prefs.h"
#include "window_harness.h"

using namespace orvex;
using orvex::testing::WindowHarness;

namespace {

// Width and height are the screen's own pixels, before scaling: 1024 high at scale "2" leaves 1024
// / 2 = 512 logical pixels, the bound the Reachable check uses. The name also marks the child
// process through ORVEX_FIT_SCREEN, so it must not be empty.
struct Screen {
    const char* name;
    int width, height;
    const char* scale;
};

// Runs this binary's child check on a screen of that size; its output on failure.
void runOn(const Screen& s, const char* check) {
    // Must outlive the child process: the directory and the screen file in it are deleted when
    // this goes out of scope.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString config = dir.filePath(QStringLiteral("screen.json"));
    QFile f(config);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral(R"({"screens":[{"name":"%1","x":0,"y":0,"width":%2,"height":%3,"logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})")
                .arg(QLatin1String(s.name))
                .arg(s.width)
                .arg(s.height)
                .toUtf8());
    // Closed before the child starts, so that the buffered text is on disk when the child reads
    // it.
    f.close();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + config);
    env.insert(QStringLiteral("QT_SCALE_FACTOR"), QLatin1String(s.scale));
    env.insert(QStringLiteral("ORVEX_FIT_SCREEN"), QLatin1String(s.name));
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    // The filter names one WindowFitChild test, so the child never runs the WindowFit tests and
    // cannot start children of its own.
    p.start(QCoreApplication::applicationFilePath(),
            {QStringLiteral("--gtest_filter=WindowFitChild.") + QLatin1String(check)});
    // Also false when the child could not be started at all, not just after the two minutes.
    ASSERT_TRUE(p.waitForFinished(120000));
    const QString out = QString::fromUtf8(p.readAll());
    EXPECT_EQ(p.exitCode(), 0) << out.toStdString();
    // Exit code 0 is not enough: a skipped check, or a filter that matches no test, also exits
    // with 0 but reports 0 tests passed.
    EXPECT_TRUE(out.contains(QStringLiteral("[  PASSED  ] 1 test"))) << out.toStdString();
}

// False in an ordinary run of the whole binary, where the child checks skip themselves because the
// screen is not the one they expect.
bool child() { return !qEnvironmentVariableIsEmpty("ORVEX_FIT_SCREEN"); }

// The item lies inside the window (after its menus were scrolled to it).
void expectReachable(WindowHarness& h, const char* name) {
    // A missing item ends only this helper, so a caller's loop still goes on to the remaining
    // names.
    QQuickItem* i = h.item(name);
    ASSERT_NE(i, nullptr) << name;
    EXPECT_TRUE(i->isVisible()) << name;
    // Comes before the measuring, since scrolling moves the item and a rectangle taken earlier
    // would be stale.
    h.reveal(i);
    const QRectF r = i->mapRectToScene(QRectF(0, 0, i->width(), i->height()));
    const QRectF win(0, 0, h.window().width(), h.window().height());
    // Only the centre counts, which is where the harness clicks. In a 512-high window a 40-high
    // button at y 490 passes (centre 510), though its lower edge is cut off; at y 495 it fails
    // (centre 515).
    EXPECT_TRUE(win.contains(r.center())) << name << " at " << r.x() << "," << r.y() << " in " << win.width() << "x"
                                          << win.height();
}

TEST(WindowFit, AWideScreenOpensTheTwoPaneWorkScreen) { runOn({"wide", 1280, 800, "1"}, "TwoPanes"); }

TEST(WindowFit, AtScaleTwoOnA1024PixelScreenEveryControlIsReachable) {
    runOn({"scaled", 1280, 1024, "2"}, "Reachable");
}

TEST(WindowFitChild, TwoPanes) {
    if (!child()) GTEST_SKIP() << "run by WindowFit";
    WindowHarness h;
    ASSERT_TRUE(h.openWorkScreen());
    EXPECT_EQ(h.window().width(), 1280);
    EXPECT_EQ(h.window().height(), 800);
    EXPECT_TRUE(h.item("workScreen")->property("twoPane").toBool());
    h.app().f.editcd.setVisible(true);
    // Brings the layout up to date, so the rectangles below include the opened menu.
    h.render();
    QQuickItem* area = h.item("workArea");
    QQuickItem* menu = h.item("editcd");
    ASSERT_TRUE(area && menu);
    const QRectF a = area->mapRectToScene(QRectF(0, 0, area->width(), area->height()));
    const QRectF m = menu->mapRectToScene(QRectF(0, 0, menu->width(), menu->height()));
    // Equality passes: the menu may touch the work area's right edge.
    EXPECT_GE(m.left(), a.right()) << "the menu opens beside the work area, not over it";
    for (const char* name : {"pausebtn", "stopbtn", "previewbtn", "startcdbtn", "rotatebtn", "deletbtn0"})
        expectReachable(h, name);
    h.screenshot(QStringLiteral("window-1280x800.png"));
}

TEST(WindowFitChild, Reachable) {
    if (!child()) GTEST_SKIP() << "run by WindowFit";
    {
        WindowHarness h;  // first run: the language chooser
        ASSERT_TRUE(h.open());
        EXPECT_LE(h.window().height(), 512) << "the window fits the screen's 512 logical pixels";
        ASSERT_TRUE(h.shown("languageChooser"));
        expectReachable(h, "languageChinese");
        expectReachable(h, "languageEnglish");
        h.screenshot(QStringLiteral("window-scale2-language.png"));
    }
    // A second harness has its own empty preference directory, so nothing from the chooser run
    // carries over; openWorkScreen stores the language before loading.
    WindowHarness h;
    ASSERT_TRUE(h.openWorkScreen());
    EXPECT_LE(h.window().height(), 512);
    for (const char* name : {"pausebtn", "stopbtn", "previewbtn", "openpiccdbtn", "startcdbtn", "mycdbtn", "viewbtn",
                             "undobtn"})
        expectReachable(h, name);
    // Opened only now, so the controls above are checked without this menu.
    h.app().f.editcd.setVisible(true);
    h.render();
    for (const char* name : {"rotatebtn", "posxnum", "deletbtn0"}) expectReachable(h, name);
    h.screenshot(QStringLiteral("window-scale2-work.png"));
}

}  // namespace

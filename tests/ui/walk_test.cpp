// The road a new user takes, through the real window beside the simulator,
// by object names only: choose the language, connect, load a sample, move
// it, resize it with a handle, undo, tone it, engrave offline to the end,
// engrave online with pause, resume and stop, frame-preview, load G-code,
// save the project, quit, start again with the work area back, be asked
// before closing over a running job, open the project; turn freely and
// answer each confirmation.
// Any QML warning fails it (tests/ui/main.cpp); every screen and panel on
// the way is kept as a screenshot.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QSignalSpy>

#include "job/lenient_number.h"
#include "layout_check.h"
#include "sim_window.h"

using namespace orvex;
using orvex::testing::SimWindow;

namespace {

class Walker : public SimWindow {
public:
    // A first run: no language stored, the simulator on a probe address.
    bool startFirstRun() {
        sim::SimOptions o;
        o.port = 0;
        o.bindAddr = 0x7F000001;
        machine = std::make_unique<sim::SimMachine>(std::move(o), sockets);
        if (!machine->open()) return false;
        {
            FilePrefs p(prefsPath().toStdString());
            p.setInt("autoconnect", 2);
            if (!p.save()) return false;
        }
        DriverOptions d = options();
        d.udp = &sockets;
        d.net = &noInterfaces;
        d.samplesPath = QStringLiteral(ORVEX_SAMPLES_DIR);
        d.probes = {QStringLiteral("127.0.0.1:%1").arg(machine->localEndpoint().port)};
        return open(d);
    }
    int shot = 0;
    void keep(const char* what) {
        render();
        screenshot(QStringLiteral("walk-%1-%2.png").arg(++shot, 2, 10, QLatin1Char('0')).arg(QLatin1String(what)));
    }
    void drag(QQuickItem* from, QPoint by) {
        ASSERT_NE(from, nullptr);
        reveal(from);
        const QPoint a = centreOf(from);
        QTest::mousePress(&window(), Qt::LeftButton, Qt::NoModifier, a);
        for (int i = 1; i <= 5; ++i) QTest::mouseMove(&window(), a + by * i / 5);
        QTest::mouseRelease(&window(), Qt::LeftButton, Qt::NoModifier, a + by);
        QCoreApplication::processEvents();
        render();
    }
    void type(const char* field, const char* text) {
        QQuickItem* f = item(field);
        ASSERT_NE(f, nullptr) << field;
        reveal(f);
        click(f);
        f->forceActiveFocus();
        QTest::keyClick(&window(), Qt::Key_A, Qt::ControlModifier);
        for (const char* c = text; *c; ++c) QTest::keyClick(&window(), *c);
        QTest::keyClick(&window(), Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    // The open file dialog answered with the path, as a user types it.
    bool answerDialog(const QString& path, const QString& title) {
        QCoreApplication::processEvents();
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* d = qobject_cast<QFileDialog*>(top);
            if (!d || !d->isVisible()) continue;
            EXPECT_EQ(d->windowTitle(), title);
            auto* name = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (!name) return false;
            name->setText(path);
            QMetaObject::invokeMethod(d, "accept");
            QCoreApplication::processEvents();
            // The window manager hands the keys back to the window.
            window().requestActivate();
            QCoreApplication::processEvents();
            return true;
        }
        return false;
    }
    bool connectThroughTheEntry() {
        std::string entry;
        if (!runUntil([&] {
                for (const auto& c : app().u.listclient)
                    if (c->id == machine->id()) entry = c->widgetPrefix;
                return !entry.empty();
            }, 4000))
            return false;
        click(("entry:" + entry).c_str());
        return runUntil([&] { return app().u.nowonline && app().u.dk.visible(); }, 4000);
    }
    struct Kept {
        bool isgc;
        int posx, posy, width, height;
        bool operator==(const Kept&) const = default;
    };
    std::vector<Kept> workArea() {
        std::vector<Kept> v;
        for (const auto& t : app().f.listtp) v.push_back({t->isgc, t->posx, t->posy, t->width(), t->height()});
        return v;
    }
    std::uint8_t zt() { return app().u.nowclient ? app().u.nowclient->zt : 255; }
    tp* selected() { return app().f.nowtp; }
    std::string prefixOf(const tp* t) { return t ? t->widgetPrefix : std::string(); }
    bool noticeShows(const char* text) {
        return app().jobs.jobnotice.visible() && app().jobs.jobnoticetext.text() == text;
    }
};

TEST(Walk, ANewUserEngravesASampleOfflineAndOnlineAndLoadsGcode) {
    Walker w;
    ASSERT_TRUE(w.startFirstRun());

    // The language.
    ASSERT_TRUE(w.shown("languageChooser"));
    w.keep("language");
    const int restarts = w.driver->restarts();
    w.click("languageEnglish");
    ASSERT_TRUE(w.waitForRestart(restarts));
    ASSERT_EQ(w.app().u.language, 2);

    // Connect through the machine's entry.
    std::string entry;
    ASSERT_TRUE(w.runUntil([&] {
        for (const auto& c : w.app().u.listclient)
            if (c->id == w.machine->id()) entry = c->widgetPrefix;
        return !entry.empty();
    }, 4000)) << "the simulator was not listed";
    w.keep("machine-list");
    w.click(("entry:" + entry).c_str());
    ASSERT_TRUE(w.runUntil([&] { return w.app().u.nowonline && w.app().u.dk.visible(); }, 4000));
    ASSERT_TRUE(w.runUntil([&] { return w.app().u.statusReports > 0; }, 4000));
    w.keep("work-connected");

    // A sample picture, made small so the simulated head is quick.
    w.click("sckbtn");
    w.keep("samples");
    w.click("sample:sck.0.");
    ASSERT_EQ(w.app().f.listtp.size(), 1u);
    w.click("editcdbtn");
    w.type("widthnum", "6");
    ASSERT_NE(w.selected(), nullptr);
    const int width = w.selected()->width();
    EXPECT_NEAR(width, 60, 2);
    // Its place typed in millimetres.
    w.type("posxnum", "30");
    w.type("posynum", "20");
    EXPECT_EQ(w.selected()->posx, 300) << w.app().u.zttext.text() << " / " << w.app().widgets.get<Input>("posxnum").text();
    EXPECT_EQ(w.selected()->posy, 200);
    w.keep("edit");

    // Move it, resize it with its right-hand handle, undo the resize.
    w.click("editcdbtn");  // the menu closes
    const int x0 = w.selected()->posx;
    w.drag(w.item(("drag:" + w.prefixOf(w.selected())).c_str()), QPoint(40, 30));
    ASSERT_NE(w.selected(), nullptr);
    EXPECT_GT(w.selected()->posx, x0) << "moved";
    const int moved = w.selected()->posx;
    w.drag(w.item(("handle3:" + w.prefixOf(w.selected())).c_str()), QPoint(30, 0));
    EXPECT_GT(w.selected()->width(), width) << "wider";
    w.keep("resized");
    w.click("undobtn");
    ASSERT_EQ(w.app().f.listtp.size(), 1u);
    EXPECT_EQ(w.app().f.listtp.front()->width(), width);
    EXPECT_EQ(w.app().f.listtp.front()->posx, moved) << "only the resize was undone";

    // Tone: brighter by a step.
    w.app().f.selectitem(*w.app().f.listtp.front());
    w.click("editcdbtn");
    w.click("ldaddbtn");
    EXPECT_EQ(w.selected()->ld, 5);
    w.keep("toned");

    // Free rotation: an angle typed, then the rotate handle dragged round;
    // the drag is one step back.
    w.type("anglenum", "30");
    ASSERT_NE(w.selected(), nullptr);
    EXPECT_EQ(w.selected()->angle, 30);
    EXPECT_EQ(w.app().f.widthnum.text(), formatTenths(0.1 * w.selected()->width(), true)) << "the turned size";
    w.keep("turned-typed");
    w.click("editcdbtn");
    w.drag(w.item(("rotateHandle:" + w.prefixOf(w.selected())).c_str()), QPoint(60, 20));
    ASSERT_NE(w.selected(), nullptr);
    const double dragged = w.selected()->rotate + w.selected()->angle;
    EXPECT_GT(dragged, 40) << "turned clockwise by the drag";
    EXPECT_LT(dragged, 180);
    w.keep("turned-by-handle");
    w.click("undobtn");
    ASSERT_NE(w.app().f.nowtp, nullptr);
    EXPECT_EQ(w.app().f.nowtp->angle, 30) << "the whole drag was one step";
    w.click("editcdbtn");
    w.type("anglenum", "0");
    EXPECT_EQ(w.selected()->angle, 0);
    w.click("editcdbtn");

    // Offline to the end: the notice stays until it is closed.
    w.click("startcdbtn");
    w.type("dktimenum", "3");
    w.keep("engrave-menu");
    w.click("lxplaybtn:start");
    ASSERT_TRUE(w.runUntil([&] { return w.noticeShows("Offline engraving has been completed"); }, 120000))
        << w.app().u.zttext.text();
    w.run(2000);  // the next status reports
    w.keep("offline-done");
    EXPECT_EQ(w.textOf("progressText"), QStringLiteral("Idle")) << "not a stale 100%";
    const QString clock = w.textOf("clockCaption") + w.textOf("clockText");
    EXPECT_TRUE(clock.startsWith(QStringLiteral("Last job")) || clock.startsWith(QStringLiteral("ET ")))
        << "the clock says whose time it shows: " << clock.toStdString();
    w.click("jobnoticeok");
    EXPECT_FALSE(w.app().jobs.jobnotice.visible());

    // Online, pause, resume, stop.
    if (!w.app().f.startcd.visible()) w.click("startcdbtn");
    w.click("playbtn:start");
    ASSERT_TRUE(w.runUntil([&] { return w.zt() == zt::ztzxdking; }, 20000)) << w.app().u.zttext.text();
    if (w.app().f.startcd.visible()) w.click("startcdbtn");
    w.keep("online");
    w.click("pausebtn");
    ASSERT_TRUE(w.runUntil([&] { return w.zt() == zt::ztzxpauseing; }, 4000));
    w.run(200);
    EXPECT_EQ(w.app().jobs.pausebtn.text(), "Resume");
    w.keep("paused");
    w.click("pausebtn");
    ASSERT_TRUE(w.runUntil([&] { return w.zt() == zt::ztzxdking; }, 4000)) << "resumed";
    // Stop asks first: Esc keeps the job going, Enter stops it.
    w.click("stopbtn");
    w.render();
    EXPECT_TRUE(w.shown("messageBox"));
    EXPECT_EQ(w.textOf("messageText"), QStringLiteral("Stop the job?"));
    w.keep("stop-question");
    QTest::keyClick(&w.window(), Qt::Key_Escape);
    w.driver->runFrame();
    w.render();
    EXPECT_FALSE(w.shown("messageBox"));
    w.run(400);
    EXPECT_EQ(w.zt(), zt::ztzxdking) << "still engraving";
    w.click("stopbtn");
    w.render();
    ASSERT_TRUE(w.shown("messageBox"));
    QTest::keyClick(&w.window(), Qt::Key_Return);
    QCoreApplication::processEvents();
    ASSERT_TRUE(w.runUntil([&] { return w.noticeShows("The job was stopped"); }, 4000));
    w.keep("stopped");
    w.click("jobnoticeok");

    // The frame preview, then stop it.
    w.click("previewbtn");
    ASSERT_TRUE(w.runUntil([&] { return w.zt() == zt::ztpreviewing; }, 4000));
    w.keep("preview");
    w.click("stopbtn");
    ASSERT_TRUE(w.runUntil([&] { return w.zt() == zt::ztide; }, 4000));

    // A G-code sample.
    w.click("sckbtn");
    w.click("sckgcbtn");
    w.keep("samples-gcode");
    w.click("sample:sckgc.0.");
    ASSERT_EQ(w.app().f.listtp.size(), 2u);
    EXPECT_TRUE(w.app().f.listtp.back()->isgc);
    w.keep("gcode");

    // The machine's commands that cannot be undone ask first; Esc cancels.
    w.click("mycdbtn");
    for (const char* button : {"shutdownbtn", "restartbtn", "batnobtn"}) {
        if (!w.shown(button)) continue;  // the model has no such button
        const std::uint64_t sent = w.machine->counters().requestsByCode[o::mcontrol];
        w.click(button);
        w.render();
        EXPECT_TRUE(w.shown("messageBox")) << button;
        w.keep(button);
        QTest::keyClick(&w.window(), Qt::Key_Escape);
        w.driver->runFrame();
        w.render();
        EXPECT_FALSE(w.shown("messageBox")) << button;
        w.run(200);
        EXPECT_EQ(w.machine->counters().requestsByCode[o::mcontrol], sent) << button << " was not sent";
    }
    w.click("mycdbtn");

    // The connected work screen with its items at every window size, the
    // engrave menu open too: nothing overlaps, nothing leaves the window.
    for (const QSize size : {QSize(480, 1000), QSize(640, 480), QSize(1280, 800), QSize(1920, 1080)}) {
        w.window().resize(size);
        for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
        const QString name = QStringLiteral("walk-%1x%2").arg(size.width()).arg(size.height());
        orvex::testing::expectTidy(w, name + QStringLiteral("-work"));
        w.app().f.startcd.setVisible(true);
        orvex::testing::expectTidy(w, name + QStringLiteral("-engrave"));
        w.app().f.startcd.setVisible(false);
    }

    // Esc asks before leaving the connected machine.
    QTest::keyClick(&w.window(), Qt::Key_Escape);
    w.driver->runFrame();
    w.render();
    EXPECT_TRUE(w.shown("messageBox"));
    w.keep("leave-question");
    QTest::keyClick(&w.window(), Qt::Key_Escape);
    w.driver->runFrame();
    ASSERT_FALSE(w.app().m.msgbox.visible());

    // The Add menu offers the project files.
    w.click("openpiccdbtn");
    const std::string panel = w.app().f.openpiccd.visible() ? "openpiccd" : "eopenpiccd";
    for (const char* b : {"openprojectbtn", "saveprojectbtn", "saveprojectasbtn"})
        EXPECT_TRUE(w.shown((std::string(b) + ":" + panel).c_str())) << b;
    w.keep("add-menu");
    w.click("openpiccdbtn");

    // Save the project (Ctrl+Shift+S and the save dialog).
    const std::vector<Walker::Kept> composed = w.workArea();
    const QString project = w.dir.filePath(QStringLiteral("walk"));
    QTest::keyClick(&w.window(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(w.answerDialog(project, QStringLiteral("Save project"))) << "no save dialog";
    EXPECT_TRUE(QFile::exists(project + QStringLiteral(".orvex")));
    EXPECT_EQ(w.app().u.zttext.text(), "Project saved: walk.orvex");
    w.keep("project-saved");

    // Quit with Ctrl+Q (no job runs: no question), start again: the work area is back.
    QSignalSpy quits(w.driver.get(), &AppDriver::quitRequested);
    QTest::keyClick(&w.window(), Qt::Key_Q, Qt::ControlModifier);
    w.driver->runFrame();
    ASSERT_EQ(quits.count(), 1);
    DriverOptions again = w.options();
    again.udp = &w.sockets;
    again.net = &w.noInterfaces;
    again.samplesPath = QStringLiteral(ORVEX_SAMPLES_DIR);
    again.probes = {QStringLiteral("127.0.0.1:%1").arg(w.machine->localEndpoint().port)};
    w.driver.reset();
    ASSERT_TRUE(w.open(again));
    EXPECT_EQ(w.workArea(), composed) << "both items in their places and sizes";
    ASSERT_TRUE(w.connectThroughTheEntry());
    w.keep("work-area-back");

    // Closing the window while a job runs asks first; Esc keeps the window.
    QSignalSpy quitsAgain(w.driver.get(), &AppDriver::quitRequested);
    if (!w.app().f.startcd.visible()) w.click("startcdbtn");
    w.click("playbtn:start");
    ASSERT_TRUE(w.runUntil([&] { return w.zt() == zt::ztzxdking; }, 20000)) << w.app().u.zttext.text();
    if (w.app().f.startcd.visible()) w.click("startcdbtn");
    w.window().close();
    w.render();
    EXPECT_TRUE(w.window().isVisible()) << "the window stays while the question is up";
    EXPECT_TRUE(w.shown("messageBox"));
    w.keep("close-question");
    QTest::keyClick(&w.window(), Qt::Key_Escape);
    w.driver->runFrame();
    EXPECT_FALSE(w.app().m.msgbox.visible());
    EXPECT_EQ(quitsAgain.count(), 0);
    w.click("stopbtn");
    w.render();
    ASSERT_TRUE(w.shown("messageBox")) << "Stop asks first";
    QTest::keyClick(&w.window(), Qt::Key_Return);
    QCoreApplication::processEvents();
    ASSERT_TRUE(w.runUntil([&] { return w.noticeShows("The job was stopped"); }, 4000));
    w.click("jobnoticeok");

    // Everything deleted, then the project opened with Ctrl+O.
    w.click("editcdbtn");
    w.click("deletbtn0");
    w.click("editcdbtn");
    ASSERT_TRUE(w.app().f.listtp.empty());
    w.app().f.openpicisfoldercheckbox.setValue(true);
    QTest::keyClick(&w.window(), Qt::Key_O, Qt::ControlModifier);
    ASSERT_TRUE(w.answerDialog(project + QStringLiteral(".orvex"), QStringLiteral("Choose a picture file")))
        << "no open dialog";
    EXPECT_EQ(w.workArea(), composed);
    EXPECT_EQ(w.app().u.zttext.text(), "Project opened: walk.orvex");
    w.keep("project-opened");
}

}  // namespace

// Every screen and open panel at the window sizes people use: a phone held
// upright, a small landscape window, a laptop, a full-HD screen, and scale
// factor 2 on a 1024-pixel-high screen. On each, no visible control or text
// overlaps another and none lies outside the window; each is kept as a
// screenshot.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "layout_check.h"
#include "sim_window.h"
#include "window_harness.h"

using namespace orvex;
using orvex::testing::expectTidy;
using orvex::testing::SimWindow;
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

// The visible lists and pages that scroll, with the room each has below its view.
void scrolling(QQuickItem* i, std::vector<std::pair<QQuickItem*, double>>& out) {
    if (!i->isVisible()) return;
    if (i->inherits("QQuickFlickable")) {
        const double room = i->property("contentHeight").toDouble() - i->height();
        if (room > 1 && i->height() > 1) out.emplace_back(i, room);
    }
    for (QQuickItem* c : i->childItems()) scrolling(c, out);
}

// What is in sight now, then, where the room is too small and it scrolls,
// every view further down to the end, so nothing between is left unchecked.
void expectTidyToTheEnd(WindowHarness& h, const QString& screen) {
    expectTidy(h, screen);
    std::vector<std::pair<QQuickItem*, double>> views;
    scrolling(h.window().contentItem(), views);
    int steps = 0;
    for (const auto& [view, room] : views) steps = std::max(steps, int(std::ceil(room / (0.8 * view->height()))));
    for (int k = 1; k <= steps; ++k) {
        for (const auto& [view, room] : views) view->setProperty("contentY", std::min(room, k * 0.8 * view->height()));
        expectTidy(h, screen + (k == steps ? QStringLiteral("-end") : QStringLiteral("-down%1").arg(k)));
    }
    for (const auto& v : views) v.first->setProperty("contentY", 0);
    h.render();
}

// The longest texts a message box shows, in both languages, with one button
// and with two; the box grows with its text and keeps its buttons below it.
struct Message {
    const char* name;
    const char* text;
    int buttons;
};
constexpr Message kMessages[] = {
    {"message-en", "Please note that the engraving time may be set too large or too small, time-saving engraving "
                   "is not enabled", 1},
    {"message-cn", "雕刻任务正在进行，仍要退出吗？离线雕刻会继续，在线雕刻会中断。", 2},
    {"message-lines", "The software version is too old, please upgrade the software\nhttps://example.org/orvex/downloads/"
                      "orvex-latest-release-for-every-platform.html", 1},
    {"question", "A job was stopped before it was done. Continue it from where it stopped, online or offline? "
                 "The head must stand where it stood.", 2},
};

void expectMessagesTidy(WindowHarness& h, const QString& size) {
    for (const Message& m : kMessages) {
        h.app().m.open(m.text, m.buttons, 0);
        expectTidyToTheEnd(h, size + QStringLiteral("-") + QLatin1String(m.name));
        if (m.buttons == 2) h.app().m.nobtn();
        else h.app().m.okbtn();
        h.render();
        ASSERT_FALSE(h.shown("messageBox")) << m.name;
    }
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
                            Panel_{"border", &f.addkuangcd}, Panel_{"more", &f.mycd}, Panel_{"samples", &f.sckoj},
                            Panel_{"easy-open", &f.eopenpiccd}, Panel_{"easy-engrave", &f.estartcd},
                            Panel_{"access-code", &app.u.pswbox}}) {
        p.panel->setVisible(true);
        expectTidyToTheEnd(h, size + QStringLiteral("-") + QLatin1String(p.name));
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
        expectTidyToTheEnd(h, size + QStringLiteral("-") + QLatin1String(o.name));
        if (o.close) app.widgets.get<Button>(o.close).press();
        for (int i = 0; i < 3 && shownScreen->isVisible(); ++i) {
            app.u.backKey();
            h.render();
        }
        ASSERT_FALSE(shownScreen->isVisible()) << o.name << " did not close";
        ASSERT_TRUE(h.shown("workScreen"));
    }
    // The firmware panel as an update over Bluetooth LE fills it, with its
    // longest message.
    app.widgets.get<Label>("progresstext").setText("The upgrade is successful, the system is restarting");
    app.widgets.get<Label>("progressbfbtext").setText("100%");
    app.widgets.get<Panel>("progressbletextoj").setVisible(true);
    app.u.progressok.setVisible(true);
    app.u.progressf.setVisible(true);
    h.render();
    ASSERT_TRUE(h.shown("firmwarePanel"));
    expectTidyToTheEnd(h, size + QStringLiteral("-firmware"));
    app.u.progressf.setVisible(false);
    expectMessagesTidy(h, size);
    // The project menu's passing notice with a long file name wraps within the window.
    app.u.setzttext("The project could not be saved: engraving-for-the-garden-gate-with-the-family-name-2027.orvex",
                    false, 200);
    expectTidy(h, size + QStringLiteral("-notice"));
    app.u.backfind();
    h.render();
    ASSERT_TRUE(h.shown("machineList"));
    // The machine list with its preferences, which scroll where the room is small.
    expectTidyToTheEnd(h, size + QStringLiteral("-machines"));
    h.click("manualButton");
    h.render();
    ASSERT_TRUE(h.shown("manualScreen"));
    expectTidyToTheEnd(h, size + QStringLiteral("-manual"));
    app.widgets.get<Button>("smsenbtn1").press();
    h.render();
    ASSERT_TRUE(h.shown("manualPages"));
    expectTidy(h, size + QStringLiteral("-manual-page"));
    for (int i = 0; i < 3 && h.shown("manualScreen"); ++i) {
        app.manual->back();
        h.render();
    }
    ASSERT_FALSE(h.shown("manualScreen"));
    h.click("versionButton");
    h.render();
    ASSERT_TRUE(h.shown("versionBox"));
    expectTidyToTheEnd(h, size + QStringLiteral("-version"));
    app.widgets.get<Button>("versionclosebtn").press();
    h.render();
    ASSERT_FALSE(h.shown("versionBox"));
}

// The same in Chinese: the machine list, its preferences and the longest
// message texts.
void sweepChinese(const QString& size, int w, int hgt) {
    WindowHarness h;
    ASSERT_TRUE(h.openWorkScreen(1));
    resize(h, w, hgt);
    expectTidy(h, size + QStringLiteral("-cn-work"));
    expectMessagesTidy(h, size + QStringLiteral("-cn"));
    h.app().u.setzttext("项目文件含有指向其文件夹之外的名称，已拒绝：花园大门上的全家姓名雕刻二零二七年版本.orvex", false, 200);
    expectTidy(h, size + QStringLiteral("-cn-notice"));
    h.app().u.backfind();
    h.render();
    ASSERT_TRUE(h.shown("machineList"));
    expectTidyToTheEnd(h, size + QStringLiteral("-cn-machines"));
}

// What needs a machine: the settings panel's three pages and its data page,
// and the questions asked before a machine button acts.
void sweepConnected(const QString& size, int w, int hgt) {
    SimWindow h;
    ASSERT_TRUE(h.start());
    resize(h, w, hgt);
    ASSERT_TRUE(h.connect());
    resize(h, 0, 0);
    ASSERT_TRUE(h.shown("workScreen"));
    App& app = h.app();
    h.click("mycdbtn");
    h.render();
    ASSERT_TRUE(h.shown("mycd"));
    h.click("settingbtn");
    ASSERT_TRUE(h.runUntil([&] { return app.u.csf.visible(); }, 3000));
    h.render();
    ASSERT_TRUE(h.shown("settingsPanel"));
    for (const char* page : {"1", "2", "3"}) {
        h.click((std::string("setting") + page + "btn").c_str());
        h.render();
        ASSERT_TRUE(h.shown((std::string("settingPage") + page).c_str())) << page;
        expectTidyToTheEnd(h, size + QStringLiteral("-settings") + QLatin1String(page));
    }
    h.click("databtn");
    ASSERT_TRUE(h.runUntil([&] { return app.cs.dataRead > 0; }, 3000));
    h.render();
    ASSERT_TRUE(h.shown("dataPage"));
    h.item("dataPage")->setProperty("contentY", 0);  // the click scrolled down to the button
    expectTidyToTheEnd(h, size + QStringLiteral("-settings-data"));
    h.click("csfcancel");
    h.render();
    ASSERT_FALSE(h.shown("settingsPanel"));
    struct Question {
        const char* name;
        udp::Ask ask;
    };
    for (const Question& q : {Question{"ask-battery", udp::Ask::battery}, Question{"ask-shutdown", udp::Ask::shutdown},
                              Question{"ask-restart", udp::Ask::restart}}) {
        app.u.askfirst(q.ask);
        h.render();
        ASSERT_TRUE(h.shown("messageBox")) << q.name;
        expectTidy(h, size + QStringLiteral("-") + QLatin1String(q.name));
        app.m.nobtn();
        h.render();
        ASSERT_FALSE(h.shown("messageBox")) << q.name;
    }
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

TEST_P(Sweep, InChineseNoControlOverlapsAnotherOrLeavesTheWindow) {
    const Size s = GetParam();
    sweepChinese(QLatin1String(s.name), s.w, s.h);
}

TEST_P(Sweep, WithAMachineNoControlOverlapsAnotherOrLeavesTheWindow) {
    const Size s = GetParam();
    sweepConnected(QLatin1String(s.name), s.w, s.h);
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
    ASSERT_TRUE(p.waitForFinished(300000));
    const QString out = QString::fromUtf8(p.readAll());
    EXPECT_EQ(p.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("[  PASSED  ] 1 test"))) << out.toStdString();
}

TEST(SweepScaledChild, Screens) {
    if (!child()) GTEST_SKIP() << "run by SweepScaled";
    // The window as it opens on that screen.
    sweep(QStringLiteral("scale2"), 0, 0);
    sweepChinese(QStringLiteral("scale2"), 0, 0);
    sweepConnected(QStringLiteral("scale2"), 0, 0);
}

}  // namespace

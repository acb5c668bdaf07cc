// The machine buttons, the machine-list preferences, the version box with
// the release check over real HTTP on loopback, and the material presets,
// driven through the window.
#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTcpSocket>

#include "app/release_check.h"
#include "sim_window.h"

using namespace orvex;
using orvex::testing::SimWindow;
using orvex::testing::WindowHarness;

namespace {

// Call it before open(), so that the stored values are there when the application starts. A failed
// save ends only this function, because ASSERT_TRUE returns from the function it stands in; the
// test records the failure and goes on.
void storePrefs(WindowHarness& h, const std::function<void(FilePrefs&)>& more = {}) {
    FilePrefs p(h.prefsPath().toStdString());
    p.setInt("language", 2);
    p.setInt("autoconnect", 2);
    // The extra settings come after the defaults, so a test can replace one of them. An empty
    // function counts as false and is skipped.
    if (more) more(p);
    ASSERT_TRUE(p.save());
}

// A one-file web server on 127.0.0.1, a port the system picks: every
// request gets the same status and body.
class TinyHttpServer {
public:
    // Both status and body are read when a request is answered, so a test may set them after
    // listen() as long as no request has come in yet.
    int status = 200;
    QByteArray body;
    int requests = 0;
    QByteArray lastRequest;

    // The server has no thread of its own: it accepts and answers only while the test's event loop
    // runs, as it does inside qWaitFor.
    TinyHttpServer() {
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            // One signal can stand for several waiting connections, so the queue is emptied each
            // time.
            while (QTcpSocket* s = server_.nextPendingConnection()) {
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    // A request may arrive in pieces. They are gathered for each socket until the
                    // blank line that ends the headers, and only then is the request counted and
                    // answered.
                    pending_[s] += s->readAll();
                    if (!pending_[s].contains("\r\n\r\n")) return;
                    ++requests;
                    lastRequest = pending_[s];
                    const QByteArray reason = status == 200 ? "OK" : "Not Found";
                    s->write("HTTP/1.1 " + QByteArray::number(status) + " " + reason +
                             "\r\nContent-Type: text/plain\r\nConnection: close\r\nContent-Length: " +
                             QByteArray::number(body.size()) + "\r\n\r\n" + body);
                    // Qt closes the socket only after the bytes still waiting have been written,
                    // so the answer is not cut short.
                    s->disconnectFromHost();
                });
                QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
    bool listen() { return server_.listen(QHostAddress::LocalHost, 0); }
    // Valid only after listen(): until then the server has no port and the address would name port
    // 0.
    QString site() const { return QStringLiteral("http://127.0.0.1:%1/orvex").arg(server_.serverPort()); }
    void close() { server_.close(); }

private:
    QTcpServer server_;
    std::map<QTcpSocket*, QByteArray> pending_;
};

// Frames for a second (the check's wait), then the event loop until the
// check has its answer.
bool runReleaseCheck(WindowHarness& h) {
    for (int i = 0; i < 60; ++i) h.driver->runFrame();
    // The answer comes over a real socket, which frames alone don't wait for. After 20 s without
    // one the result is false, so callers assert it.
    return QTest::qWaitFor([&] { return h.app().release.finished(); }, 20000);
}

TEST(ReleaseCheckWindow, LoopbackServerAnswersReachTheVersionBoxAndTheMessage) {
    struct Case {
        int status;
        QByteArray body;
        const char* label;
        bool message;
    };
    // An answer of 5 counts as newer, even with a line end after it, and 4 as the current release.
    // Text that is no number fails the check, and so does a 404 whose body would otherwise
    // announce a new release. Only the newer release opens the message box.
    const Case cases[] = {
        {200, "5\n", "1.9 26-4-2 need updated, help@orvex.test", true},
        {200, "4", "1.9 26-4-2 latest version, help@orvex.test", false},
        {200, "<html>hello</html>", "1.9 26-4-2 Check failed, help@orvex.test", false},
        {404, "5", "1.9 26-4-2 Check failed, help@orvex.test", false},
    };
    for (const Case& c : cases) {
        // Each row gets a new server and a new window. The server is declared first and so
        // outlives the window that talks to it.
        TinyHttpServer server;
        ASSERT_TRUE(server.listen());
        server.status = c.status;
        server.body = c.body;
        WindowHarness h;
        storePrefs(h, [&](FilePrefs& p) {
            p.setString(updatesite_pref, server.site().toStdString());
            p.setString(supportcontact_pref, "help@orvex.test");
            p.setString("downloadsite", "https://get.orvex.test");
        });
        ASSERT_TRUE(h.open());
        EXPECT_EQ(server.requests, 0) << "nothing is fetched during start-up";
        ASSERT_TRUE(runReleaseCheck(h)) << c.body.constData();
        // Exactly one request, also in the rows where the check fails: a bad answer is not asked
        // for again.
        EXPECT_EQ(server.requests, 1);
        // The file name is added to the path of the update site: the /orvex in site() gives
        // /orvex/orvexmobile.txt.
        EXPECT_TRUE(server.lastRequest.startsWith("GET /orvex/orvexmobile.txt HTTP/1.1\r\n"))
            << server.lastRequest.constData();
        EXPECT_EQ(h.app().release.versiontex.text(), c.label);
        EXPECT_EQ(h.app().m.msgbox.visible(), c.message) << c.body.constData();
        h.render();
        if (c.message) {
            EXPECT_TRUE(h.shown("messageBox"));
            h.screenshot(QStringLiteral("release-new-version.png"));
            h.app().m.okbtn();
        }
        if (c.status == 200 && c.body == "4") {
            h.click("versionButton");
            EXPECT_TRUE(h.shown("versionBox"));
            EXPECT_EQ(h.textOf("versiontex"), QStringLiteral("1.9 26-4-2 latest version, help@orvex.test"));
            h.screenshot(QStringLiteral("version-box.png"));
        }
    }
}

TEST(ReleaseCheckWindow, NoServerSaysTheCheckFailedAndStartUpGoesOn) {
    quint16 port = 0;
    {
        // A port nobody listens on any more.
        QTcpServer gone;
        // Listening once makes the system pick a free port. The end of the block closes it again
        // before the window starts.
        ASSERT_TRUE(gone.listen(QHostAddress::LocalHost, 0));
        port = gone.serverPort();
    }
    WindowHarness h;
    storePrefs(h, [&](FilePrefs& p) {
        p.setString(updatesite_pref, QStringLiteral("http://127.0.0.1:%1").arg(port).toStdString());
    });
    ASSERT_TRUE(h.open());
    EXPECT_TRUE(h.shown("machineList")) << "the machine list is up before anything is asked";
    EXPECT_FALSE(h.app().release.requested());
    ASSERT_TRUE(runReleaseCheck(h));
    // No support contact is stored here, so the label ends without the comma and address seen in
    // the loopback test.
    EXPECT_EQ(h.app().release.versiontex.text(), "1.9 26-4-2 Check failed");
    EXPECT_FALSE(h.app().m.msgbox.visible());
}

TEST(ReleaseCheckWindow, WithoutAnUpdateSiteTheVersionBoxSaysNothingWasAsked) {
    WindowHarness h;
    storePrefs(h);
    ASSERT_TRUE(h.open());
    for (int i = 0; i < 60; ++i) h.driver->runFrame();
    // With no site the check finishes without a request. The two flags together tell "not asked"
    // from "asked and failed".
    EXPECT_TRUE(h.app().release.finished());
    EXPECT_FALSE(h.app().release.requested());
    h.click("versionButton");
    EXPECT_EQ(h.textOf("versiontex"), QStringLiteral("1.9 26-4-2 No update site is set, not checked"));
    h.driver->runFrame();
}

TEST(PreferencesWindow, MachineListShowsTheAppPreferencesAndTheirButtonsReachTheCore) {
    WindowHarness h;
    storePrefs(h);
    ASSERT_TRUE(h.open());
    for (const char* name : {"languageCn", "languageEn", "tryButton", "manualButton", "versionButton",
                             "fullScreenButton", "resetButton", "mrnet", "autoconnect", "autoscreen", "vibration",
                             "vibrationtime", "findallip"})
        EXPECT_TRUE(h.shown(name)) << name;
    // On a desktop the phone's own preferences come last, under their heading.
    ASSERT_TRUE(h.shown("phoneHeading"));
    EXPECT_EQ(h.textOf("phoneHeading"), QStringLiteral("Phone"));
    // Scene coordinates make rows with different parents comparable; y grows downwards, so a
    // greater value is further down the list.
    auto top = [&](const char* name) { return h.item(name)->mapToScene(QPointF(0, 0)).y(); };
    EXPECT_GT(top("phoneHeading"), top("probeaddrsRow"));
    for (const char* name : {"autoscreenRow", "vibrationRow", "vibrationtimeRow"})
        EXPECT_GT(top(name), top("phoneHeading")) << name;
    EXPECT_LT(top("mrnetRow"), top("phoneHeading")) << "the desktop's preferences lead";
    h.screenshot(QStringLiteral("machine-list-preferences.png"));

    h.click("fullScreenButton");
    EXPECT_TRUE(h.driver->screen().fullScreen());
    h.click("fullScreenButton");
    EXPECT_FALSE(h.driver->screen().fullScreen());

    h.click("manualButton");
    EXPECT_TRUE(h.app().manual->shown());
    h.render();
    EXPECT_TRUE(h.shown("manualScreen"));
    h.app().manual->back();
    h.render();

    h.click("resetButton");
    EXPECT_TRUE(h.shown("messageBox"));
    EXPECT_EQ(h.app().m.text.text(), "The APP will be reset to default settings,Do you want to continue");
    h.app().m.nobtn();

    // The count is taken before the click, so that waitForRestart can tell a new restart from
    // earlier ones.
    const int before = h.driver->restarts();
    h.click("languageCn");
    ASSERT_TRUE(h.waitForRestart(before));
    // storePrefs wrote 2, so 1 can only come from the click. The default of 0 keeps a missing key
    // from passing.
    EXPECT_EQ(h.driver->prefs().getInt("language", 0), 1);
    EXPECT_EQ(h.app().u.language, 1);
    h.screenshot(QStringLiteral("machine-list-preferences-cn.png"));
}

TEST(PreferencesWindow, TryModeOpensTheWorkScreenWithoutAMachine) {
    WindowHarness h;
    storePrefs(h);
    ASSERT_TRUE(h.open());
    h.click("tryButton");
    EXPECT_TRUE(h.app().u.isshiyong);
    EXPECT_TRUE(h.shown("workScreen"));
    // Called without a machine, the button's method leaves a status text instead.
    h.app().u.shutdownbtn();
    EXPECT_EQ(h.app().u.zttext.text(), "try mode, not connected");
}

TEST(MoreMenuWindow, MachineButtonsReachTheSimulatedMachine) {
    SimWindow h;
    ASSERT_TRUE(h.start());
    ASSERT_TRUE(h.connect());
    App& app = h.app();
    app.f.mycd.setVisible(true);
    h.render();
    for (const char* name : {"shutdownbtn", "restartbtn", "findbtn", "settingbtn", "lasercbtn", "laserrbtn",
                             "laserzbtn", "laserqbtn", "fullscreenbtn"})
        EXPECT_TRUE(h.shown(name)) << name;
    h.screenshot(QStringLiteral("more-menu.png"));

    h.click("laserqbtn");
    EXPECT_EQ(app.u.zttext.text(), "Strong light");
    // The status text above is there straight after the click, but the machine changes only as
    // simulated time passes: 2000 ms is at most 200 steps of 10 ms.
    ASSERT_TRUE(h.runUntil([&] { return h.machine->state().laser == sim::LaserPointer::Strong; }, 2000));
    // The next button waits on the same code, so this reply has to be in before it is clicked.
    ASSERT_TRUE(h.runUntil([&] { return app.u.checkreply(o::mcontrol); }, 2000));
    h.click("findbtn");
    EXPECT_EQ(app.u.zttext.text(), "Calibration center point");
    ASSERT_TRUE(h.runUntil([&] { return h.machine->state().calibrations == 1; }, 2000));
    ASSERT_TRUE(h.runUntil([&] { return app.u.checkreply(o::mcontrol); }, 2000));
    // The fan's first state is not assumed, only that a click changes it. Without a fan button
    // these steps are skipped.
    const bool fanBefore = h.machine->state().fan;
    if (h.shown("fanbtn")) {
        h.click("fanbtn");
        ASSERT_TRUE(h.runUntil([&] { return h.machine->state().fan != fanBefore; }, 2000));
        // A match at position 0 means the text starts with "Fan ", whichever way the fan was
        // switched.
        ASSERT_TRUE(h.runUntil([&] { return app.u.zttext.text().rfind("Fan ", 0) == 0; }, 2000));
    }
}

TEST(PresetsWindow, EngraveMenuOpensThePresetsAndAChoiceFillsTheJob) {
    SimWindow h;
    ASSERT_TRUE(h.start());
    ASSERT_TRUE(h.connect());
    App& app = h.app();
    app.f.startcd.setVisible(true);
    h.render();
    h.click("dkcanshubtn");
    EXPECT_TRUE(h.shown("presetsPanel"));
    EXPECT_TRUE(app.f.presetoj.visible());
    EXPECT_EQ(h.item("ct4")->property("text").toString(), QString::fromStdString(app.widgets.get<Input>("ct4").text()));
    h.screenshot(QStringLiteral("presets.png"));

    // A typed time reaches the core and is what the choice applies.
    QQuickItem* field = h.item("ct4");
    ASSERT_NE(field, nullptr);
    // Typed keys go to the item with focus in the window, so both are set before the first key.
    h.window().requestActivate();
    field->forceActiveFocus();
    // Selecting the old text first makes the 6 replace it; otherwise it would be added to the time
    // already there.
    QTest::keyClick(&h.window(), Qt::Key_A, Qt::ControlModifier);
    for (char c : {'6'}) QTest::keyClick(&h.window(), c);
    // No Return is pressed: the core has the text as soon as it is typed.
    EXPECT_EQ(app.widgets.get<Input>("ct4").text(), "6");
    h.click("dkcanshuselect4");
    EXPECT_FALSE(app.f.presetoj.visible());
    EXPECT_FALSE(h.shown("presetsPanel"));
    // Choice 4 takes its time from field ct4, so the typed 6 ends up in the job, first in the core
    // and then in the field on screen.
    EXPECT_EQ(app.f.dktimenum.text(), "6");
    EXPECT_EQ(h.item("dktimenum")->property("text").toString(), QStringLiteral("6"));
}

}  // namespace

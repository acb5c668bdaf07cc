// The settings panel as the user reaches it: the More menu's settings
// button on a work screen connected to a simulated engraver, its three
// pages and its data page, masked secrets and a save that reaches the machine.
#include <gtest/gtest.h>

#include "sim_window.h"

using namespace orvex;
using orvex::testing::SimWindow;

namespace {

// Each test starts from open(), which brings up window and simulator, connects, goes through the
// More menu and reports success only once the settings panel is drawn. The tests then click items
// by object name and compare what the QML shows with what the core and the simulated machine hold.
// A click that needs an answer from the machine is followed by runUntil, because time passes only
// when the test steps it; a page change needs just a render.
struct OnSettings {
    SimWindow h;
    bool open(sim::SimOptions o = {}) {
        if (!h.start(std::move(o)) || !h.connect()) return false;
        h.click("mycdbtn");
        h.render();
        if (!h.shown("mycd")) return false;
        h.click("settingbtn");
        // The wait is at most 3000 simulated ms, 300 steps of 10, for the core to mark the panel
        // visible. The comma operator then renders before shown() looks at the QML; on a timeout
        // the && skips both and open() returns false.
        return h.runUntil([&] { return h.app().u.csf.visible(); }, 3000) && (h.render(), h.shown("settingsPanel"));
    }
};

}  // namespace

TEST(SettingsPanelScreen, TheMoreMenuOpensThePanelWithTheMachinesRecordOnThreePages) {
    OnSettings s;
    sim::SimOptions o;
    o.name = "Bench Q1";
    ASSERT_TRUE(s.open(o));
    SimWindow& h = s.h;
    h.app().widgets.get<Input>("safetextbox").setValue("2468");
    h.render();
    EXPECT_TRUE(h.shown("settingPage1"));
    EXPECT_FALSE(h.shown("settingPage2"));
    EXPECT_EQ(h.textOf("nametextbox"), QStringLiteral("Bench Q1"));
    QQuickItem* code = h.item("safetextbox");
    ASSERT_NE(code, nullptr);
    // In Qt Quick an echoMode of 2 is Password and 0 is Normal.
    EXPECT_EQ(code->property("echoMode").toInt(), 2) << "the access code is masked";
    h.screenshot(QStringLiteral("settings-network.png"));
    h.click("showsecretsc");
    h.render();
    EXPECT_EQ(code->property("echoMode").toInt(), 0) << "revealed on request";
    EXPECT_EQ(code->property("text").toString(), QStringLiteral("2468"));

    h.click("setting2btn");
    h.render();
    EXPECT_TRUE(h.shown("settingPage2"));
    EXPECT_FALSE(h.shown("settingPage1"));
    EXPECT_EQ(h.textOf("movespeedxnum"), QStringLiteral("3000"));
    h.click("fastsetsp2btn");
    h.render();
    EXPECT_EQ(h.textOf("movespeedxnum"), QStringLiteral("2200"));
    h.screenshot(QStringLiteral("settings-speed.png"));

    h.click("setting3btn");
    h.render();
    EXPECT_TRUE(h.shown("settingPage3"));
    EXPECT_TRUE(h.shown("restbtn"));
    h.screenshot(QStringLiteral("settings-machine.png"));

    h.click("csfsdbtn");
    ASSERT_TRUE(h.runUntil([&] { return h.app().u.zttext.text() == "Permanently save settings"; }, 3000));
    // The 2200 chosen by the speed preset must now stand in the simulator's own record, so the
    // save has crossed the socket and did not stop at the widgets.
    EXPECT_EQ(h.machine->settings().ramRecord().movespeedx, 2200);
    EXPECT_TRUE(h.machine->settings().accessCode().has_value());
    h.render();
    EXPECT_FALSE(h.shown("settingsPanel")) << "the panel closes after a save";
}

TEST(SettingsPanelScreen, TheDataPageShowsTheRecordsAndTheVoltageCheck) {
    OnSettings s;
    ASSERT_TRUE(s.open());
    SimWindow& h = s.h;
    h.click("databtn");
    ASSERT_TRUE(h.runUntil([&] { return h.app().cs.dataRead > 0; }, 3000));
    h.render();
    EXPECT_TRUE(h.shown("dataPage"));
    EXPECT_TRUE(h.textOf("idlabel").startsWith(QStringLiteral("id:5A0001"))) << h.textOf("idlabel").toStdString();
    EXPECT_TRUE(h.textOf("dkcountlabel").startsWith(QStringLiteral("engraving counts:")));
    h.click("checkvbtn");
    ASSERT_TRUE(h.runUntil([&] { return !h.app().cs.checkvtext.text().empty(); }, 3000));
    h.render();
    EXPECT_EQ(h.textOf("checkvtext"), QStringLiteral("Charging"));
    h.item("dataPage")->setProperty("contentY", 0);  // the click scrolled down to the button
    h.screenshot(QStringLiteral("settings-data.png"));
    h.click("csfcancel");
    h.render();
    EXPECT_FALSE(h.shown("settingsPanel"));
}

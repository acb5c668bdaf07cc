// The settings panel against the simulated engraver over real loopback
// sockets: read, rename and lock the machine for good, restart it, find it
// under its new name and connect with the new code; the data page's
// counters after a job.
#include "e2e/engrave_fixture.h"
#include "machine/data_record.h"

using namespace orvex;
using namespace orvex::testing;

namespace {

class SettingsE2e : public EngraveTest {
protected:
    clientsetting& cs() { return app->cs; }
    Input& input(const char* n) { return app->widgets.get<Input>(n); }
    std::string label(const char* n) { return app->widgets.get<Label>(n).text(); }
    // Waits for the read counter to rise and not just for the panel to show. It can therefore be
    // called again within a test, and the fields then hold the machine's latest answer.
    void openSettings() {
        const int before = cs().settingsRead;
        app->widgets.get<Button>("settingbtn").press();
        ASSERT_TRUE(until([&] { return cs().settingsRead > before; }, 3000)) << "no settings came";
        ASSERT_TRUE(app->u.csf.visible());
    }
    // Works like openSettings(), with the counter of data records. The tests open the settings
    // panel first.
    void openDataPage() {
        const int before = cs().dataRead;
        app->widgets.get<Button>("databtn").press();
        ASSERT_TRUE(until([&] { return cs().dataRead > before; }, 3000)) << "no records came";
    }
};

}  // namespace

TEST_F(SettingsE2e, ARenamedAndLockedMachineIsFoundUnderItsNewNameAfterARestartAndTakesTheNewCode) {
    sim::SimOptions o;
    o.name = "Bench Q1";
    o.restartMs = 800;
    startMachine(o);
    startApp();
    online();
    openSettings();
    EXPECT_EQ(input("nametextbox").text(), "Bench Q1");
    EXPECT_EQ(input("safetextbox").text(), "") << "no access code yet";

    input("nametextbox").setValue("Workshop Q1");
    input("safetextbox").setValue("4321");
    app->widgets.get<Button>("csfsdbtn").press();
    ASSERT_TRUE(until([&] { return statusSays("Permanently save settings"); }, 3000));
    // After a permanent save the stored copy and the one in use must agree; the restart below then
    // shows that the stored one is loaded.
    EXPECT_EQ(machine->settings().sd(), machine->settings().ram());

    machine->restart(now);
    // Off has to be seen before On. Right after restart() the machine may still be on, and a wait
    // for On alone would pass before anything had restarted.
    ASSERT_TRUE(until([&] { return machine->power() == sim::PowerState::Off; }, 3000));
    ASSERT_TRUE(until([&] { return machine->power() == sim::PowerState::On; }, 3000));
    ASSERT_TRUE(until([&] { return listed() && listed()->names == "Workshop Q1"; }, 5000))
        << "the machine was not found again under its new name";
    // Not zero means that an access code is set, which is why selecting the machine below opens
    // the password box.
    EXPECT_NE(listed()->safecodejm, 0);

    app->u.backfind();
    app->u.selectclient(machine->id());
    ASSERT_TRUE(app->u.pswbox.visible()) << "the machine asks for its new code";
    app->widgets.get<Input>("pswinput").setValue("1234");  // checked as it is typed
    EXPECT_TRUE(app->u.pswbox.visible()) << "the old code, or none, does not open it";
    EXPECT_FALSE(app->u.dk.visible());
    // Entered before any further frame runs, because a wrong code closes the box after some
    // frames, as SimLink shows.
    app->widgets.get<Input>("pswinput").setValue("4321");
    ASSERT_TRUE(until([&] { return app->u.nowonline && app->u.nowclient == listed(); }, 3000));
    openSettings();
    EXPECT_EQ(input("nametextbox").text(), "Workshop Q1");
    EXPECT_EQ(input("safetextbox").text(), "4321");
}

TEST_F(SettingsE2e, ATemporarySaveIsGoneAfterARestart) {
    sim::SimOptions o;
    o.restartMs = 800;
    startMachine(o);
    startApp();
    online();
    openSettings();
    // Kept to show at the end that the restart dropped only the temporary value and not the stored
    // settings.
    const std::string name = input("nametextbox").text();
    input("movespeedxnum").setValue("4444");
    app->widgets.get<Button>("csframbtn").press();
    ASSERT_TRUE(until([&] { return statusSays("Temporarily save settings"); }, 3000));
    // Reading the settings again fetches the value from the machine instead of the one just typed.
    // It proves that the temporary save took effect; otherwise its absence after the restart would
    // mean nothing.
    openSettings();
    EXPECT_EQ(input("movespeedxnum").text(), "4444");
    machine->restart(now);
    ASSERT_TRUE(until([&] { return machine->power() == sim::PowerState::Off; }, 3000));
    ASSERT_TRUE(until([&] { return machine->power() == sim::PowerState::On; }, 3000));
    app->u.backfind();
    // The restart may have left the list entry marked as lost, so the test waits until it counts
    // as fully present, which is 2, before selecting it.
    ASSERT_TRUE(until([&] { return listed() && listed()->online == 2; }, 5000));
    app->u.selectclient(machine->id());
    ASSERT_TRUE(until([&] { return app->u.nowonline; }, 3000));
    openSettings();
    EXPECT_NE(input("movespeedxnum").text(), "4444");
    EXPECT_EQ(input("nametextbox").text(), name);
}

TEST_F(SettingsE2e, TheDataRecordsCountersGrowAfterAJob) {
    startMachine();
    startApp();
    online();
    openSettings();
    openDataPage();
    // A copy, since opening the data page again later replaces the record held by the panel.
    const DataRecord before = cs().data;
    EXPECT_EQ(label("idlabel").rfind("id:5A0001", 0), 0u) << label("idlabel");
    app->u.csf.setVisible(false);

    addPicture();
    ASSERT_NE(playToEnd(o::mode_lxauto), nullptr);

    openSettings();
    openDataPage();
    const DataRecord after = cs().data;
    // An offline job raises the offline counter by exactly one and must leave the online counter
    // alone.
    EXPECT_EQ(after.dlxdkcount, before.dlxdkcount + 1);
    EXPECT_EQ(after.dzxdkcount, before.dzxdkcount);
    EXPECT_GT(after.dlaserontime, before.dlaserontime);
    EXPECT_GT(after.dlaseroncount, before.dlaseroncount);
    EXPECT_GT(after.dmotorxstp, before.dmotorxstp);
    // Summing the two counters makes the check independent of which of them the simulator
    // advances.
    EXPECT_GT(after.dpowerstartuptime + after.dbatstartuptime, before.dpowerstartuptime + before.dbatstartuptime);
    EXPECT_GT(after.dpowerdktime + after.dbatdktime, before.dpowerdktime + before.dbatdktime);
    EXPECT_NE(label("dkcountlabel").find("offline:" + std::to_string(after.dlxdkcount)), std::string::npos)
        << label("dkcountlabel");
}

TEST_F(SettingsE2e, TheVoltageCheckShowsTheMachinesReading) {
    startMachine();
    startApp();
    online();
    openSettings();
    app->widgets.get<Button>("checkvbtn").press();
    // An empty text means that no answer has come yet, so the exact wording is compared only after
    // it fills.
    ASSERT_TRUE(until([&] { return !cs().checkvtext.text().empty(); }, 3000));
    EXPECT_EQ(cs().checkvtext.text(), "Charging");
}

// The settings panel over Bluetooth LE, driven as the user drives it,
// against the simulated engraver behind the fake central: read, save for
// good in two parts, restart and find the machine by its new name, the
// temporary save, the factory reset, the data page's growing counters, the
// voltage check, deleting the offline file; one machine on both links keeps
// one record.
#include "ble_fixture.h"
#include "machine/data_record.h"
#include "protocol/bytes.h"
#include "protocol/crc.h"
#include "sim/access_code.h"

using namespace orvex;
using namespace orvex::testing;

namespace {

using Bytes = std::vector<std::uint8_t>;

class BleSettings : public BleTest {
protected:
    clientsetting& cs() { return app->cs; }
    Input& input(const char* n) { return app->widgets.get<Input>(n); }
    std::string label(const char* n) { return app->widgets.get<Label>(n).text(); }
    void press(const char* n) { app->widgets.get<Button>(n).press(); }
    void openSettings() {
        const int before = cs().settingsRead;
        press("settingbtn");
        ASSERT_TRUE(until([&] { return cs().settingsRead > before; }, 3000)) << "no settings came";
        ASSERT_TRUE(app->u.csf.visible());
    }
    void openDataPage() {
        const int before = cs().dataRead;
        press("databtn");
        ASSERT_TRUE(until([&] { return cs().dataRead > before; }, 3000)) << "no records came";
    }
    // Every frame the app wrote with this command code, in order.
    std::vector<Bytes> written(std::uint8_t code) const {
        std::vector<Bytes> out;
        for (const auto& f : central.written)
            if (!f.empty() && (f[0] & 0x1F) == code) out.push_back(f);
        return out;
    }
    void restartBleMachine() {
        bleMachine->restart(now);
        ASSERT_TRUE(until([&] { return !b().connected; }, 3000)) << "the link did not drop";
    }
};

}  // namespace

TEST_F(BleSettings, ARenamedAndLockedMachineIsFoundUnderItsNewNameAfterARestartAndTakesTheNewCode) {
    sim::SimOptions o;
    o.name = "Bench B1";
    startBoth(o);
    bleOnline();
    openSettings();
    EXPECT_EQ(input("nametextbox").text(), "Bench B1");
    EXPECT_EQ(input("safetextbox").text(), "");

    input("nametextbox").setValue("Shed B1");
    input("safetextbox").setValue("2468");
    const std::size_t before = written(o::setsetting).size();
    press("csfsdbtn");
    ASSERT_TRUE(until([&] { return statusSays("Permanently save settings"); }, 3000));
    const sim::SettingsStore& store = bleMachine->records().settings;
    EXPECT_EQ(store.sd(), store.ram());
    EXPECT_EQ(store.ramRecord().name, "Shed B1");

    // The first half (record bytes 120-239) goes first, then the second (id, CRC, bytes 0-119).
    const auto frames = written(o::setsetting);
    ASSERT_EQ(frames.size(), before + 2);
    const Bytes& p0 = frames[before];
    const Bytes& p1 = frames[before + 1];
    ASSERT_EQ(p0.size(), 126u);
    ASSERT_EQ(p1.size(), 134u);
    EXPECT_EQ(p0[4], o::setsettingusersd);
    EXPECT_EQ(p0[5], 0);
    EXPECT_EQ(p1[4], o::setsettingusersd);
    EXPECT_EQ(p1[5], 1);
    const SettingsBytes& rec = store.sd();
    EXPECT_EQ(Bytes(p0.begin() + 6, p0.end()), Bytes(rec.begin() + 120, rec.end()));
    EXPECT_EQ(rd32(&p1[6]), bleMachine->id());
    EXPECT_EQ(rd32(&p1[10]), crc::getcrc(rec.data(), rec.size()));
    EXPECT_EQ(Bytes(p1.begin() + 14, p1.end()), Bytes(rec.begin(), rec.begin() + 120));

    restartBleMachine();
    b().intfind(true);
    ASSERT_TRUE(until([&] { return bleListed() && bleListed()->names == "Shed B1"; }, 5000))
        << "the machine was not found again under its new name";
    EXPECT_EQ(bleListed()->safecodejm, sim::encodeAccessCode(2468, o.accessKey));

    b().selectclient(bleAddr);
    ASSERT_TRUE(app->u.pswbox.visible()) << "the machine asks for its new code";
    input("pswinput").setValue("2468");
    ASSERT_TRUE(until([&] { return b().connected && app->u.nowonline; }, 3000));
    openSettings();
    EXPECT_EQ(input("nametextbox").text(), "Shed B1");
    EXPECT_EQ(input("safetextbox").text(), "2468");
}

TEST_F(BleSettings, ATemporarySaveHoldsUntilARestart) {
    startBoth();
    bleOnline();
    openSettings();
    input("movespeedxnum").setValue("4444");
    press("csframbtn");
    ASSERT_TRUE(until([&] { return statusSays("Temporarily save settings"); }, 3000));
    openSettings();
    EXPECT_EQ(input("movespeedxnum").text(), "4444");
    EXPECT_NE(bleMachine->records().settings.sd(), bleMachine->records().settings.ram());

    restartBleMachine();
    bleOnline();
    openSettings();
    EXPECT_NE(input("movespeedxnum").text(), "4444");
}

TEST_F(BleSettings, TheFactoryResetRestoresWhatTheMachineLeftTheFactoryWith) {
    sim::SimOptions o;
    o.name = "Bench B2";
    startBoth(o);
    bleOnline();
    openSettings();
    input("nametextbox").setValue("Changed");
    press("csfsdbtn");
    ASSERT_TRUE(until([&] { return statusSays("Permanently save settings"); }, 3000));
    ASSERT_EQ(bleMachine->records().settings.ramRecord().name, "Changed");

    openSettings();
    press("restbtn");
    ASSERT_TRUE(app->m.msgbox.visible());
    app->m.okbtn();
    ASSERT_TRUE(until([&] { return statusSays("Factory settings restored successfully"); }, 3000));
    const Bytes reset = written(o::setsetting).back();
    EXPECT_EQ(reset.size(), 5u);
    EXPECT_EQ(reset[4], o::setsettingusererase);
    openSettings();
    EXPECT_EQ(input("nametextbox").text(), "Bench B2");
}

TEST_F(BleSettings, TheDataPageShowsTheCountersGrowingWithAJob) {
    startBoth();
    bleOnline();
    openSettings();
    openDataPage();
    const DataRecord before = cs().data;
    EXPECT_GT(before.dbootcount, 0u) << "the machine's records, not zeros";
    EXPECT_EQ(label("idlabel").rfind("id:5A0001", 0), 0u) << label("idlabel");
    app->u.csf.setVisible(false);

    addPicture();
    ASSERT_NE(blePlayToEnd(o::mode_lxauto), nullptr);

    openSettings();
    openDataPage();
    const DataRecord after = cs().data;
    EXPECT_EQ(after.dlxdkcount, before.dlxdkcount + 1);
    EXPECT_GT(after.dlaseroncount, before.dlaseroncount);
    EXPECT_GT(after.dpowerstartuptime + after.dbatstartuptime, before.dpowerstartuptime + before.dbatstartuptime);
    EXPECT_NE(label("dkcountlabel").find("offline:" + std::to_string(after.dlxdkcount)), std::string::npos)
        << label("dkcountlabel");
}

TEST_F(BleSettings, TheVoltageCheckAndDeletingTheOfflineFileGoOverThisLink) {
    startBoth();
    bleOnline();
    openSettings();
    press("checkvbtn");
    ASSERT_TRUE(until([&] { return !cs().checkvtext.text().empty(); }, 3000));
    EXPECT_EQ(cs().checkvtext.text(), "Charging");

    press("deletelxsdbtn");
    const auto del = written(o::dkconfig);
    ASSERT_FALSE(del.empty());
    EXPECT_EQ(del.back().size(), 5u);
    EXPECT_EQ(del.back()[4], o::dk_sddelete);
    EXPECT_FALSE(statusSays("Not connected"));
}

TEST_F(BleSettings, APermanentSaveOverOneLinkIsReadBackOverTheOther) {
    sim::SimOptions o;
    o.name = "Bench B3";
    startOneMachineOnBothLinks(o);
    bleOnline();
    openSettings();
    input("nametextbox").setValue("Over BLE");
    press("csfsdbtn");
    ASSERT_TRUE(until([&] { return statusSays("Permanently save settings"); }, 3000));

    app->u.backfind();
    app->u.intfindbtn();
    online();
    openSettings();
    EXPECT_EQ(input("nametextbox").text(), "Over BLE");
    input("nametextbox").setValue("Over WiFi");
    press("csfsdbtn");
    ASSERT_TRUE(until([&] { return statusSays("Permanently save settings"); }, 3000));

    app->u.backfind();
    bleOnline();
    openSettings();
    EXPECT_EQ(input("nametextbox").text(), "Over WiFi");
}

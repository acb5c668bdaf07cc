// The machine's settings panel in the composed application: asked for by
// the settings button, filled from the machine's image, saved for now or for
// good, the factory reset, the data page and the voltage check.
#include <gtest/gtest.h>

#include <cstring>

#include "machine/data_record.h"
#include "machine/settings_record.h"
#include "protocol/crc.h"
#include "wifi/access_code.h"
#include "wifi/link_fixture.h"

using namespace orvex;
using namespace orvex::testing;

namespace {

const Endpoint kAt{0xC0A80120, 3333};
constexpr std::uint32_t kId = 0x01000077;

// A record as a machine keeps it: every number within its range, so that
// building it again from the panel gives the same bytes.
SettingsRecord machineRecord() {
    // The loop runs before the named values below because it writes every number field. Each gets
    // the low end of its range for model 1 through applyEntry, the way an entry from the panel is
    // stored, so no number is left at a value that a save would clamp and thereby change.
    SettingsRecord r;
    for (const SettingField& f : settingFields()) {
        if (f.kind != FieldKind::Number) continue;
        ShownValue e;
        e.text = std::to_string(numberRange(f, 1).lo);
        applyEntry(f, r, e, 1, 0x5AC3);
    }
    r.name = "Q1 bench";
    r.sta1 = "home";
    r.sta1psk = "hunter22";
    // The code is stored encoded with the same 0x5AC3 that applyEntry gets above. The panel has to
    // decode it back to 2468.
    r.safecodejm = encodeAccessCode(2468, 0x5AC3);
    r.morennet = 2;
    r.needsf = needsfbit::sta1safe | needsfbit::isjibian;
    r.need224 = need224bit::enwifi | need224bit::enwifisleep;
    r.movespeedx = 3000;
    r.cutspeedy = 15000;
    // Several fields are stored in another scale than they are shown: 65 appears as 45 (less 20),
    // the 6000 below as 600 (a tenth), and 160 as 410 (plus 250).
    r.temprotect = 65;
    r.shutdownpower = 6000;
    r.batrecdv = 160;
    // Two buttons share this byte, one in each half: 0x21 gives button 0 the choice 1 from the low
    // four bits and button 1 the choice 2 from the high four.
    r.btn01 = 0x21;
    // Two choices are packed here too, split after the third bit: 0x29 & 7 is 1 for fandkcom, and
    // 0x29 >> 3 is 5 for fancdcom.
    r.fandk_cd = 0x29;
    r.temfanstopDK = 70;
    return r;
}

// Fixture for a started app with one connected machine. Tests press the real buttons by name, play
// the machine's answers back through the link and then look at widgets, the status line and sent
// datagrams. Nothing is answered by itself: a request stays pending until the test calls answer.
class SettingsPanel : public LinkTest {
protected:
    // Points into the app and does not own anything, so it can be set only once startApp has built
    // the app.
    clientsetting* cs = nullptr;
    void SetUp() override {
        startApp();
        cs = &app->cs;
        connectTo(kId, kAt);
    }
    Input& input(const char* n) { return app->widgets.get<Input>(n); }
    Dropdown& dropdown(const char* n) { return app->widgets.get<Dropdown>(n); }
    Toggle& toggle(const char* n) { return app->widgets.get<Toggle>(n); }
    void press(const char* n) { app->widgets.get<Button>(n).press(); }

    // The machine's answer to the pending getsetting 0.
    void answerSettings(const SettingsRecord& r, std::optional<std::uint32_t> crcsd = {}, bool damage = false) {
        const SettingsBytes b = settingsToBytes(r);
        auto img = writeSettingsImage(kId, settingsCrc(b), crcsd.value_or(settingsCrc(b)), b);
        // The first 12 bytes hold the id and the two checksums, so this hits byte 200 of the
        // record itself and leaves the header readable.
        if (damage) img[12 + 200] ^= 0x40;
        // The payload starts with the subcommand being answered, and the image follows it.
        std::vector<std::uint8_t> p{o::getsettinguser};
        p.insert(p.end(), img.begin(), img.end());
        answer(o::getsetting, kAt, p);
    }
    // Goes the whole way from the button press to the visible panel. The panel opens on the
    // answer, not on the press, so both halves are needed. The ASSERTs end only this helper, not
    // the test that called it.
    void open(const SettingsRecord& r = machineRecord(), std::optional<std::uint32_t> crcsd = {}) {
        press("settingbtn");
        const Datagram* d = lastSent(o::getsetting);
        ASSERT_NE(d, nullptr);
        // Twelve bytes is a request with no payload: the last one, at index 11, is the subcommand.
        ASSERT_EQ(d->bytes.size(), 12u);
        ASSERT_EQ(d->bytes[11], o::getsettinguser);
        answerSettings(r, crcsd);
        ASSERT_TRUE(app->u.csf.visible());
    }
    // sentCount takes the command with its top bit set, whereas lastSent is given the plain
    // command.
    int setsettingsSent() const { return sentCount(0x80 | o::setsetting); }
};

}  // namespace

TEST_F(SettingsPanel, TheAnswerToTheSettingsButtonFillsEveryPageAndOpensThePanel) {
    EXPECT_FALSE(app->u.csf.visible());
    open();
    EXPECT_EQ(input("nametextbox").text(), "Q1 bench");
    EXPECT_EQ(input("sta1textbox").text(), "home");
    EXPECT_EQ(input("sta1psktextbox").text(), "hunter22");
    EXPECT_EQ(input("safetextbox").text(), "2468") << "the access code shows decoded";
    EXPECT_EQ(dropdown("morennetcom").value(), 2);
    EXPECT_TRUE(toggle("sta1safec").isOn());
    EXPECT_FALSE(toggle("sta2safec").isOn());
    // The flag isjibian is set in the record and yet index 0 is expected, so this list has its
    // "on" choice first. enwifisleepcom below is the other way round: flag set, index 1.
    EXPECT_EQ(dropdown("jibianc").value(), 0);
    EXPECT_EQ(dropdown("enwifisleepcom").value(), 1);
    EXPECT_EQ(input("movespeedxnum").text(), "3000");
    EXPECT_EQ(input("cutspeedynum").text(), "15000");
    // From here on the shown values differ from the stored ones: 65 - 20 = 45, 6000 / 10 = 600 and
    // 160 + 250 = 410. A change to either direction of the conversion must be made in both, or an
    // unchanged record would no longer save as unchanged.
    EXPECT_EQ(input("temprotectnum").text(), "45");
    EXPECT_EQ(input("shutdownpowernum").text(), "600");
    EXPECT_EQ(input("batrecdvnum").text(), "410");
    EXPECT_EQ(dropdown("btn0com").value(), 1);
    EXPECT_EQ(dropdown("btn1com").value(), 2);
    EXPECT_EQ(dropdown("fandkcom").value(), 1);
    EXPECT_EQ(dropdown("fancdcom").value(), 5);
    EXPECT_EQ(input("temfanstopnumDK").text(), "50");
    EXPECT_EQ(cs->mode, 1);
    EXPECT_TRUE(cs->setting1go.visible());
    EXPECT_EQ(dropdown("btsbtnlxComboBox").options().at(2), "Short press engraving,long press preview");
    EXPECT_EQ(app->widgets.get<Label>("nametextboxlabel").text(), "Machine name");
}

TEST_F(SettingsPanel, AnImageThatFailsItsChecksumIsRefusedWithAMessageAndNothingIsShown) {
    // A good answer comes first so that the fields hold known values. The panel is then closed,
    // which lets the check below tell whether the refused answer opened it again.
    open();
    cs->nobtn();
    press("settingbtn");
    SettingsRecord other = machineRecord();
    // A different name in the damaged image makes a partial fill visible: "Other" would replace
    // "Q1 bench" if fields were written before the checksum was compared.
    other.name = "Other";
    answerSettings(other, std::nullopt, true);
    EXPECT_FALSE(app->u.csf.visible());
    EXPECT_EQ(status(), "The machine's settings failed their checksum and are not shown; please try again");
    EXPECT_EQ(input("nametextbox").text(), "Q1 bench") << "the fields keep what they showed, never zeros";
    EXPECT_EQ(input("movespeedxnum").text(), "3000");
}

TEST_F(SettingsPanel, AShortImageIsRefusedToo) {
    press("settingbtn");
    std::vector<std::uint8_t> p{o::getsettinguser};
    // Only 100 bytes follow the subcommand, while a full image has 12 bytes of header and 240 of
    // record. The length has a message of its own, distinct from the checksum one.
    p.resize(1 + 100);
    answer(o::getsetting, kAt, p);
    EXPECT_FALSE(app->u.csf.visible());
    EXPECT_EQ(status(), "The machine's settings arrived incomplete and are not shown");
}

TEST_F(SettingsPanel, ATemporarySaveOfAnUnchangedRecordSendsNothing) {
    SettingsRecord r = machineRecord();
    // What the panel builds: the name rule has nothing to change, reserved bytes are 0xFF.
    open(r);
    // The record built from the fields must match the received one byte for byte for this to send
    // nothing. That is why machineRecord keeps its numbers in range and its name in the accepted
    // form.
    press("csframbtn");
    EXPECT_EQ(setsettingsSent(), 0);
    EXPECT_EQ(status(), "Settings have not changed, no need to save");
    EXPECT_FALSE(app->u.csf.visible());
}

TEST_F(SettingsPanel, APermanentSaveSendsWhenTheSdCopyDiffersAndReportsTheAnswer) {
    // The fields are not edited. The reported SD checksum alone differs from that of the record,
    // and that is enough to make the permanent save send.
    open(machineRecord(), 0x12345678);
    press("csfsdbtn");
    ASSERT_EQ(setsettingsSent(), 1);
    const Datagram& d = *lastSent(o::setsetting);
    // 260 bytes are 12 up to the subcommand, 4 for the id, 4 for the checksum and 240 for the
    // record.
    ASSERT_EQ(d.bytes.size(), 260u);
    EXPECT_EQ(d.to, kAt);
    EXPECT_EQ(d.bytes[11], o::setsettingusersd);
    EXPECT_EQ(rd32(&d.bytes[12]), kId);
    // The checksum covers the 240 record bytes only, not the id in front of it.
    EXPECT_EQ(rd32(&d.bytes[16]), crc::getcrc(&d.bytes[20], 240));
    EXPECT_EQ(settingsFromBytes(&d.bytes[20]), machineRecord());
    // The panel closes as soon as the save is sent; the success message waits for the machine's
    // answer, which repeats the subcommand.
    EXPECT_FALSE(app->u.csf.visible());
    answer(o::setsetting, kAt, {o::setsettingusersd});
    EXPECT_EQ(status(), "Permanently save settings");
}

TEST_F(SettingsPanel, EditsAreClampedIntoTheRecordWhileTheFieldsKeepWhatWasTyped) {
    open();
    // The name is rewritten to fit the machine: upper case, the connected model's Q1 in place of
    // q5, and no space. "Q1 bench" passes through unchanged in the other tests.
    input("nametextbox").setValue("q5 engraver");
    input("movespeedxnum").setValue("abc");
    input("cutspeedynum").setValue("25000");
    input("temfanstopnumDK").setValue("46");
    input("safetextbox").setValue("");
    dropdown("btn5com").setValue(3);
    toggle("sta2safec").setValue(true);
    press("csframbtn");
    const Datagram* d = lastSent(o::setsetting);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->bytes[11], o::setsettinguserram);
    const SettingsRecord got = settingsFromBytes(&d->bytes[20]);
    EXPECT_EQ(got.name, "Q1ENGRAVER");
    EXPECT_EQ(input("nametextbox").text(), "Q1ENGRAVER") << "the field shows the renamed name";
    // Text that is no number gives 1300, not the 3000 the record held before.
    EXPECT_EQ(got.movespeedx, 1300);
    EXPECT_EQ(input("movespeedxnum").text(), "abc");
    EXPECT_EQ(got.cutspeedy, 20000) << "model 1's range";
    // 46 was typed and 50 is stored, which is 70 once the offset of 20 is added.
    EXPECT_EQ(got.temfanstopDK, 70);
    // An empty access code is stored as plain 0, without going through the encoding.
    EXPECT_EQ(got.safecodejm, 0);
    // Button 5 sits in the high four bits of the byte it shares with button 4.
    EXPECT_EQ(got.btn45 >> 4, 3);
    EXPECT_EQ(got.needsf & needsfbit::sta2safe, needsfbit::sta2safe);
}

TEST_F(SettingsPanel, AnAccessCodeThatIsNotANumberStopsTheSaveAndKeepsThePanelOpen) {
    open();
    // 70000 does not fit 16 bits. Unlike the number fields above, the access code is not clamped,
    // since a silently changed code would not be the one the user typed.
    input("safetextbox").setValue("70000");
    press("csfsdbtn");
    EXPECT_EQ(setsettingsSent(), 0);
    EXPECT_TRUE(app->u.csf.visible());
    EXPECT_EQ(status(), "The access code must be a number from 0 to 65535");
}

TEST_F(SettingsPanel, ASaveWhileTheLastIsPendingOrWithoutAConnectionIsRefused) {
    // The SD checksum 1 forces the first save to be sent. It is never answered, so it is still
    // pending when the second one is pressed.
    open(machineRecord(), 1);
    press("csfsdbtn");
    ASSERT_EQ(setsettingsSent(), 1);
    // The first save closed the panel. It is shown again so that the check after the next press
    // proves that a refused save closes it as well.
    app->u.csf.setVisible(true);
    press("csfsdbtn");
    EXPECT_EQ(setsettingsSent(), 1);
    EXPECT_EQ(status(), "The previous setting has not been completed, unable to set");
    EXPECT_FALSE(app->u.csf.visible());
    // The first save has still had no answer, but being offline is the reason reported here.
    app->u.setNowonline(false);
    app->u.csf.setVisible(true);
    press("csfsdbtn");
    EXPECT_EQ(status(), "Not connected, unable to save settings");
    EXPECT_FALSE(app->u.csf.visible());
}

TEST_F(SettingsPanel, FactoryResetAsksFirstThenSendsAndReports) {
    open();
    press("restbtn");
    ASSERT_TRUE(app->m.msgbox.visible());
    EXPECT_EQ(app->m.text.text(), "The default settings of the machine will be reset. Do you want to continue");
    // Nothing may leave before the user agrees; okbtn below is what runs the reset.
    EXPECT_EQ(setsettingsSent(), 0);
    app->m.okbtn();
    const Datagram* d = lastSent(o::setsetting);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->bytes.size(), 12u);
    EXPECT_EQ(d->bytes[11], o::setsettingusererase);
    EXPECT_FALSE(app->u.csf.visible());
    answer(o::setsetting, kAt, {o::setsettingusererase});
    EXPECT_EQ(status(), "Factory settings restored successfully");

    app->u.setNowonline(false);
    // Called directly, past the question, because the action checks the connection itself: it may
    // be lost while the message box is open.
    app->confirm.restoreMachineDefaults();
    EXPECT_EQ(status(), "Not connected, cannot restore default settings");
}

TEST_F(SettingsPanel, SpeedPresetsOnlyFillTheFields) {
    open();
    struct Case {
        int lx;
        const char *x, *y, *delay;
    };
    // Preset 4 is the only one with different x and y speeds, which would expose the two fields
    // being swapped.
    for (const Case& c : {Case{1, "1350", "1350", "10"}, Case{2, "2200", "2200", "11"}, Case{3, "3000", "3000", "15"},
                          Case{4, "3500", "4000", "0"}}) {
        press(("fastsetsp" + std::to_string(c.lx) + "btn").c_str());
        EXPECT_EQ(input("movespeedxnum").text(), c.x) << c.lx;
        EXPECT_EQ(input("movespeedynum").text(), c.y) << c.lx;
        EXPECT_EQ(input("xskaidelaynum").text(), c.delay) << c.lx;
        EXPECT_EQ(input("yskaidelaynum").text(), c.delay) << c.lx;
    }
    // There is no preset 5, so the fields keep the 3500 of preset 4.
    cs->fastsetsp(5);
    EXPECT_EQ(input("movespeedxnum").text(), "3500");
    EXPECT_EQ(setsettingsSent(), 0);
}

TEST_F(SettingsPanel, PagesShowOneAtATimeAndConnectingResetsThemToTheFirst) {
    open();
    press("setting3btn");
    EXPECT_TRUE(cs->setting3go.visible());
    EXPECT_FALSE(cs->setting1go.visible());
    // Moved away from 1 so that the last check can tell a reset bar from one that was never
    // touched.
    cs->setting3bar.setValue(0.2);
    press("setting2btn");
    EXPECT_TRUE(cs->setting2go.visible());
    EXPECT_FALSE(cs->setting3go.visible());
    EXPECT_EQ(cs->setting2bar.value(), 1);
    app->u.selectclient(kId);  // a machine connected: the menus start over
    EXPECT_TRUE(cs->setting1go.visible());
    EXPECT_FALSE(cs->setting2go.visible());
    EXPECT_EQ(cs->setting3bar.value(), 1);
}

TEST_F(SettingsPanel, TheDataPageAsksForTheRecordsAndShowsThem) {
    open();
    press("databtn");
    EXPECT_TRUE(cs->datago.visible());
    const Datagram* d = lastSent(o::getsetting);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->bytes[11], o::getsettingfac_data);
    FactoryRecord f;
    f.rid = 0xABC123;
    // The day is packed as year since 2000, month and day in 7, 4 and 5 bits: 0x2E6F >> 9 is 23,
    // (0x2E6F >> 5) & 15 is 3, and 0x2E6F & 31 is 15.
    f.scday = 0x2E6F;
    f.pcb_version = 2;
    DataRecord data;
    // Counted in tenths of a second: 36610 is 3661 seconds, or 1 hour, 1 minute and 1 second.
    data.dlaserontime = 36610;
    const auto img = writeDataImage(kId, f, data);
    std::vector<std::uint8_t> p{o::getsettingfac_data};
    p.insert(p.end(), img.begin(), img.end());
    answer(o::getsetting, kAt, p);
    EXPECT_EQ(app->widgets.get<Label>("idlabel").text(), "id:ABC123  nid:0");
    EXPECT_EQ(app->widgets.get<Label>("scdaylabel").text(), "manufacture date:2023-3-15");
    EXPECT_EQ(app->widgets.get<Label>("laserontimelabel").text(), "laser on hours:1:1:1");
    EXPECT_EQ(app->widgets.get<Label>("versionlabel").text(), "version:S3 H2 IP:192.168.1.32");
    EXPECT_EQ(app->widgets.get<Label>("modellabel").text(), "model:Q1  version:S3 H2 IP:192.168.1.32");

    // A damaged image leaves the page as it was, with a message.
    press("databtn");
    auto bad = img;
    // Flipped after the image was built, so its checksum is that of the undamaged bytes.
    bad[60] ^= 1;
    std::vector<std::uint8_t> q{o::getsettingfac_data};
    q.insert(q.end(), bad.begin(), bad.end());
    answer(o::getsetting, kAt, q);
    EXPECT_EQ(app->widgets.get<Label>("idlabel").text(), "id:ABC123  nid:0");
    EXPECT_EQ(status(), "The machine's records failed their checksum and are not shown; please try again");
}

TEST_F(SettingsPanel, ReadingSettingsWhileTheDataPageIsShownAsksForTheRecordsToo) {
    open();
    press("databtn");
    answer(o::getsetting, kAt, {});  // settle it
    const int before = sentCount(0x80 | o::getsetting);
    press("settingbtn");
    answerSettings(machineRecord());
    // One request comes from the button and the second from the settings answer, which finds the
    // data page showing and asks for its records.
    EXPECT_EQ(sentCount(0x80 | o::getsetting), before + 2);
    EXPECT_EQ(lastSent(o::getsetting)->bytes[11], o::getsettingfac_data);
}

TEST_F(SettingsPanel, TheVoltageCheckAndTheCalibrationReadingsAreShown) {
    open();
    press("checkvbtn");
    const Datagram* d = lastSent(o::fac);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->bytes.size(), 12u);
    EXPECT_EQ(d->bytes[11], o::uc420);
    // The reading is two bytes, low one first. A value of 2 is shown as a word instead of a
    // number.
    answer(o::fac, kAt, {o::uc420, 2, 0});
    EXPECT_EQ(cs->checkvtext.text(), "Charging");
    press("checkvbtn");
    // 0x018F is 399.
    answer(o::fac, kAt, {o::uc420, 0x8F, 0x01});
    EXPECT_EQ(cs->checkvtext.text(), "399");
    press("checkvbtn");
    // With ufacsave in front, the same reading is a calibration value: 0x02E9 is 745. It goes to
    // the data page and into cs->fac, from which datalanguage draws the label again.
    answer(o::fac, kAt, {o::ufacsave, o::uc420, 0xE9, 0x02});
    EXPECT_EQ(app->widgets.get<Label>("advconverlabel").text(), "V calibration:745");
    EXPECT_EQ(cs->fac.advconver, 745) << "kept as read";
    cs->datalanguage();
    EXPECT_EQ(app->widgets.get<Label>("advconverlabel").text(), "V calibration:745") << "drawn again, not the old value";
}

TEST_F(SettingsPanel, ARefusedImageLeavesEveryBufferAsItWasAndTheDataPageKeepsItsModel) {
    open();
    press("databtn");
    const auto good = writeDataImage(kId, FactoryRecord{}, DataRecord{});
    std::vector<std::uint8_t> q{o::getsettingfac_data};
    q.insert(q.end(), good.begin(), good.end());
    answer(o::getsetting, kAt, q);
    // Taken after a settings image and a data image were both accepted, so the buffers hold real
    // contents that a refused image could spoil.
    const auto rbuf = cs->rbuf;
    const auto rbufdata = cs->rbufdata;
    const std::string model = app->widgets.get<Label>("modellabel").text();
    // rfind with position 0 tests for a prefix. The comparison at the end means something only if
    // the label really names Q1 now.
    ASSERT_EQ(model.rfind("model:Q1 ", 0), 0u) << model;

    // A damaged settings image of another model (id byte 3).
    press("settingbtn");
    const SettingsBytes b = settingsToBytes(machineRecord());
    // The id in the header says model 3 and is itself undamaged; only a record byte is flipped.
    // Taking the model from the header before checking the record would therefore show up below.
    auto img = writeSettingsImage(0x03000077, settingsCrc(b), settingsCrc(b), b);
    img[12 + 10] ^= 0x01;
    std::vector<std::uint8_t> p{o::getsettinguser};
    p.insert(p.end(), img.begin(), img.end());
    answer(o::getsetting, kAt, p);
    EXPECT_EQ(cs->rbuf, rbuf);
    // A damaged data image.
    press("databtn");
    auto bad = writeDataImage(0x03000077, FactoryRecord{}, DataRecord{});
    bad[40] ^= 0x01;
    std::vector<std::uint8_t> r{o::getsettingfac_data};
    r.insert(r.end(), bad.begin(), bad.end());
    answer(o::getsetting, kAt, r);
    EXPECT_EQ(cs->rbufdata, rbufdata);

    // The good records are sent once more so that the label is drawn from the model now
    // remembered. Had either refused image left its model 3 behind, the text would differ.
    answer(o::getsetting, kAt, q);
    EXPECT_EQ(app->widgets.get<Label>("modellabel").text(), model) << "the model of the image accepted last";
}

TEST_F(SettingsPanel, DeletingTheOfflineFileAsksTheMachineAndItsAnswerReports) {
    open();
    press("deletelxsdbtn");
    const Datagram* d = lastSent(o::dkconfig);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->bytes[11], o::dk_sddelete);
    // The byte after the subcommand is the result, and 1 goes with the success message.
    answer(o::dkconfig, kAt, {o::dk_sddelete, 1});
    EXPECT_EQ(status(), "Successfully deleted offline engraving file");
}

TEST_F(SettingsPanel, TheBackKeyClosesThePanel) {
    open();
    app->frame({.back = true});
    EXPECT_FALSE(app->u.csf.visible());
    EXPECT_TRUE(app->u.dk.visible()) << "the work screen stays";
}

TEST_F(SettingsPanel, NoSecretReachesTheStatusLine) {
    // The SD checksum 7 makes the permanent save go out, so its messages are among those
    // collected.
    open(machineRecord(), 7);
    std::vector<std::string> lines;
    // Collects every text the status line takes on, not just the last. The steps below cover a
    // save, its answer and a failed checksum.
    app->u.zttext.observe([&] { lines.push_back(app->u.zttext.text()); });
    input("sta2psktextbox").setValue("s3cret-pass");
    press("csfsdbtn");
    answer(o::setsetting, kAt, {o::setsettingusersd});
    press("settingbtn");
    answerSettings(machineRecord(), std::nullopt, true);
    for (const std::string& l : lines)
        for (const char* secret : {"hunter22", "s3cret-pass", "2468"}) EXPECT_EQ(l.find(secret), std::string::npos) << l;
    EXPECT_FALSE(app->widgets.get<Toggle>("showsecretsc").isOn()) << "masked until the user reveals them";
    const auto& secrets = app->widgets.get<ListWidget>("settingsecrets").entries();
    EXPECT_EQ(secrets, (std::vector<std::string>{"sta1psktextbox", "sta2psktextbox", "safetextbox"}));
}

TEST(SettingsPanelWiring, TheComposedAppSetsTheSettingsHooksAndTheRestoreAction) {
    // No machine is connected here: the hooks have to be in place as soon as the app is composed.
    AppHarness h;
    App& app = h.start();
    EXPECT_TRUE(app.u.hooks.settingsReceived);
    EXPECT_TRUE(app.u.hooks.factoryAnswer);
    EXPECT_TRUE(app.u.hooks.resetSettingsMenus);
    EXPECT_TRUE(app.confirm.restoreMachineDefaults);
    EXPECT_TRUE(app.widgets.get<Button>("settingbtn").onPress);
}

TEST(SettingsPanelTryMode, OpensWithoutAMachineShowingTheInitialRecords) {
    AppHarness h;
    App& app = h.start();
    // Set before the press, because it makes the button open the panel at once instead of asking a
    // machine. The labels then show the initial records, with "?" for the model and no IP.
    app.u.isshiyong = true;
    app.widgets.get<Button>("settingbtn").press();
    EXPECT_TRUE(app.u.csf.visible());
    EXPECT_TRUE(app.cs.setting1go.visible());
    EXPECT_EQ(app.widgets.get<Label>("idlabel").text(), "id:1000000  nid:0");
    EXPECT_EQ(app.widgets.get<Label>("modellabel").text(), "model:?  version:S0 H0");
    EXPECT_TRUE(h.fake.vibrator.calls.empty()) << "no vibration in try mode";
}

// The firmware update against a hand-written machine on the fake network:
// the image the user picks, the announcement, the progress panel, the
// machine's outcome, no answer, cancelling and closing the panel.
#include "job_fixture.h"
#include "platform/fakes/fake_media.h"

using namespace orvex;
using namespace orvex::testing;

namespace {

const std::string kLoadFailed = "Failed to load the upgrade file, unable to upgrade";

// Bitwise CRC-32 with the top bit first, starting from all ones and without a final inversion. It
// is written out here so that the announced checksum is compared with a separate calculation and
// not with the app's own.
std::uint32_t mpeg2crc(const std::uint8_t* p, std::size_t n) {
    std::uint32_t r = 0xFFFFFFFF;
    for (std::size_t i = 0; i < n; ++i) {
        r ^= std::uint32_t(p[i]) << 24;
        for (int b = 0; b < 8; ++b) r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
    }
    return r;
}

// Fills the image with a pattern that changes from byte to byte, so that a shifted or shortened
// copy gives another CRC. n must be at least 1, because the first byte is overwritten: 0xE9 is
// accepted, other values serve the refusal test.
Bytes firmware(std::size_t n, std::uint8_t first = 0xE9) {
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i) b[i] = std::uint8_t(i * 13 + 1);
    b[0] = first;
    return b;
}

// Plays the machine's side of an update. A test normally goes through acceptOffer(), then sends
// chunk requests or an outcome with machineAsks(), and reads the panel through the small getters
// at the end.
class Firmware : public LinkTest {
protected:
    static constexpr Endpoint kMachine{0xC0A80177, 3333};
    static constexpr std::uint32_t kId = q1id(0x77);
    FakeMedia media;
    Desc old;

    void SetUp() override {
        // Set before the app starts, so that a machine that is found stays unconnected until
        // accept() selects it. The test of automatic connection switches this to 0.
        h.fake.prefs.setInt("autoconnect", 2);
        Services s = h.fake.services();
        // The fake has to be in place before the App is built from these services.
        s.media = &media;
        h.app = std::make_unique<App>(s);
        h.app->start();
        app = h.app.get();
        // Must fit the image: the same kind of file is refused for a machine with board 2.
        old.pcbversion = 1;
        old.version = 2;  // older than a Q1 expects
        // The smallest size that is accepted, as 100000 is refused. It is also not a multiple of
        // 4, so the padding is exercised.
        media.files["fw.bin"] = firmware(100001);
    }
    // The machine is found and the user is offered the update and accepts it.
    void accept(const Desc& d) {
        findreply(kId, kMachine, d);
        app->u.selectclient(kId);
        ASSERT_TRUE(app->m.isopen);
        ASSERT_EQ(app->m.text.text(), "Machine firmware needs to be updated");
        // Drops what was sent so far, so that sent() and back() later see the update's own
        // traffic.
        h.fake.net.sent.clear();
        app->m.ok.press();
    }
    // ... and picks this file (nothing: cancels the picker).
    void acceptOffer(std::optional<std::string> file = "fw.bin", const Desc* d = nullptr) {
        accept(d ? *d : old);
        // One open pick is expected each time, also when a test calls this in a loop, so answering
        // must take the pick off the list.
        ASSERT_EQ(media.picks.size(), 1u) << "the file picker is open";
        EXPECT_FALSE(media.picks.front().gallery);
        EXPECT_EQ(media.picks.front().mime, "application/octet-stream");
        media.answer(std::move(file));
    }
    // Matches orders and not answers: intota goes out as 0x92, while the echo of an outcome is
    // 0xD2 and is left out.
    std::vector<Bytes> sent(std::uint8_t code) const {
        std::vector<Bytes> out;
        for (const auto& d : h.fake.net.sent)
            if (d.bytes[0] == (0x80 | code)) out.push_back(d.bytes);
        return out;
    }
    // Without a number the next one from seq is used, which makes the request new. Passing the
    // same number twice makes a repeat. 0 means "not given" and so cannot be sent as a number. The
    // result is the last datagram sent, which is taken to be the answer.
    Bytes machineAsks(std::uint8_t code, Bytes payload, std::uint32_t netcount = 0) {
        deliver(kMachine, frame(0x80 | code, kId, netcount ? netcount : seq++, std::move(payload)));
        return h.fake.net.sent.back().bytes;
    }
    // Asks as the machine does, with the total length first and then the wanted offset, three
    // bytes each. An image has to be loaded, since the length is read from it.
    Bytes chunk(std::uint32_t offset) {
        Bytes p(6);
        wr24(&p[0], std::uint32_t(app->f.image.allsmalllength4k));
        wr24(&p[3], offset);
        return machineAsks(o::lxdown, p);
    }
    std::string panelText() { return label("progresstext").text(); }
    std::string percent() { return label("progressbfbtext").text(); }
    double bar() { return image("progressbfbimg").fill(); }
    bool panel() const { return app->u.progressf.visible(); }
};

TEST_F(Firmware, AcceptingTheOfferAnnouncesThePickedImage) {
    acceptOffer();
    const auto s = sent(o::intota);
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(h.fake.net.sent.back().to, kMachine);
    // 11 header bytes, 1 for start, 3 for the length and 4 for the CRC.
    ASSERT_EQ(s[0].size(), 19u);
    EXPECT_EQ(s[0][11], 1);
    EXPECT_EQ(rd24(&s[0][12]), 100004u) << "padded to a multiple of 4";
    Bytes padded = firmware(100001);
    // The three added bytes are 0xFF, and the CRC covers them too. Padding with another value or
    // leaving it out of the sum would give a checksum that does not match the announced length.
    padded.resize(100004, 0xFF);
    EXPECT_EQ(rd32(&s[0][15]), mpeg2crc(padded.data(), padded.size()));

    EXPECT_EQ(app->u.otaing, 1);
    EXPECT_TRUE(panel());
    EXPECT_EQ(panelText(), "Upgrading firmware");
    EXPECT_EQ(percent(), "0%");
    EXPECT_EQ(bar(), 0);
    EXPECT_FALSE(app->u.progressok.visible());
    EXPECT_TRUE(app->u.progressno.visible());
    EXPECT_FALSE(app->widgets.get<Panel>("progressbletextoj").visible());
    // While an update runs, adding machines automatically is off and the screen is kept awake.
    EXPECT_FALSE(app->u.autoadd);
    EXPECT_FALSE(h.fake.screen.sleepAllowed);
}

TEST_F(Firmware, AnImageThatCannotBeUsedIsRefusedWithTheLoadFailure) {
    struct Case {
        const char* what;
        std::optional<Bytes> file;
        Desc machine;
    };
    Desc otherBoard = old;
    otherBoard.pcbversion = 2;
    // Each case breaks one condition. 100000 is the last size that is too small, one byte below
    // the fixture's image.
    const Case cases[] = {
        {"the file cannot be read", std::nullopt, old},
        {"too small", firmware(100000), old},
        {"wrong first byte", firmware(120000, 0x7F), old},
        {"another board", firmware(120000), otherBoard},
    };
    for (const Case& c : cases) {
        media.files.clear();
        if (c.file) media.files["fw.bin"] = *c.file;
        acceptOffer("fw.bin", &c.machine);
        EXPECT_TRUE(app->m.isopen) << c.what;
        EXPECT_EQ(app->m.text.text(), kLoadFailed) << c.what;
        EXPECT_FALSE(app->m.no.visible());
        EXPECT_TRUE(sent(o::intota).empty()) << c.what;
        EXPECT_EQ(app->u.otaing, 0);
        EXPECT_FALSE(panel());
        // Closes the message, so that the next round's accept() finds the offer on the screen and
        // not this failure.
        app->m.ok.press();
    }
    app->u.language = 1;
    // Called directly without a file, which takes the same failure path as an unreadable one, here
    // with the Chinese text.
    app->u.intota(std::nullopt, "");
    EXPECT_EQ(app->m.text.text(), "升级文件加载失败，无法升级");
}

TEST_F(Firmware, PickingNothingChangesNothing) {
    acceptOffer(std::nullopt);
    EXPECT_FALSE(app->m.isopen);
    EXPECT_FALSE(panel());
    EXPECT_TRUE(sent(o::intota).empty());
}

TEST_F(Firmware, FileAccessIsAskedForFirstAndARefusalIsALoadFailure) {
    media.permissions[MediaRight::ReadFiles] = MediaPermission::MustAsk;
    acceptOffer();
    EXPECT_EQ(media.requested, std::vector<MediaRight>{MediaRight::ReadFiles});
    EXPECT_EQ(sent(o::intota).size(), 1u);
    // Ends the first update so that the offer can be made again.
    app->u.endota(false);
    media.permissions[MediaRight::ReadFiles] = MediaPermission::MustAsk;
    // From here on the request for the right is turned down. The failure is shown at once and the
    // picker never opens.
    media.grantOnRequest = false;
    accept(old);
    EXPECT_TRUE(media.picks.empty()) << "no picker without the right";
    EXPECT_EQ(app->m.text.text(), kLoadFailed);
}

TEST_F(Firmware, ThePanelFollowsTheChunksButNeverReachesHundredOnItsOwn) {
    acceptOffer();
    const int total = app->f.image.allsmalllength4k;
    // Job data uses the same lxdown request, so this marker shows that firmware chunks move the
    // panel and leave the job's label alone.
    label("nowbfblabel").setText("job progress");
    struct Case {
        std::uint32_t offset;
        const char* text;
        double fraction;
    };
    // The total is 100004. Offset 51200 is 51.198%, shown as 51.20%. The last offset, 100000, is
    // 99.996% and would round to 100.00%, so it is held at 99.95%: the full mark is kept for the
    // machine's report of success.
    const Case cases[] = {
        {0, "0.00%", 0},
        {51200, "51.20%", 51200.0 / total},
        {std::uint32_t(total - 1024 + 4), "98.98%", double(total - 1020) / total},
        {std::uint32_t(total - 4), "99.95%", 0.9995},
    };
    for (const Case& c : cases) {
        const Bytes a = chunk(c.offset);
        EXPECT_EQ(a[0], 0xCC);
        // The answer goes out on delivery, while the panel is redrawn on the next tick.
        app->tick();
        EXPECT_EQ(percent(), c.text) << c.offset;
        EXPECT_DOUBLE_EQ(bar(), c.fraction) << c.offset;
    }
    EXPECT_EQ(label("nowbfblabel").text(), "job progress") << "the job's label stays out of it";
}

TEST_F(Firmware, SuccessIsShownOnceAndKeptToTheEnd) {
    acceptOffer();
    // A fixed number, so that the same request can be delivered again below.
    const Bytes a = machineAsks(o::intota, {1}, 4242);
    ASSERT_EQ(a.size(), 12u);
    EXPECT_EQ(a[0], 0xD2);
    EXPECT_EQ(a[11], 1);
    EXPECT_EQ(panelText(), "The upgrade is successful, the system is restarting");
    EXPECT_EQ(percent(), "100%");
    EXPECT_EQ(bar(), 1);
    // otaing is 1 while the update runs, 2 after a failure, 3 after success and 0 when there is
    // none.
    EXPECT_EQ(app->u.otaing, 3);
    EXPECT_TRUE(app->u.progressok.visible());
    EXPECT_FALSE(app->u.progressno.visible());
    EXPECT_EQ(h.fake.sound.played, std::vector<std::string>{"complete"});

    const Bytes again = machineAsks(o::intota, {1}, 4242);
    EXPECT_EQ(again, a) << "a repeat is answered the same";
    EXPECT_EQ(h.fake.sound.played.size(), 1u) << "but not acted on";

    chunk(0);  // a late request of the machine's
    app->tick();
    // Without the success state the request for offset 0 would set the panel back to 0.00%.
    EXPECT_EQ(percent(), "100%");
}

TEST_F(Firmware, ARejectedImageSaysSo) {
    acceptOffer();
    // An outcome other than 1 is a failure. The byte is echoed as it came, so the machine gets its
    // own 7 back.
    const Bytes a = machineAsks(o::intota, {7});
    EXPECT_EQ(a[11], 7);
    EXPECT_EQ(panelText(), "File calibration error, upgrade failed");
    EXPECT_EQ(app->u.otaing, 2);
    EXPECT_TRUE(app->u.progressok.visible());
    EXPECT_FALSE(app->u.progressno.visible());
    EXPECT_TRUE(h.fake.sound.played.empty());
    app->u.language = 1;
    // This has a new number and is therefore not a repeat. A success after a reported failure
    // still changes the text.
    machineAsks(o::intota, {1});
    EXPECT_EQ(panelText(), "升级成功,系统正在重启");
}

TEST_F(Firmware, AnOutcomeWithoutAnUpdateIsOnlyAnswered) {
    label("progresstext").setText("idle");
    const Bytes a = machineAsks(o::intota, {1});
    EXPECT_EQ(a[0], 0xD2);
    EXPECT_EQ(a[11], 1);
    EXPECT_EQ(panelText(), "idle");
    EXPECT_EQ(app->u.otaing, 0);
    EXPECT_TRUE(h.fake.sound.played.empty());
}

TEST_F(Firmware, NoAnswerToTheStartIsReportedAndTheLinkStaysOnline) {
    Desc current = old;
    // Version 3 is recent enough to connect without an offer, so the update is started directly on
    // a machine that is online.
    current.version = 3;
    connectTo(kId, kMachine, current);
    app->u.intota(firmware(100001), "fw.bin");
    ASSERT_EQ(sent(o::intota).size(), 1u);
    h.periods(70);
    EXPECT_EQ(panelText(), "Initialization upgrade not responding,unable to upgrade");
    EXPECT_TRUE(app->u.progressok.visible());
    EXPECT_FALSE(app->u.progressno.visible());
    // An update order that runs out of resends must not count as a lost connection.
    EXPECT_TRUE(app->u.nowonline);
    EXPECT_GE(sent(o::intota).size(), 10u) << "resent on the schedule before giving up";
}

TEST_F(Firmware, CancellingTellsTheMachineAndKeepsServingItsChunks) {
    acceptOffer();
    // Removes the start order, which has the same code as the cancel, so that one match means one
    // cancel.
    h.fake.net.sent.clear();
    app->frame({.back = true});  // the back key presses the panel's only button
    const auto s = sent(o::intota);
    ASSERT_EQ(s.size(), 1u);
    // The cancel is the start order's code with 0 in byte 11, and it ends there, without length or
    // CRC.
    EXPECT_EQ(s[0].size(), 12u);
    EXPECT_EQ(s[0][11], 0);
    EXPECT_EQ(h.fake.net.sent.back().to, kMachine);
    EXPECT_FALSE(panel());
    EXPECT_EQ(app->u.otaing, 0);
    EXPECT_TRUE(h.fake.screen.sleepAllowed);
    // The machine may still be asking when the cancel reaches it, so the image stays loaded. The
    // answer has 16 bytes ahead of the 1024 bytes of data.
    const Bytes a = chunk(1024);
    EXPECT_EQ(a[0], 0xCC);
    EXPECT_EQ(a.size(), 16u + 1024);
}

TEST_F(Firmware, ClosingAfterSuccessFindsMachinesAfreshButAfterFailureKeepsThem) {
    struct Case {
        std::uint8_t outcome;
        bool listCleared;
    };
    // Success comes first and empties the list. The next acceptOffer() works all the same, because
    // it lets the machine be found again.
    for (const Case c : {Case{1, true}, Case{0, false}}) {
        acceptOffer();
        machineAsks(o::intota, {c.outcome});
        ASSERT_FALSE(app->u.listclient.empty());
        h.fake.net.sent.clear();
        app->u.progressok.press();
        EXPECT_FALSE(panel());
        EXPECT_EQ(app->u.otaing, 0);
        EXPECT_EQ(app->u.listclient.empty(), c.listCleared) << int(c.outcome);
        EXPECT_TRUE(sent(o::intota).empty()) << "closing sends no cancel";
    }
}

}  // namespace

namespace {

TEST_F(Firmware, AnAutomaticConnectionCannotChangeTheTargetWhileTheFileIsPicked) {
    // The machine connected last is another one, which turns up meanwhile.
    app->u.autoconnect.setValueWithoutNotify(0);
    app->u.lastid = std::int32_t(q1id(0x78));
    accept(old);
    ASSERT_EQ(media.picks.size(), 1u);
    Desc current = old;
    current.version = 3;
    const Endpoint other{0xC0A80178, 3333};
    // This is the remembered machine with recent firmware, just what would normally be connected.
    // The offer is still waiting for its file, so nowclient stays null and the selection stays on
    // the first machine; otherwise the image would go to the wrong one.
    findreply(q1id(0x78), other, current);
    EXPECT_EQ(app->u.nowclient, nullptr);
    EXPECT_EQ(app->u.selectedclient->id, kId);
    media.answer("fw.bin");
    const auto s = sent(o::intota);
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(h.fake.net.sent.back().to, kMachine);
}

TEST_F(Firmware, ASearchDuringTheUpdateDoesNotAbandonItsStart) {
    acceptOffer();
    ASSERT_EQ(app->u.otaing, 1);
    app->u.finderr = 5;  // the next search cycle would rebuild the list
    // The machine never answers. The search falls due in this time as well, but the start order
    // must stay open long enough for its failure to be reported, or the panel would wait without
    // end.
    app->advance(3000);
    EXPECT_EQ(panelText(), "Initialization upgrade not responding,unable to upgrade");
    EXPECT_TRUE(app->u.progressok.visible());
}

TEST_F(Firmware, AStartThatCannotBeSentIsReportedAtOnce) {
    accept(old);
    // Eight unanswered orders, with codes that differ from each other and from intota, fill the
    // list of open orders, so the start cannot be queued.
    for (std::uint8_t code = 20; code < 28; ++code) {
        app->u.udpsbuf[0] = code;
        app->u.udpslen = 11;
        ASSERT_TRUE(app->u.replysend(kMachine));
    }
    media.answer("fw.bin");
    EXPECT_TRUE(sent(o::intota).empty());
    // No time has passed here, unlike the test without an answer: the refused send itself has to
    // bring up the message and the button that closes the panel.
    EXPECT_EQ(panelText(), "Initialization upgrade not responding,unable to upgrade");
    EXPECT_TRUE(app->u.progressok.visible());
    EXPECT_FALSE(app->u.progressno.visible());
}

}  // namespace

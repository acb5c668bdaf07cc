/*
 * Checks what the app does with datagrams from a machine, both answers to its own orders and
 * requests the machine makes. The fixture connects one machine before each test, and a test then
 * feeds in a datagram through answered() or request(). Results are read back from the status text,
 * labels, icons, hooks and the fake network's list of sent datagrams. Answers must follow an order
 * that is still open, while requests carry a running number by which a repeat is recognised. The
 * later tests cover events the machine reports about itself and the notice shown when nothing can
 * be sent.
 */
#include "link_fixture.h"

using namespace orvex;
using namespace orvex::testing;

namespace {

const Endpoint kM1{0xC0A80120, 3333};

// Connects as machine 3 at kM1, so a datagram with another id, such as q1id(9), counts as coming
// from a different machine even when it is sent from the same endpoint.
class Dispatch : public LinkTest {
protected:
    void SetUp() override {
        startApp();
        connectTo(q1id(3), kM1);
    }
    // Sends a request of this code with any payload, and answers it.
    void answered(std::uint8_t code, std::vector<std::uint8_t> payload) {
        // The order has to be registered through replysend() first, so that the answer finds an
        // open order with its code. 11 bytes is a bare header without payload. The ASSERT leaves
        // this helper alone; the calling test runs on, and its own expectations then fail.
        app->u.udpsbuf[0] = code;
        app->u.udpslen = 11;
        ASSERT_TRUE(app->u.replysend(kM1));
        answer(code, kM1, std::move(payload));
    }
    // Takes a fresh number from seq on each call, so two calls never look like a repeat. Tests of
    // repeats build the frame themselves with a fixed number.
    void request(std::uint8_t code, std::vector<std::uint8_t> payload, std::uint32_t id = q1id(3)) {
        deliver(kM1, frame(0x80 | code, id, seq++, std::move(payload)));
    }
    // Returns the newest datagram of whatever kind, so read it straight after the delivery it
    // belongs to. At least one datagram must have been sent, since back() on an empty list is
    // undefined.
    const Datagram& lastAnswer() const { return h.fake.net.sent.back(); }
};

TEST_F(Dispatch, AnswerTextsByCodeAndSubCode) {
    struct Case {
        std::uint8_t code;
        std::vector<std::uint8_t> payload;
        const char* text;
        // True when the text goes on a new line below the one already shown, false when it
        // replaces it.
        bool appended;
    };
    // The byte that selects the text differs by code. For mcontrol and dkconfig the first byte is
    // the sub-code and the second its result: {98, 3} is sub-code 98, result 3. For intlxdk it is
    // the other way round: the second byte picks memory (0), cache (1), SD download (2), SD
    // engraving (3) or SD preview (4), and the first is the state. For setsetting, 7 has no text
    // of its own and gets the general "Set successfully".
    const Case cases[] = {
        {o::mcontrol, {98, 3}, "Battery disconnected", false},
        {o::mcontrol, {98, 1}, "Battery connected", false},
        {o::mcontrol, {98, 0}, "The battery is currently being used, and the battery cannot be disconnected ", false},
        {o::mcontrol, {70, 1}, "Fan on", false},
        {o::mcontrol, {70, 0}, "Fan off", false},
        {o::start, {1, 0, 0, 0, 0, 0}, "Start", false},
        {o::pause, {3, 0, 0, 0, 0, 0}, "Pause", false},
        {o::stop, {0, 0, 0, 0, 0, 0}, "Stop", false},
        {o::intzxdk, {2}, "Start online engraving", false},
        {o::intzxdk, {0}, "Failed to initialize online engraving", true},
        {o::intlxdk, {1, 0}, "The same file is already in the memory, skip downloading and start offline engraving", true},
        {o::intlxdk, {5, 0}, "Start downloading files to memory", true},
        {o::intlxdk, {1, 1}, "The same file is already in the cache, skip downloading and start offline engraving", true},
        {o::intlxdk, {5, 1}, "Start downloading files to cache", true},
        {o::intlxdk, {5, 2}, "Start downloading files to SD", true},
        {o::intlxdk, {0, 2}, "The same file already exists in the SD, this download has been skipped", true},
        {o::intlxdk, {1, 3}, "Start engraving SD", true},
        {o::intlxdk, {0, 3}, "SD has no files", false},
        {o::intlxdk, {0, 4}, "Stop previewing SD", false},
        {o::intlxdk, {6, 4}, "Start to preview SD", false},
        {o::preview, {0}, "Stop preview", false},
        {o::preview, {6}, "Start to preview", false},
        {o::dkconfig, {99, 2}, "The file is in use and cannot be deleted", false},
        {o::dkconfig, {99, 1}, "Successfully deleted offline engraving file", false},
        {o::dkconfig, {99, 0}, "No files in SD card, no need to delete", false},
        {o::dkconfig, {11, 2}, "Engraving parameters have not changed, no need to download", true},
        {o::dkconfig, {11, 1}, "Engraving parameters downloaded successfully", true},
        {o::dkconfig, {11, 0}, "No files in SD card, no need to download engraving parameters", true},
        {o::setsetting, {1}, "Temporarily save settings", false},
        {o::setsetting, {0}, "Permanently save settings", false},
        {o::setsetting, {99}, "Factory settings restored successfully", false},
        {o::setsetting, {7}, "Set successfully", false},
    };
    for (const auto& c : cases) {
        // Seeds a known line, so that appending and replacing give different results: "before\nFan
        // on" against "Fan on".
        app->u.setzttext("before", false, 60);
        answered(c.code, c.payload);
        EXPECT_EQ(status(), c.appended ? std::string("before\n") + c.text : std::string(c.text))
            << int(c.code) << "/" << int(c.payload[0]);
    }
}

// A known code with a value outside its table must leave the status line untouched. For example,
// SD engraving is named for states 0 and 1, so {6, 3} says nothing, and target 9 of {1, 9} does
// not exist in the table above.
TEST_F(Dispatch, StatesNotNamedGiveNoText) {
    struct Case {
        std::uint8_t code;
        std::vector<std::uint8_t> payload;
    };
    const Case cases[] = {{o::intzxdk, {5}},    {o::intlxdk, {3, 0}}, {o::intlxdk, {6, 3}}, {o::intlxdk, {1, 4}},
                          {o::intlxdk, {1, 9}}, {o::preview, {2}},    {o::mcontrol, {98, 7}}, {o::mcontrol, {102, 1}},
                          {o::dkconfig, {99, 5}}};
    for (const auto& c : cases) {
        app->u.setzttext("before", false, 60);
        answered(c.code, c.payload);
        EXPECT_EQ(status(), "before") << int(c.code) << "/" << int(c.payload[0]);
    }
}

TEST_F(Dispatch, StartPauseStopUpdateStateProgressAndClock) {
    // Layout of the six bytes: state at 0, progress in two bytes at 1, elapsed time in three bytes
    // at 3.
    std::vector<std::uint8_t> p{3, 0, 0, 0, 0, 0};
    // Progress counts hundredths of a percent, so 2550 reads 25.5%.
    wr16(&p[1], 2550);
    // Time counts tenths of a second. 36000 of them make an hour, so two hours and 5 tenths read
    // 2:0:0.5.
    wr24(&p[3], 36000 * 2 + 5);
    answered(o::pause, p);
    EXPECT_EQ(app->u.nowclient->zt, 3);
    EXPECT_EQ(image("nowztpic").source(), "ztzxpausesprite");
    EXPECT_EQ(label("nowbfblabel").text(), "25.5%");
    EXPECT_EQ(label("nowtimelabel").text(), "2:0:0.5");
}

TEST_F(Dispatch, JobStartResetsProgressAndClockWhileTheMachineWorks) {
    // Leftovers of an earlier job, 40% and 70 seconds, which the start of a new download has to
    // wipe.
    app->u.ibfb = 4000;
    app->u.dktime = 700;
    answered(o::intlxdk, {5, 0});
    EXPECT_EQ(label("nowbfblabel").text(), "0%");
    EXPECT_EQ(label("nowtimelabel").text(), "0:0:0.0");
    // The clock then runs on by itself between reports, a tenth of a second per tick, so three
    // ticks show 0.3.
    for (int i = 0; i < 3; ++i) app->tick();
    EXPECT_EQ(label("nowtimelabel").text(), "0:0:0.3");
}

TEST_F(Dispatch, PreviewNotesTheNonBoxModeAndAppendsAfterAnUpdate) {
    // Mode 3 is not a box, which adds the second line to the preview text.
    app->u.hooks.previewMode = [] { return 3; };
    answered(o::preview, {6});
    EXPECT_EQ(status(), "Start to preview\nNote that the preview position is not a box");
    // With the size-change text showing, the preview answer is added below it in a shorter form
    // and without the note about the box.
    app->u.setzttext("Size changes, update preview position", false, 60);
    answered(o::preview, {6});
    EXPECT_EQ(status(), "Size changes, update preview position\nStart preview");
    // The answer to an SD preview clears this flag, and its text replaces the two lines left by
    // the step before.
    app->u.ismepreview = true;
    answered(o::intlxdk, {6, 4});
    EXPECT_FALSE(app->u.ismepreview);
    EXPECT_EQ(status(), "Start to preview SD\nNote that the preview position is not a box");
}

TEST_F(Dispatch, BatteryAnswerChangesThePowerIcon) {
    answered(o::mcontrol, {98, 3});
    EXPECT_EQ(app->u.nowclient->power, 3);
    EXPECT_EQ(image("nowdianyapic").source(), "usbconnectsprite");
}

TEST_F(Dispatch, AnswersForJobControlAndSettingsReachTheirOwners) {
    std::vector<int> play;
    std::vector<std::pair<int, std::size_t>> settings;
    std::size_t factoryLen = 0;
    app->u.hooks.playAnswer = [&](std::uint8_t s) { play.push_back(s); };
    // The hook gets the sub byte apart from the data, so n leaves it out: 1 + 252 payload bytes
    // arrive as sub 0 and 252 bytes.
    app->u.hooks.settingsReceived = [&](std::uint8_t sub, const std::uint8_t*, std::size_t n) {
        settings.push_back({sub, n});
    };
    app->u.hooks.factoryAnswer = [&](const std::uint8_t*, std::size_t len) { factoryLen = len; };
    answered(o::report_zt, {4});
    EXPECT_EQ(play, std::vector<int>{4});
    EXPECT_EQ(image("nowztpic").source(), "ztlxpausesprite");
    std::vector<std::uint8_t> user(1 + 252, 0x11);
    user[0] = 0;
    answered(o::getsetting, user);
    std::vector<std::uint8_t> shortData(1 + 40, 0x22);
    shortData[0] = 1;
    answered(o::getsetting, shortData);  // a short image is handed on as far as it goes
    EXPECT_EQ(settings, (std::vector<std::pair<int, std::size_t>>{{0, 252}, {1, 40}}));
    answered(o::fac, {4, 1, 2});
    // Unlike the settings hook, this one is given the length of the whole datagram: 11 header
    // bytes plus 3 of payload.
    EXPECT_EQ(factoryLen, 14u);
}

TEST_F(Dispatch, MachineAsksToPlayOnlyForTheConnectedMachineAndOnce) {
    std::vector<int> asked;
    app->u.hooks.machineAsksToPlay = [&](std::uint8_t code) { asked.push_back(code); };
    request(o::intzxdk, {});
    request(o::intlxdk, {});
    request(o::preview, {});
    // Same endpoint but another id: the request is acknowledged and not passed to the hook.
    request(o::intzxdk, {}, q1id(9));
    // Four requests have moved seq on by four, so seq - 4 is the number of the first one. 0x89 is
    // that request's type byte, 0x80 with code 9.
    deliver(kM1, frame(0x89, q1id(3), seq - 4, {}));  // a repeat of the first
    EXPECT_EQ(asked, (std::vector<int>{o::intzxdk, o::intlxdk, o::preview}));
    // All five deliveries are acknowledged, including the one from the other machine and the
    // repeat. A machine that missed an acknowledgement can therefore ask again without starting
    // the job twice.
    EXPECT_EQ(sentCount(0xC0), 5);
}

// With no transfer to serve, a request for data gets a bare 0xC8, which is the stop code 8 with
// the answer bits 0xC0, in place of data.
TEST_F(Dispatch, DataRequestsWithoutAJobAreAnsweredWithStop) {
    request(o::zxdown, {1, 0, 0, 0, 0});
    EXPECT_EQ(lastAnswer().bytes[0], 0xC8);
    EXPECT_EQ(lastAnswer().bytes.size(), 11u);
    request(o::lxdown, {0, 4, 0, 0, 0, 0});
    EXPECT_EQ(lastAnswer().bytes[0], 0xC8);
}

TEST_F(Dispatch, DataRequestsGoToTheTransferEvenWhenRepeated) {
    int calls = 0;
    // The hook writes its code and payload into the answer buffer and returns the total length.
    // The rest of the header is filled in by the dispatcher, as the last expectation shows.
    app->u.hooks.jobData = [&](std::uint8_t code, const std::uint8_t*, std::size_t, std::uint8_t* answer) {
        ++calls;
        answer[0] = code;
        answer[11] = 0xAB;
        return std::uint16_t(12);
    };
    // Built once so that both deliveries carry number 900. Data requests are exempt from the
    // repeat check, because a repeat means the data was lost and has to be sent again.
    const auto d = frame(0x8C, q1id(3), 900, {0, 4, 0, 0, 0, 0});
    deliver(kM1, d);
    deliver(kM1, d);
    EXPECT_EQ(calls, 2);
    // Code 12 became 0xCC by adding 0xC0. Then follow the id 0x01000003, the request's number 900
    // (0x0384) and the length 12, each with the low byte first, and at offset 11 the hook's own
    // byte.
    EXPECT_EQ(lastAnswer().bytes, (std::vector<std::uint8_t>{0xCC, 0x03, 0, 0, 0x01, 0x84, 0x03, 0, 0, 12, 0, 0xAB}));
}

TEST_F(Dispatch, FirmwareOutcomeIsEchoedAndHandedOnOnce) {
    std::vector<int> outcomes;
    app->u.hooks.firmwareOutcome = [&](std::uint8_t b) { outcomes.push_back(b); };
    // An outcome is handed on when its sender matches this endpoint, which is why it is set by
    // hand here.
    app->u.otaip = kM1;
    const auto d = frame(0x92, q1id(3), 901, {1});
    deliver(kM1, d);
    // The repeat is answered again but not handed on, the opposite of the data requests above.
    deliver(kM1, d);
    EXPECT_EQ(outcomes, std::vector<int>{1});
    EXPECT_EQ(lastAnswer().bytes.size(), 12u);
    EXPECT_EQ(lastAnswer().bytes[0], 0xD2);
    EXPECT_EQ(lastAnswer().bytes[11], 1);
}

TEST_F(Dispatch, AFirmwareOutcomeFromAnyoneButTheUpdatedMachineIsOnlyAnswered) {
    std::vector<int> outcomes;
    app->u.hooks.firmwareOutcome = [&](std::uint8_t b) { outcomes.push_back(b); };
    app->u.otaip = kM1;
    // Differs from the updated machine by address and by id. It still gets its echo, so that it
    // can stop asking, but the running update must not take its word.
    const Endpoint stranger{kM1.addr + 1, kM1.port};
    deliver(stranger, frame(0x92, q1id(9), 902, {1}));
    EXPECT_TRUE(outcomes.empty());
    EXPECT_EQ(lastAnswer().to, stranger);
    EXPECT_EQ(lastAnswer().bytes[0], 0xD2);
}

TEST_F(Dispatch, UnknownRequestIsAcknowledgedBare) {
    request(17, {1, 2, 3});
    // 0xC0 carries no code in its low bits, so an unknown request is confirmed as received and
    // nothing more.
    EXPECT_EQ(lastAnswer().bytes[0], 0xC0);
    EXPECT_EQ(lastAnswer().bytes.size(), 11u);
    EXPECT_EQ(lastAnswer().to, kM1);
}

// The orders are open and the answers match them, but the handlers need nowclient. They must
// return before touching text or counters when it is null.
TEST_F(Dispatch, AnswersNeedingAMachineDoNothingWithoutOne) {
    app->u.nowclient = nullptr;
    app->u.setzttext("before", false, 60);
    answered(o::start, {1, 0, 0, 0, 0, 0});
    answered(o::mcontrol, {98, 3});
    answered(o::report, std::vector<std::uint8_t>(16, 0));
    EXPECT_EQ(status(), "before");
    EXPECT_EQ(app->u.statusReports, 0);
}

// --- machine events

TEST_F(Dispatch, ShutdownOrRestartTakesTheLinkOffline) {
    struct Case {
        // Named by its offset in the datagram: 11 header bytes, then 1, 's' and this value at 13.
        std::uint8_t b13;
        const char* text;
    };
    for (const Case c : {Case{2, "The machine is turned off"}, Case{1, "The machine is restarting"}}) {
        // The previous round left the link offline and the counters at zero, so this state is set
        // up again for each value.
        app->u.setNowonline(true);
        app->u.nowclient->online = 2;
        app->f.resendcount = 5;
        app->f.failcount = 1;
        // Leaves an order open, so that the pending count of 0 below proves the list was emptied.
        ASSERT_TRUE(app->u.sendorder(o::report));
        request(o::fac, {1, 's', c.b13});
        EXPECT_EQ(status(), c.text);
        EXPECT_EQ(app->u.zttexttime, 100);
        EXPECT_FALSE(app->u.nowonline);
        EXPECT_EQ(app->u.replylist.pendingCount(), 0);
        EXPECT_EQ(app->f.resendtext.text(), "0");
        EXPECT_EQ(app->f.failtext.text(), "0");
        // 255 marks a machine that has said it is going away. tsdisconnect() then states the
        // shutdown as a fact, where a link that was merely lost gets "maybe" in the last test.
        EXPECT_EQ(app->u.nowclient->online, 255);
        // The widget name holds the id in decimal: q1id(3) is 0x01000003, which is 16777219.
        EXPECT_EQ(image("client.16777219.bg").tint(), udp::colorlx);
    }
    app->u.tsdisconnect();
    EXPECT_EQ(status(), "the machine has been shut down");
}

TEST_F(Dispatch, ShutdownEventWithAnotherValueDoesNothing) {
    request(o::fac, {1, 's', 3});
    EXPECT_TRUE(app->u.nowonline);
}

TEST_F(Dispatch, MachineEventTexts) {
    struct Case {
        std::vector<std::uint8_t> payload;
        const char* text;  // "" = nothing shown
        int time;
    };
    // The first two payload bytes select the event. For 'h' the value 15 is shown as 30%, and 0 is
    // silent. For 'e' two groups of five codes follow, and the text appears when the first code of
    // either group is not 0: 3 with 0 and 0 with 8 are shown, 0 with 0 is not, whatever the other
    // codes hold. Events cut short before their data must be ignored, except for 't', which needs
    // none.
    const Case cases[] = {
        {{1, 'h', 15},
         "The current data transmission speed is less than the engraving speed.It is recommended to use offline "
         "engraving\nSlow down:30%",
         60},
        {{1, 'h', 0}, "", 0},
        {{6, 't', 0},
         "Due to unexpected power failure and other reasons, it will take a long time to calibrate the center origin "
         "this time",
         60},
        {{6, 't'},  // the notice carries no data byte
         "Due to unexpected power failure and other reasons, it will take a long time to calibrate the center origin "
         "this time",
         60},
        {{1, 'h'}, "", 0},
        {{1, 's'}, "", 0},
        {{6, 'e', 3, 4, 5, 6, 7, 0, 9, 10, 11, 12}, "error *\nerror code:3-4-5-6-7 0-9-10-11-12", 300},
        {{6, 'e', 0, 4, 5, 6, 7, 8, 9, 10, 11, 12}, "error *\nerror code:0-4-5-6-7 8-9-10-11-12", 300},
        {{6, 'e', 0, 4, 5, 6, 7, 0, 9, 10, 11, 12}, "", 0},
        {{6, 'e', 3, 4}, "", 0},  // too short to carry the codes
    };
    for (const auto& c : cases) {
        app->u.setzttext("before", false, 60);
        // Read before request() moves seq on. The error text shows the low byte of this number in
        // place of the star.
        const std::uint32_t n = seq;
        request(o::fac, c.payload);
        std::string want = *c.text ? c.text : "before";
        if (auto star = want.find('*'); star != std::string::npos) want.replace(star, 1, std::to_string(n & 0xFF));
        EXPECT_EQ(status(), want) << int(c.payload[1]);
        if (c.time) {
            EXPECT_EQ(app->u.zttexttime, c.time);
        }
    }
}

TEST_F(Dispatch, EventsFromAnotherMachineAreIgnored) {
    // The value 2 would take the link offline if it came from the connected machine, so nowonline
    // shows that the id was compared.
    request(o::fac, {1, 's', 2}, q1id(8));
    EXPECT_TRUE(app->u.nowonline);
}

// The three cases are checked from the outside in: online keeps the text from connecting, offline
// gives the guess, and isshiyong overrides the guess although the link is still offline.
TEST_F(Dispatch, NotConnectedNoticeNamesWhyNothingWasSent) {
    app->u.tsdisconnect();
    EXPECT_EQ(status(), "Connected");  // online: nothing said
    app->u.setNowonline(false);
    app->u.tsdisconnect();
    EXPECT_EQ(status(), "Disconnected, maybe the machine has been shut down");
    app->u.isshiyong = true;
    app->u.tsdisconnect();
    EXPECT_EQ(status(), "try mode, not connected");
}

}  // namespace

// The frame, the reliable send and the dispatcher, with frames handed to the
// link as the central would deliver them, on a link connected to the
// simulated engraver.
#include "ble_fixture.h"
#include "protocol/bytes.h"

using namespace orvex;
using namespace orvex::testing;

namespace {

using Bytes = std::vector<std::uint8_t>;

class BleDispatch : public BleTest {
protected:
    void SetUp() override {
        startBoth();
        bleOnline();
        // Quiet machine: only the frames of the test arrive.
        bleMachine->statusEveryMs = 0;
        // Gives reports and answers already under way time to finish after the periodic reports
        // are switched off; otherwise they could shift the write and report counts the tests
        // compare.
        go(600);
    }
    // A status report with the given state byte and progress fields.
    Bytes report(std::uint16_t netcount, std::uint8_t state, bool down = false, std::uint16_t sytime = 100,
                 std::uint16_t speed = 7) {
        // Offsets here are in the payload and lie four lower than in the finished 20-byte frame.
        // The speed is split: its low eight bits go to p[15] and the next four to the low half of
        // p[12], so 7 gives p[15] = 7 and p[12] = 0. Values above 4095 lose their top bits.
        Bytes p(16, 0);
        p[0] = state;
        p[4] = 90;
        wr16(&p[5], std::uint16_t((25 + 20) * 10));
        p[7] = 50;
        p[9] = down ? 0x80 : 0;
        wr16(&p[13], sytime);
        p[15] = std::uint8_t(speed & 0xFF);
        p[12] = std::uint8_t((speed >> 8) & 0x0F);
        return bleFrame(0x80 | o::report, netcount, p);
    }
    std::size_t writes() const { return central.written.size(); }
    // Frames written with this sequence number.
    int writesOf(std::uint16_t netcount) const {
        // The sequence number sits in bytes 1 and 2, low byte first. Resends keep their number and
        // answers carry that of the request, so this counts copies of one frame as well as
        // repeated answers.
        int n = 0;
        for (const auto& w : central.written) n += w.size() >= 4 && (w[1] | (w[2] << 8)) == netcount;
        return n;
    }
};

TEST_F(BleDispatch, ShortOrMislabelledFramesAreIgnored) {
    const std::size_t before = writes();
    const int reports = b().statusReports;
    Bytes good = report(500, 2);
    Bytes shortFrame(good.begin(), good.begin() + 3);
    Bytes wrongLength = good;
    // The good frame is 20 bytes long and this copy claims 21. The three bad frames break one rule
    // apiece: the four-byte header, the length byte and bit 7 of the code.
    wrongLength[3] = std::uint8_t(good.size() + 1);
    Bytes noBit7 = good;
    noBit7[0] &= 0x7F;
    for (const Bytes& f : {shortFrame, wrongLength, noBit7}) b().re(f);
    EXPECT_EQ(writes(), before) << "nothing is answered";
    EXPECT_EQ(b().statusReports, reports);
}

TEST_F(BleDispatch, ARepeatIsAnsweredButActedOnOnceUntilTwelveNewerRequests) {
    const int reports = b().statusReports;
    b().re(report(700, 1));
    b().re(report(700, 1));
    EXPECT_EQ(b().statusReports, reports + 1);
    EXPECT_EQ(writesOf(700), 2) << "both copies are answered";
    EXPECT_EQ(lastWritten()[0], 0xC3);
    EXPECT_EQ(lastWritten().size(), 4u);
    for (std::uint16_t n = 701; n <= 712; ++n) b().re(report(n, 1));
    b().re(report(700, 1));
    // The 14 are one for the first 700, twelve for 701 to 712 and one for the last 700. The second
    // copy of 700 added nothing, because its number was still remembered.
    EXPECT_EQ(b().statusReports, reports + 14) << "after 12 newer requests the number is new again";
}

TEST_F(BleDispatch, TheRingHoldsTwelveRequestsAndIsClearedOnSubscription) {
    const int reports = b().statusReports;
    b().re(report(900, 1));
    for (std::uint16_t n = 901; n <= 911; ++n) b().re(report(n, 1));
    ASSERT_EQ(b().statusReports, reports + 12);
    b().re(report(900, 1));
    EXPECT_EQ(b().statusReports, reports + 12) << "eleven newer requests: still a repeat";
    EXPECT_EQ(writesOf(900), 2) << "the repeat is answered";
    b().re(report(912, 1));
    b().re(report(900, 1));
    EXPECT_EQ(b().statusReports, reports + 14) << "twelve newer requests: acted on again";

    b().re(report(950, 1));
    const int before = b().statusReports;
    b().re(report(950, 1));
    ASSERT_EQ(b().statusReports, before) << "a repeat";
    bleMachine->restart(now);
    ASSERT_TRUE(until([&] { return !b().connected; }, 3000));
    bleOnline();
    bleMachine->statusEveryMs = 0;
    go(300);
    const int again = b().statusReports;
    b().re(report(950, 1));
    EXPECT_EQ(b().statusReports, again + 1) << "a new subscription starts with an empty ring";
}

TEST_F(BleDispatch, EveryPackedFieldOfTheStatusReportKeepsItsHighBits) {
    // Values chosen so every field needs its top bits.
    const std::uint16_t batv = 0x5A3, dianya = 0x6B7, wendu = 0x81C2, sytime = 0xF234;
    const std::uint32_t progress = 0x5ABC, dktime = 0xABCDE, speed = 0x9F3;
    Bytes p(16, 0);
    p[0] = 0x94;
    p[1] = std::uint8_t(2 | ((batv >> 8) << 2) | ((dianya >> 8) << 5));
    p[2] = std::uint8_t(dianya & 0xFF);
    p[3] = std::uint8_t(batv & 0xFF);
    p[4] = 0xCD;
    wr16(&p[5], wendu);
    p[7] = 0xB4;
    p[8] = std::uint8_t(progress & 0xFF);
    p[9] = std::uint8_t(0x80 | (progress >> 8));
    wr16(&p[10], std::uint16_t(dktime & 0xFFFF));
    p[12] = std::uint8_t(((dktime >> 16) << 4) | (speed >> 8));
    wr16(&p[13], sytime);
    p[15] = std::uint8_t(speed & 0xFF);
    b().re(bleFrame(0x80 | o::report, 990, p));
    const btclient& c = *b().nowclient;
    EXPECT_EQ(c.zt, 0x94);
    EXPECT_EQ(c.power, 2);
    EXPECT_EQ(c.batv, 0x5A3);
    EXPECT_EQ(c.dianya, 0x6B7);
    EXPECT_EQ(c.dianliang, 0xCD);
    EXPECT_EQ(c.wendu, 0x81C2);
    EXPECT_EQ(c.xinhao, 0xB4);
    const udp& u = app->u;
    EXPECT_EQ(u.ibfb, 0x5ABC);
    EXPECT_EQ(u.isdownsp, 1);
    EXPECT_EQ(u.dktime, 0xABCDE);
    EXPECT_EQ(u.sytime, 0xF234);
    EXPECT_EQ(u.speeddownordk, 0x9F3);
}

TEST_F(BleDispatch, TheStatusReportSetsTheWholeStateByteAndTheLinksSpeedTexts) {
    b().re(report(800, 0x15));
    EXPECT_EQ(b().nowclient->zt, 0x15);
    struct Case {
        bool down;
        std::uint16_t sytime;
        const char* text;
    };
    std::uint16_t n = 801;
    // The time is in seconds and shown without leading zeros: 3725 is 1 hour, 2 minutes and 5
    // seconds, hence 1:2:5. 65535, the largest value the field holds, gives the >18hour text
    // instead. The down flag selects B/S or KB/S rather than P/S.
    for (const Case c : {Case{true, 3725, "Speed:7B/S  1:2:5"}, Case{true, 65535, "Speed:70KB/S  >18hour"},
                         Case{false, 61, "Speed:7P/S  0:1:1"}, Case{false, 65535, "Speed:7P/S  >18hour"}}) {
        b().re(report(n++, 1, c.down, c.sytime));
        EXPECT_EQ(text("speedtext"), c.text);
    }
    EXPECT_EQ(b().nowclient->xinhao, 50);
    EXPECT_EQ(app->widgets.get<Image>("nowxinhaopic").source(), "xinhao5sprite");
}

TEST_F(BleDispatch, AnAnswerWithSequenceNumberZeroOrToNothingPendingIsDropped) {
    // Code bits 0xC0 mark an answer, which has to match a pending request by its number. Zero
    // matches none, and 12345 was never sent, so neither frame may change the status text.
    const Bytes start = bleFrame(0xC0 | o::start, 0, {2, 0, 0, 0, 0, 0});
    b().re(start);
    EXPECT_FALSE(statusSays("Start"));
    b().re(bleFrame(0xC0 | o::start, 12345, {2, 0, 0, 0, 0, 0}));
    EXPECT_FALSE(statusSays("Start"));
}

TEST_F(BleDispatch, ARequestIsSentSixTimesHalfASecondApartThenGivenUp) {
    bleMachine->failures().silent = true;
    const int resends = app->f.resendcount;
    ASSERT_TRUE(app->u.sendorder(o::start));
    const std::uint16_t n = std::uint16_t(lastWritten()[1] | (lastWritten()[2] << 8));
    EXPECT_EQ(lastWritten().size(), 4u) << "a bare command is the 4-byte header";
    // Sends fall at 0, 500, 1000, 1500 and 2000 ms, so five are out by 2400. The sixth follows at
    // 2500 and the request is given up at about 3000, inside the next 700 ms. The first send is no
    // resend, hence resendcount grows by five.
    go(2400);
    EXPECT_EQ(writesOf(n), 5);
    go(700);
    EXPECT_EQ(writesOf(n), 6);
    EXPECT_EQ(app->f.resendcount, resends + 5);
    EXPECT_TRUE(statusSays("Failed to send data"));
    EXPECT_EQ(b().nowclient->online, 0);
    EXPECT_EQ(app->f.failcount, 1);
    EXPECT_EQ(b().replylist.pendingCount(), 0);
}

TEST_F(BleDispatch, AGiveUpAfterTheShutdownEventSaysSoAndLeavesTheEntryAlone) {
    bleMachine->failures().silent = true;
    b().re(bleFrame(0x80 | o::fac, 900, {1, 's', 2}));
    EXPECT_EQ(b().nowclient->online, 255);
    EXPECT_TRUE(statusSays("The machine is turned off"));
    // sendRequest refuses to work while this flag is false, so without setting it there would be
    // no pending request to give up. The 3200 ms below cover all six sends and the final wait.
    b().connected = true;  // the link itself is still up
    ASSERT_TRUE(b().sendRequest(o::start, nullptr, 0));
    go(3200);
    EXPECT_TRUE(statusSays("Shut down, Failed to send data"));
    EXPECT_EQ(b().nowclient->online, 255);
}

TEST_F(BleDispatch, AllSixSlotsTakenRefuseTheSeventhRequest) {
    bleMachine->failures().silent = true;
    // No time passes between these calls and the machine stays silent, so no slot is freed by an
    // answer or a timeout before the seventh request.
    for (int i = 0; i < 6; ++i) ASSERT_TRUE(b().sendRequest(o::fac, nullptr, 0)) << i;
    const std::size_t before = writes();
    EXPECT_FALSE(b().sendRequest(o::fac, nullptr, 0));
    EXPECT_EQ(writes(), before);
    EXPECT_TRUE(statusSays("The network is busy and the sending failed"));
}

TEST_F(BleDispatch, NothingIsSentOrKeptWhileNotConnected) {
    app->u.backfind();
    go(300);
    ASSERT_FALSE(b().connected);
    const std::size_t before = writes();
    EXPECT_FALSE(b().sendRequest(o::start, nullptr, 0));
    // A refused request must leave no pending entry, or it would be resent later once the link is
    // back.
    EXPECT_EQ(b().replylist.pendingCount(), 0);
    EXPECT_EQ(writes(), before);
}

TEST_F(BleDispatch, PointPacketsHold34PointsAndTheLastOneTheRest) {
    PointList& l = app->f.list;
    l.clear();
    for (int i = 0; i < 70; ++i) l.push(i, 1000 + i, std::uint8_t(4 + i % 60));
    auto ask = [&](std::uint16_t n, std::uint32_t total, std::uint16_t index) {
        Bytes p(5);
        wr24(p.data(), total);
        wr16(p.data() + 3, index);
        b().re(bleFrame(0x80 | o::zxdown, n, p));
        return lastWritten();
    };
    // 70 points make packets of 34, 34 and 2, so index 2 holds points 68 and 69. The size is 7 + 5
    // * 2 = 17: the header, a two-byte index and a count, then all x values, all y values and one
    // strength byte per point. That puts x at 7, y at 11 and the strengths at 15.
    Bytes a = ask(1000, 70, 2);
    ASSERT_EQ(a.size(), 17u);
    EXPECT_EQ(a[0], 0xCA);
    EXPECT_EQ(a[6], 2);
    EXPECT_EQ(rd16(&a[7]), 68u);
    EXPECT_EQ(rd16(&a[9]), 69u);
    EXPECT_EQ(rd16(&a[11]), 1068u);
    EXPECT_EQ(a[15], l.lists[68]);
    a = ask(1001, 70, 9);
    EXPECT_EQ(a.size(), 17u) << "an index beyond the end gets the last packet";
    // The answer repeats the index that was asked for, 9, although the points come from packet 2.
    EXPECT_EQ(rd16(&a[4]), 9u);
    a = ask(1002, 70, 0);
    EXPECT_EQ(a.size(), 7u + 5 * 34);
    a = ask(1003, 71, 0);
    EXPECT_EQ(a, bleFrame(0xC8, 1003)) << "another job stops the machine";
}

TEST_F(BleDispatch, ImageChunksHold128BytesAndNothingPastTheEnd) {
    JobImage& im = app->f.image;
    im.allsmalllength4k = 1000;
    im.allsmallbuf.assign(1000, 0);
    for (int i = 0; i < 1000; ++i) im.allsmallbuf[std::size_t(i)] = std::uint8_t(i * 7);
    auto ask = [&](std::uint16_t n, std::uint32_t total, std::uint32_t offset) {
        Bytes p(6);
        wr24(p.data(), total);
        wr24(p.data() + 3, offset);
        b().re(bleFrame(0x80 | o::lxdown, n, p));
        return lastWritten();
    };
    Bytes a = ask(1100, 1000, 0);
    ASSERT_EQ(a.size(), 9u + 128);
    EXPECT_EQ(a[0], 0xCC);
    EXPECT_EQ(rd16(&a[7]), 128u);
    // 100 of the 1000 bytes remain after offset 900, so the chunk is cut short. In front of the
    // data stand nine bytes: the header, a three-byte offset and a two-byte length. An offset at
    // the very end, or a total that differs from the job's, gets the bare 0xC8 frame instead.
    a = ask(1101, 1000, 900);
    ASSERT_EQ(a.size(), 9u + 100);
    EXPECT_EQ(rd24(&a[4]), 900u);
    EXPECT_EQ(a[9], std::uint8_t(900 * 7));
    EXPECT_EQ(im.smalldownindex, 900);
    EXPECT_EQ(ask(1102, 1000, 1000), bleFrame(0xC8, 1102));
    EXPECT_EQ(ask(1103, 999, 0), bleFrame(0xC8, 1103));
}

TEST_F(BleDispatch, TheOfflineAnswerReadsTheOutcomeBeforeTheState) {
    ASSERT_TRUE(b().sendRequest(o::intlxdk, nullptr, 0));
    const std::uint16_t n = std::uint16_t(lastWritten()[1] | (lastWritten()[2] << 8));
    // The outcome is 1 and the state 5. Reading them in the wrong order would leave 1 in zt.
    b().re(bleFrame(0xC0 | o::intlxdk, n, {1, 5}));
    EXPECT_EQ(b().nowclient->zt, 5);
    EXPECT_TRUE(statusSays("Start downloading files to cache"));
}

TEST_F(BleDispatch, TheStateChangeUsesThisLinksOwnPunctuation) {
    app->u.language = 1;
    b().re(bleFrame(0x80 | o::report_zt, 1200, {1, 0, 0, 0, 0, 0, 0}));
    // The whole label is compared, so a different comma in the text fails the test.
    EXPECT_EQ(app->u.zttext.text(), "文件已下载到内存，开始雕刻");
}

TEST_F(BleDispatch, AFinishedJobLeavesItsNoticeAsOverWifi) {
    ASSERT_FALSE(app->widgets.get<Panel>("jobnotice").visible());
    b().re(bleFrame(0x80 | o::report_zt, 1201, {0, 5, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(statusSays("Online engraving has been completed"));
    EXPECT_TRUE(app->widgets.get<Panel>("jobnotice").visible()) << "stays until the user closes it";
    EXPECT_EQ(app->widgets.get<Label>("jobnoticetext").text(), "Online engraving has been completed");
}

}  // namespace

namespace {

TEST_F(BleDispatch, TheLiveParameterUpdateGoesAsThirteenBytes) {
    // The machine has to be in state 1 first. Setting needdkconfigtime sends nothing by itself;
    // the frame goes out as time passes, with nine payload bytes after the header, the first being
    // the sub-command.
    b().re(report(1300, 1));
    ASSERT_EQ(b().nowclient->zt, 1);
    app->u.needdkconfigtime = 1;
    go(100);
    const Bytes w = lastWritten();
    ASSERT_EQ(w.size(), 13u);
    EXPECT_EQ(w[0], 0x80 | o::dkconfig);
    EXPECT_EQ(w[4], o::dk_liveparams);
    EXPECT_TRUE(statusSays("Engraving parameters have changed and are being updated"));
}

TEST_F(BleDispatch, ASlowDownloadIsPointedOutAndRepeated) {
    // State 5 with the down flag and 600 seconds left counts as a slow download. The two waits
    // bracket the notice: absent after 3900 ms, present by 5900 ms.
    b().re(report(1400, 5, true, 600));
    go(3900);
    EXPECT_FALSE(statusSays("Bluetooth transmission speed is slow"));
    go(2000);
    EXPECT_TRUE(statusSays("Bluetooth transmission speed is slow, it takes a long time to download"));
}

TEST_F(BleDispatch, TheLastCharacteristicReportedCarriesThePackets) {
    // Each pair holds the service first and the characteristic second; the link must take both
    // from the last pair.
    EXPECT_EQ(b().CUUID, bleMachine->characteristics().back().second);
    EXPECT_EQ(b().SUUID, bleMachine->characteristics().back().first);
}

}  // namespace

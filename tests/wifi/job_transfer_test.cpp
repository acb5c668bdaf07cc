// The machine pulling its job over the fake network: point packets, image
// chunks, the stop answer for a job the application does not hold, the
// download progress and the parameter update while a job runs.
#include "job_fixture.h"

using namespace orvex;
using namespace orvex::testing;

namespace {

// Plays a machine that pulls its job: it asks for point packets or image chunks, and the answers
// are checked byte by byte against the point list or image the test put into app->f. A request
// that does not fit the held job gets a bare stop. The derived LiveParams covers the other
// direction, where a changed field starts a countdown in ticks and one parameter update is sent
// when it runs out. The data is filled in directly, without a play.
class Transfer : public JobTest {
protected:
    // n points whose coordinates and types name their index.
    void points(std::size_t n) {
        PointList& l = app->f.list;
        l.clear();
        for (std::size_t i = 0; i < n; ++i) l.push(std::int32_t(i * 3), std::int32_t(i * 5 + 1), std::uint8_t(i % 61 + 4));
        // Rounded up to packets of 200: 401 points give 3.
        app->f.packetcount = int((n + 199) / 200);
    }
    void image(int n) {
        JobImage& im = app->f.image;
        im.allsmallbuf.resize(std::size_t(n));
        // The pattern changes from byte to byte, so a chunk taken from a neighbouring offset would
        // not compare equal.
        for (int i = 0; i < n; ++i) im.allsmallbuf[std::size_t(i)] = std::uint8_t(i * 7 + 3);
        im.allsmalllength4k = n;
    }
    Bytes zxdown(std::uint32_t count, std::uint16_t packet, std::uint32_t netcount = 0) {
        Bytes p(5);
        wr24(&p[0], count);
        wr16(&p[3], packet);
        return machineAsks(o::zxdown, p, netcount);
    }
    Bytes lxdown(std::uint32_t total, std::uint32_t offset, std::uint32_t netcount = 0) {
        Bytes p(6);
        wr24(&p[0], total);
        wr24(&p[3], offset);
        return machineAsks(o::lxdown, p, netcount);
    }
    static void expectStop(const Bytes& a, const char* what) {
        EXPECT_EQ(a.size(), 11u) << what;
        if (!a.empty()) {
            EXPECT_EQ(a[0], 0xC8) << what;
        }
    }
    // The points a packet answer carries: (x, y, type) each.
    static std::vector<std::tuple<int, int, int>> carried(const Bytes& a) {
        // Byte 13 holds the number of points n. The x values follow from 14, the y values from 14
        // + 2n and the types from 14 + 4n, so the whole answer is 14 + 5n bytes long.
        const std::size_t n = a[13];
        std::vector<std::tuple<int, int, int>> out;
        for (std::size_t i = 0; i < n; ++i)
            out.emplace_back(rd16(&a[14 + 2 * i]), rd16(&a[14 + 2 * n + 2 * i]), a[14 + 4 * n + i]);
        return out;
    }
    std::tuple<int, int, int> expected(std::size_t i) const {
        const PointList& l = app->f.list;
        return {l.listx[i] & 0xFFFF, l.listy[i] & 0xFFFF, l.lists[i]};
    }
};

TEST_F(Transfer, PointPacketsHoldTwoHundredPointsAndTheLastOneTheRest) {
    points(401);
    struct Case {
        std::uint16_t asked;
        std::size_t first, n;
    };
    // Packet 2 is the last, with point 400 alone. Packet 7 lies beyond it and is given the last
    // packet's data, while the index in the answer stays 7.
    for (const Case c : {Case{0, 0, 200}, Case{1, 200, 200}, Case{2, 400, 1}, Case{7, 400, 1}}) {
        const Bytes a = zxdown(401, c.asked);
        ASSERT_EQ(a.size(), 14 + 5 * c.n) << "packet " << c.asked;
        EXPECT_EQ(a[0], 0xCA);
        EXPECT_EQ(rd16(&a[11]), c.asked) << "the index goes back as asked";
        const auto got = carried(a);
        ASSERT_EQ(got.size(), c.n);
        for (std::size_t i = 0; i < c.n; ++i) EXPECT_EQ(got[i], expected(c.first + i)) << c.asked << "/" << i;
    }
    // 14 + 5 * 200, the size of a full packet.
    EXPECT_EQ(zxdown(401, 0).size(), 1014u);
}

TEST_F(Transfer, CoordinatesTravelAsTheirLowSixteenBits) {
    PointList& l = app->f.list;
    // 70000 leaves as 4464 and -1 as 65535; the machine sees only the low 16 bits.
    l.push(70000, -1, 65);
    l.push(65535, 0, 4);
    const auto got = carried(zxdown(2, 0));
    EXPECT_EQ(got[0], std::make_tuple(70000 & 0xFFFF, 0xFFFF, 65));
    EXPECT_EQ(got[1], std::make_tuple(65535, 0, 4));
}

TEST_F(Transfer, ARequestForAnotherJobIsAnsweredWithStop) {
    points(401);
    // The count serves as the job's identity: 400 against 401 held is enough to refuse.
    expectStop(zxdown(400, 0), "point count one short");
    app->f.list.clear();
    // The count matches the empty list, and the request is refused all the same because there is
    // nothing to send.
    expectStop(zxdown(0, 0), "no points at all");
    expectStop(machineAsks(o::zxdown, {0x91, 1, 0}), "a request too short for its fields");
}

TEST_F(Transfer, ImageChunksAreOneKilobyteAndTheLastOneShorter) {
    image(2500);
    struct Case {
        std::uint32_t offset;
        std::size_t c;
    };
    // 2500 bytes are two chunks of 1024 and a rest of 452. Offset 2499 shows that a request need
    // not start on a chunk boundary.
    for (const Case k : {Case{0, 1024}, Case{1024, 1024}, Case{2048, 452}, Case{2499, 1}}) {
        const Bytes a = lxdown(2500, k.offset);
        ASSERT_EQ(a.size(), 16 + k.c) << k.offset;
        EXPECT_EQ(a[0], 0xCC);
        EXPECT_EQ(rd24(&a[11]), k.offset);
        EXPECT_EQ(rd16(&a[14]), k.c);
        const auto& buf = app->f.image.allsmallbuf;
        EXPECT_TRUE(std::equal(a.begin() + 16, a.end(), buf.begin() + k.offset)) << k.offset;
        EXPECT_EQ(app->f.image.smalldownindex, int(k.offset));
    }
    expectStop(lxdown(2500, 2500), "offset at the end");
    expectStop(lxdown(2500, 9000), "offset beyond the end");
    expectStop(lxdown(2504, 0), "another length");
    // The total is the right one, 0x09C4 being 2500, but the offset is a byte short, so the length
    // of the request alone is the reason for the stop.
    expectStop(machineAsks(o::lxdown, {0xC4, 9, 0, 0, 0}), "a request too short for its fields");
    app->f.image = JobImage{};
    expectStop(lxdown(0, 0), "no image");
}

TEST_F(Transfer, RepeatedRequestsGetTheirDataAgain) {
    points(250);
    image(3000);
    // Both requests carry the same number. A lost answer makes the machine ask again, so a repeat
    // must bring the data and not a mere acknowledgement. Packet 1 of 250 points holds the
    // remaining 50.
    const Bytes p1 = zxdown(250, 1, 777);
    const Bytes p2 = zxdown(250, 1, 777);
    EXPECT_EQ(p1.size(), 14u + 5 * 50);
    EXPECT_EQ(p1, p2);
    const Bytes c1 = lxdown(3000, 2048, 778);
    const Bytes c2 = lxdown(3000, 2048, 778);
    EXPECT_EQ(c1.size(), 16u + 952);
    EXPECT_EQ(c1, c2);
}

TEST_F(Transfer, WaitingRequestsAreAnsweredByOneDrainWithoutTheTimers) {
    image(5000);
    const std::uint16_t port = app->u.socket()->localEndpoint().port;
    for (std::uint32_t off : {0u, 1024u, 2048u}) {
        Bytes p(6);
        wr24(&p[0], 5000);
        wr24(&p[3], off);
        // Put straight into the network so that the requests wait in the socket; nothing answers
        // them until drain is called.
        h.fake.net.deliver({kMachine, {0x7F000001, port}, frame(0x8C, kId, seq++, p)});
    }
    h.fake.net.sent.clear();
    // One call has to empty the socket, and the answers must leave in the order of the requests.
    app->u.drain();
    ASSERT_EQ(h.fake.net.sent.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(h.fake.net.sent[i].bytes[0], 0xCC);
        EXPECT_EQ(rd24(&h.fake.net.sent[i].bytes[11]), 1024 * i);
        EXPECT_EQ(h.fake.net.sent[i].to, kMachine);
    }
}

TEST_F(Transfer, DownloadProgressShowsOnTheNextTickWhileTheMachineDownloads) {
    image(2500);
    Label& progress = label("nowbfblabel");
    machine().zt = zt::ztlxdowning;
    progress.setText("start");
    lxdown(2500, 1024);
    EXPECT_EQ(progress.text(), "start") << "the tick shows it, not the answer";
    app->tick();
    // Offset 1024 of 2500 bytes is 40.96 %.
    EXPECT_EQ(progress.text(), "40.96%");
    EXPECT_FALSE(app->u.needquickdowmbfb);

    // This offset would show 81.92%, so an unchanged label proves that the tick held it back.
    lxdown(2500, 2048);
    machine().zt = zt::ztlxdking;  // engraving already: its reports take over
    app->tick();
    EXPECT_EQ(progress.text(), "40.96%");

    machine().zt = zt::ztlxdowning;
    lxdown(2500, 2048);
    app->u.setNowonline(false);
    app->tick();
    EXPECT_EQ(progress.text(), "40.96%") << "nothing while offline";

    app->u.setNowonline(true);
    // Offset 0 is a valid position and must show as 0.00% instead of being taken for no progress.
    lxdown(2500, 0);
    app->tick();
    EXPECT_EQ(progress.text(), "0.00%");
    lxdown(2500, 2500);  // refused: no progress to show
    progress.setText("kept");
    app->tick();
    EXPECT_EQ(progress.text(), "kept");
}

class LiveParams : public Transfer {
protected:
    void SetUp() override {
        Transfer::SetUp();
        app->f.dktimenum.setValueWithoutNotify("10");
        app->f.cuttimenum.setValueWithoutNotify("10");
        app->f.dklaserAnum.setValueWithoutNotify("100");
        app->f.cutlaserAnum.setValueWithoutNotify("100");
        // A running offline job, one of the states in which changed parameters are sent.
        machine().zt = zt::ztlxdking;
    }
};

TEST_F(LiveParams, ABurstOfChangesSendsOneUpdateSixTicksAfterTheLast) {
    Input& power = app->f.dklaserAnum;
    power.setValue("90");
    app->tick();
    power.setValue("80");
    app->tick();
    power.setValue("70");
    // Each change starts the count afresh, so the ticks after 90 and 80 do not count. Five ticks
    // after 70 are silent and the sixth sends.
    for (int t = 1; t <= 5; ++t) {
        app->tick();
        EXPECT_TRUE(sent(o::dkconfig).empty()) << "tick " << t << " after the last change";
    }
    app->tick();
    const auto s = sent(o::dkconfig);
    ASSERT_EQ(s.size(), 1u);
    // 11 header bytes, a kind byte, four bytes for power and pwm, and two 16-bit times.
    ASSERT_EQ(s[0].size(), 20u);
    EXPECT_EQ(s[0][11], 9);
    EXPECT_EQ(s[0][12], 70) << "picture power";
    EXPECT_EQ(s[0][13], app->f.dkpwm);
    EXPECT_EQ(s[0][14], 100) << "G-code power";
    EXPECT_EQ(s[0][15], app->f.cutpwm);
    EXPECT_EQ(rd16(&s[0][16]), 640) << "10 ms in 1/64 ms";
    EXPECT_EQ(rd16(&s[0][18]), 640);
    EXPECT_EQ(status(), "Engraving parameters have changed and are being updated");
    // The countdown has run out and does not start again without a further change.
    ticks(20);
    EXPECT_EQ(sent(o::dkconfig).size(), 1u);
}

TEST_F(LiveParams, TheSimpleModeSliderSendsAfterFiveTicks) {
    app->f.easystartcheckbox.setValueWithoutNotify(true);
    app->f.edktimeslider.setRange(3, 100);
    app->f.edktimeslider.setValue(20);
    // One tick short of the slider's shorter wait of five; the typed fields wait six.
    ticks(4);
    EXPECT_TRUE(sent(o::dkconfig).empty());
    app->tick();
    const auto s = sent(o::dkconfig);
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(rd16(&s[0][16]), 20 * 64);
}

TEST_F(LiveParams, OnlyARunningOrPausedJobIsUpdated) {
    struct Case {
        std::uint8_t state;
        bool sends;
    };
    for (const Case c : {Case{0, false}, Case{1, true}, Case{2, true}, Case{3, true}, Case{4, true}, Case{5, false},
                         Case{6, false}}) {
        // An update left pending or listed from the previous state would spoil this state's count.
        app->u.clearreply();
        h.fake.net.sent.clear();
        machine().zt = c.state;
        // Alternating 65 and 55 makes every case a real change from the value before it.
        app->f.dklaserAnum.setValue(c.state % 2 ? "55" : "65");
        ticks(6);
        EXPECT_EQ(sent(o::dkconfig).size(), c.sends ? 1u : 0u) << "state " << int(c.state);
    }
}

TEST_F(LiveParams, AnEmptyFieldBeingEditedSendsNothing) {
    app->f.dklaserAnum.setValue("");
    // Longer than the six-tick wait, so an update that was merely delayed would show up.
    ticks(10);
    EXPECT_TRUE(sent(o::dkconfig).empty());
}

TEST_F(LiveParams, LeavingTheWorkScreenCancelsAPendingUpdate) {
    app->f.dklaserAnum.setValue("60");
    ticks(3);
    app->u.backfind();
    // Back online on purpose: the silence must come from the cancelled countdown and not from a
    // missing connection.
    app->u.setNowonline(true);
    ticks(10);
    EXPECT_TRUE(sent(o::dkconfig).empty());
}

TEST_F(LiveParams, ANewerUpdateReplacesAnOlderOneStillBeingResent) {
    app->f.dklaserAnum.setValue("60");
    ticks(6);
    app->f.dklaserAnum.setValue("50");
    ticks(6);
    const auto s = sent(o::dkconfig);
    ASSERT_EQ(s.size(), 2u);
    // Two updates were sent, but only the second may still be repeated, otherwise the old power of
    // 60 could arrive after 50.
    EXPECT_EQ(pending(o::dkconfig), 1) << "the older values are never resent";
    // The parameters-only download is another request and stays.
    app->u.udpsbuf[0] = o::dkconfig;
    // Same code as an update but another kind in byte 11. The replacing has to look at this byte
    // too, or it would drop the download.
    app->u.udpsbuf[11] = o::dk_sdparams;
    app->u.udpslen = 20;
    ASSERT_TRUE(app->u.replysend(kMachine));
    app->f.dklaserAnum.setValue("40");
    ticks(6);
    // The planted download and the newest update; the update with 50 has gone.
    EXPECT_EQ(pending(o::dkconfig), 2);
}

}  // namespace

// Online jobs: the header, the point packets pulled while the head engraves,
// the pace and the window of those pulls, and how a job ends.
#include "app_side.h"

using namespace orvex;
using namespace orvex::sim;
using namespace orvex::sim::testing;

namespace {

class OnlineJob : public JobOnFakeNet {
protected:
    Received startJob(const PointList& pts, const Values& v = {}) {
        side->points = pts;
        return ask(o::intzxdk, onlineHeader(pts.size(), v));
    }
};

TEST_F(OnlineJob, CompletesAndEngravesExactlyThePointsSent) {
    begin();
    const PointList pts = samplePoints(30, 20);  // 607 entries: 4 packets
    const Received a = startJob(pts);
    EXPECT_EQ(a.first(), 0xC9);
    EXPECT_EQ(a.at(11), zt::ztzxdking);
    ASSERT_TRUE(runUntil([&] { return idle(); }, 5000));

    const EngravingResult* r = engine().lastResult();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->outcome, JobOutcome::Completed);
    EXPECT_EQ(r->mode, o::mode_zx);
    EXPECT_EQ(r->received.listx, pts.listx);
    EXPECT_EQ(r->received.listy, pts.listy);
    EXPECT_EQ(r->received.lists, pts.lists);
    EXPECT_EQ(r->engraved, pts.size());
    EXPECT_EQ(sim->counters().pointPacketsTaken, 4u);
    EXPECT_EQ(side->asked(o::zxdown), (std::vector<std::uint32_t>{0, 1, 2, 3}));
    ASSERT_FALSE(side->reports.empty());
    const StateReport& end = side->reports.back();
    EXPECT_EQ(end.zt, zt::ztide);
    EXPECT_EQ(end.mode, o::mode_zx);
    EXPECT_EQ(end.progress, 10000);
}

TEST_F(OnlineJob, TakesItsTimePerPointAndShowsItsProgress) {
    begin();
    const PointList pts = samplePoints(20, 20);  // 400 picture points and 5 run points at 1 ms each
    startJob(pts);
    const std::int64_t t0 = now;
    run(200);
    const Status mid = statusNow();
    EXPECT_EQ(mid.zt, zt::ztzxdking);
    EXPECT_NEAR(mid.progress, 200.0 / 407 * 10000, 300);
    EXPECT_EQ(mid.dktime, 2u);
    EXPECT_EQ(mid.speed, 1000);  // points a second at 1 ms a point
    EXPECT_FALSE(mid.isdownsp);
    ASSERT_TRUE(runUntil([&] { return idle(); }, 2000));
    // 405 points cost time; the two markers do not.
    EXPECT_GE(now - t0, 405);
    EXPECT_LE(now - t0, 430);
}

struct WindowCase {
    int window;
    std::vector<std::uint32_t> askedAfterOneSecond;
};

void PrintTo(const WindowCase& c, std::ostream* os) { *os << "window " << c.window; }

class OnlineWindow : public OnlineJob, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(OnlineWindow, ReadsNoFurtherAheadOfTheHeadThanItsWindow) {
    SimOptions o;
    o.window = GetParam().window;
    begin(o);
    PointList pts;
    for (int i = 0; i < 2000; ++i) pts.push(i % 100, i / 100, 30);  // 10 packets
    Values slow;
    slow.pointtime = 6400;  // 100 ms a point: the head stays in packet 0
    startJob(pts, slow);
    run(1000);
    EXPECT_EQ(side->asked(o::zxdown), GetParam().askedAfterOneSecond);
}

INSTANTIATE_TEST_SUITE_P(Windows, OnlineWindow,
                         ::testing::Values(WindowCase{1, {0, 1}}, WindowCase{4, {0, 1, 2, 3, 4}}),
                         [](const auto& info) { return "window" + std::to_string(info.param.window); });

TEST_F(OnlineJob, AStopAnswerEndsTheJobWithoutACompletionReport) {
    begin();
    side->points = samplePoints(10, 10);
    // The header names one point more than the application holds.
    ask(o::intzxdk, onlineHeader(side->points.size() + 1));
    ASSERT_TRUE(runUntil([&] { return idle(); }, 2000));
    EXPECT_EQ(engine().lastResult()->outcome, JobOutcome::Stopped);
    EXPECT_EQ(sim->counters().stopAnswers, 1u);
    EXPECT_TRUE(side->reports.empty());
}

TEST_F(OnlineJob, AHeaderThatDoesNotAddUpIsRefusedAndNothingIsPulled) {
    begin();
    auto h = onlineHeader(401);
    wr16(&h[3], 2);  // 401 points need 3 packets
    const Received a = ask(o::intzxdk, h);
    EXPECT_EQ(a.at(11), zt::ztide);
    run(500);
    EXPECT_TRUE(side->requestsOf(o::zxdown).empty());
    EXPECT_EQ(sim->counters().headersRefused, 1u);
    EXPECT_EQ(engine().jobsSeen(), 0);
}

TEST_F(OnlineJob, AnApplicationThatStopsAnsweringFailsTheJobWithAnErrorEvent) {
    begin();
    side->serveData = false;
    startJob(samplePoints(10, 10));
    // It asks again as each request is given up, for ten seconds of silence.
    run(9000);
    EXPECT_TRUE(engine().jobRunning());
    EXPECT_GT(side->requestsOf(o::zxdown).size(), 1u);
    ASSERT_TRUE(runUntil([&] { return idle(); }, 5000));
    EXPECT_EQ(engine().lastResult()->outcome, JobOutcome::Failed);
    EXPECT_EQ(errorEvents(), (std::vector<std::array<std::uint8_t, 3>>{{jobfault::lostApp, 0, o::mode_zx}}));
    EXPECT_TRUE(side->reports.empty());
}

TEST_F(OnlineJob, BadPacketsAreAskedForAgainAndNeverCounted) {
    begin();
    const PointList pts = samplePoints(10, 10);
    side->points = pts;
    // The first answer to packet 0 claims a different packet; the next one is right.
    int spoiled = 0;
    side->tamperPoints = [&](std::vector<std::uint8_t>& d) {
        if (spoiled++ == 0) d[11] = 9;
    };
    ask(o::intzxdk, onlineHeader(pts.size()));
    ASSERT_TRUE(runUntil([&] { return idle(); }, 3000));
    EXPECT_EQ(engine().lastResult()->outcome, JobOutcome::Completed);
    EXPECT_EQ(engine().lastResult()->received.lists, pts.lists);
    EXPECT_EQ(sim->counters().badDataAnswers, 1u);
    EXPECT_EQ(side->asked(o::zxdown), (std::vector<std::uint32_t>{0, 0}));
}

}  // namespace

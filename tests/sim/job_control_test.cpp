// Job control while a job runs: play, pause, resume and stop with their
// answers, live engraving values, frame previews, heat, power loss, and the
// machine's own requests to the application.
#include "app_side.h"

using namespace orvex;
using namespace orvex::sim;
using namespace orvex::sim::testing;

namespace {

// Drives a simulated machine over a fake network and checks what the application sees when it
// controls a running job, and what the same requests do when no job runs. The running-job tests go
// through once with an online and once with an offline job. Their fixture starts the job and lets
// it run 100 ms, so a test body begins in mid-job and has to act before the remaining 500 ms or so
// are over. Answers are checked by byte position: an 11-byte header comes first, so the payload,
// often led by the state, starts at byte 11.
struct KindCase {
    const char* label;
    bool online;
    std::uint8_t running, paused, mode;
};

// gtest prints a parameter through this overload; without it a failure would show the struct as
// raw bytes.
void PrintTo(const KindCase& c, std::ostream* os) { *os << c.label; }

const KindCase kKinds[] = {
    {"online", true, zt::ztzxdking, zt::ztzxpauseing, o::mode_zx},
    {"offline", false, zt::ztlxdking, zt::ztlxpauseing, o::mode_ram_dk},
};

class JobControl : public JobOnFakeNet, public ::testing::WithParamInterface<KindCase> {
protected:
    PointList pts = samplePoints(30, 20);  // 605 points at 1 ms each

    // The data is handed to the application side before the header goes out, because the machine
    // pulls it once it has accepted the header. The wait also covers the download that precedes an
    // offline engraving. A fatal failure here makes gtest skip the test body.
    void SetUp() override {
        begin();
        if (GetParam().online) {
            side->points = pts;
            ask(o::intzxdk, onlineHeader(pts.size()));
        } else {
            const JobImage img = imageOf(pts);
            side->image = bytesOf(img);
            ask(o::intlxdk, offlineHeader(o::mode_ram_dk, img));
        }
        ASSERT_TRUE(runUntil([&] { return sim->state().zt == GetParam().running; }, 2000));
        run(100);
    }
};

TEST_P(JobControl, PlayAnswersTheRunningState) {
    // The request names mode_zx for both kinds, yet an offline job has to answer with its own
    // running state.
    EXPECT_EQ(ask(o::report_zt, {o::mode_zx}).at(11), GetParam().running);
}

TEST_P(JobControl, PauseHoldsTheJobAndStartResumesIt) {
    const Received p = ask(o::pause);
    EXPECT_EQ(p.first(), 0xC7);
    EXPECT_EQ(p.at(11), GetParam().paused);
    const std::size_t held = engine().engravedSoFar();
    const std::uint16_t progress = rd16(&p.bytes[12]);
    EXPECT_GT(progress, 0);
    // At 1 ms a point, 500 ms would carry the count far past the held value if the head still
    // moved.
    run(500);
    EXPECT_EQ(engine().engravedSoFar(), held);
    const Status s = statusNow();
    EXPECT_EQ(s.zt, GetParam().paused);
    EXPECT_EQ(s.progress, progress);

    const Received r = ask(o::start);
    EXPECT_EQ(r.first(), 0xC6);
    EXPECT_EQ(r.at(11), GetParam().running);
    ASSERT_TRUE(runUntil([&] { return idle(); }, 2000));
    EXPECT_EQ(engine().lastResult()->outcome, JobOutcome::Completed);
    EXPECT_EQ(engine().lastResult()->engraved, pts.size());
}

TEST_P(JobControl, StopEndsTheJobWhereItWasAndAnswersItsFigures) {
    const Received s = ask(o::stop);
    EXPECT_EQ(s.first(), 0xC8);
    EXPECT_EQ(s.at(11), zt::ztide);
    EXPECT_TRUE(idle());
    const EngravingResult* r = engine().lastResult();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->outcome, JobOutcome::Stopped);
    EXPECT_GT(r->engraved, 50u);
    EXPECT_LT(r->engraved, pts.size());
    // Progress is in ten-thousandths, rounded down: 100 of 607 entries give 1647.
    EXPECT_EQ(rd16(&s.bytes[12]), r->engraved * 10000 / pts.size());
    EXPECT_EQ(rd24(&s.bytes[14]), r->engravingTenths);
    // Roughly 100 ms of engraving make one full tenth of a second.
    EXPECT_EQ(r->engravingTenths, 1u);
    // The answer said it all: no report that would read as "completed".
    run(300);
    for (const StateReport& rep : side->reports) EXPECT_NE(rep.zt, zt::ztide);
}

TEST_P(JobControl, NewEngravingValuesChangeThePaceOfTheRunningJob) {
    std::vector<std::uint8_t> live{o::dk_liveparams, 100, 255, 100, 255, 0, 0, 0, 0};
    wr16(&live[5], 640);  // 10 ms a point
    wr16(&live[7], 640);
    const Received a = ask(o::dkconfig, live);
    EXPECT_EQ(a.at(11), o::dk_liveparams);
    EXPECT_EQ(a.at(12), 1);
    const std::size_t before = engine().engravedSoFar();
    run(1000);
    // 1000 ms at 10 ms a point make 100 points; at the old pace the job would have run to its end.
    EXPECT_NEAR(double(engine().engravedSoFar() - before), 100, 3);
    // The point time is held in units of 1/64 ms, so 640 / 64 = 10 ms.
    EXPECT_EQ(engine().runningParams()->pointtime, 640);
    EXPECT_EQ(sim->counters().liveParamChanges, 1u);
}

TEST_P(JobControl, APreviewWaitsForTheJob) {
    std::vector<std::uint8_t> box{0, 10, 0, 20, 0, 44, 1, 144, 1, 155, 0, 210, 0};
    // The answer carries the job's state instead of ztpreviewing, which tells the application that
    // no preview began.
    EXPECT_EQ(ask(o::preview, box).at(11), GetParam().running);
    EXPECT_EQ(sim->state().zt, GetParam().running);
}

TEST_P(JobControl, OverheatingPausesTheJobUntilItCools) {
    sim->telemetry().forceOverTemperature = true;
    run(20);
    EXPECT_EQ(sim->state().zt, GetParam().paused);
    ASSERT_FALSE(side->reports.empty());
    // The machine sends this report unasked, since the application did not request the pause.
    EXPECT_EQ(side->reports.back().zt, GetParam().paused);
    EXPECT_EQ(side->reports.back().mode, GetParam().mode);
    const std::size_t held = engine().engravedSoFar();
    run(300);
    EXPECT_EQ(engine().engravedSoFar(), held);
    sim->telemetry().forceOverTemperature = false;
    run(20);
    // Cooling alone resumes the job; no start request is sent.
    EXPECT_EQ(sim->state().zt, GetParam().running);
    EXPECT_GT(engine().engravedSoFar(), held);
}

TEST_P(JobControl, LosingPowerEndsTheJobAsInterrupted) {
    sim->restart(now);
    run(6000);
    EXPECT_TRUE(idle());
    EXPECT_EQ(engine().lastResult()->outcome, JobOutcome::Interrupted);
    // An interrupted job adds to jobsStopped as well, although its outcome is not Stopped.
    EXPECT_EQ(sim->counters().jobsStopped, 1u);
}

TEST_P(JobControl, ANewJobReplacesTheRunningOne) {
    const PointList other = samplePoints(5, 5);
    side->points = other;
    // The new job is online in both runs, so the offline run also covers a change of kind.
    EXPECT_EQ(ask(o::intzxdk, onlineHeader(other.size())).at(11), zt::ztzxdking);
    // The old job's result is already filed when the new header is answered.
    ASSERT_EQ(engine().results().size(), 1u);
    EXPECT_EQ(engine().results()[0].outcome, JobOutcome::Replaced);
    ASSERT_TRUE(runUntil([&] { return idle(); }, 2000));
    EXPECT_EQ(engine().lastResult()->received.lists, other.lists);
}

INSTANTIATE_TEST_SUITE_P(Kinds, JobControl, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.label); });

class IdleControl : public JobOnFakeNet {
protected:
    void SetUp() override { begin(); }
};

TEST_F(IdleControl, LiveValuesWithoutAJobChangeNothing) {
    const Received a = ask(o::dkconfig, {o::dk_liveparams, 100, 255, 100, 255, 64, 0, 64, 0});
    EXPECT_EQ(a.at(11), o::dk_liveparams);
    // Byte 12 tells whether the values were applied: 0 here, 1 when a job is running.
    EXPECT_EQ(a.at(12), 0);
    EXPECT_EQ(sim->counters().liveParamChanges, 0u);
}

TEST_F(IdleControl, APreviewTakesItsBoxAndAModeSwitchKeepsIt) {
    // After the first byte come six little-endian words: 44, 1 is 44 + 256 = 300, and 144, 1 is
    // 400.
    const Received a = ask(o::preview, {1, 10, 0, 20, 0, 44, 1, 144, 1, 155, 0, 210, 0});
    EXPECT_EQ(a.at(11), zt::ztpreviewing);
    EXPECT_EQ(sim->state().previewBox, (std::array<std::uint16_t, 6>{10, 20, 300, 400, 155, 210}));
    // A lone byte of 32 plus the mode switches the mode without sending a box, so 35 selects mode
    // 3.
    EXPECT_EQ(ask(o::preview, {32 + 3}).at(11), zt::ztpreviewing);
    EXPECT_EQ(sim->state().previewMode, 3);
    EXPECT_EQ(sim->state().previewBox[2], 300);
    // A job ends the preview.
    side->points = samplePoints(3, 3);
    EXPECT_EQ(ask(o::intzxdk, onlineHeader(side->points.size())).at(11), zt::ztzxdking);
    // During a job the switch to mode 1 is answered with the job's state and dropped, so mode 3
    // stays.
    EXPECT_EQ(ask(o::preview, {32 + 1}).at(11), zt::ztzxdking);
    EXPECT_EQ(sim->state().previewMode, 3);
}

TEST_F(IdleControl, AModeSwitchWithoutAPreviewStartsNothing) {
    EXPECT_EQ(ask(o::preview, {32 + 2}).at(11), zt::ztide);
    EXPECT_TRUE(idle());
}

struct AskCase {
    const char* label;
    std::uint8_t code;
    bool asks;
};

void PrintTo(const AskCase& c, std::ostream* os) { *os << c.label; }

class MachineButtons : public JobOnFakeNet, public ::testing::WithParamInterface<AskCase> {};

TEST_P(MachineButtons, AskTheApplicationWithAnEmptyRequest) {
    begin();
    ask(o::report);  // the machine learns where the application is
    // The return value is the netcount of the request sent, or 0 when nothing was sent.
    const std::uint32_t n = sim->askApplication(GetParam().code, now);
    run(20);
    EXPECT_EQ(n != 0, GetParam().asks);
    const auto asked = side->requestsOf(GetParam().code);
    ASSERT_EQ(asked.size(), GetParam().asks ? 1u : 0u);
    if (!GetParam().asks) return;
    EXPECT_EQ(asked[0].bytes.size(), 11u);
    EXPECT_EQ(asked[0].netcount(), n);
    EXPECT_EQ(asked[0].id(), sim->id());
    EXPECT_EQ(sim->pendingRequests(), 0u);  // answered
}

INSTANTIATE_TEST_SUITE_P(Codes, MachineButtons,
                         ::testing::Values(AskCase{"online", o::intzxdk, true}, AskCase{"offline", o::intlxdk, true},
                                           AskCase{"preview", o::preview, true}, AskCase{"stop", o::stop, false}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(MachineButtonsAlone, CannotAskBeforeAnApplicationHasSpoken) {
    FakeNetwork net;
    SimMachine sim(SimOptions{}, net);
    ASSERT_TRUE(sim.open());
    // No datagram has reached this machine, so it has no peer to send a request to.
    EXPECT_EQ(sim.askApplication(o::intzxdk, 0), 0u);
}

}  // namespace

// Repeated requests, and the loss, duplication, delay and silence failure modes.
#include "sim_fixture.h"

using namespace orvex;
using namespace orvex::sim;
using namespace orvex::sim::testing;

namespace {

class Repeats : public SimOnFakeNet {};

// The fan request is a toggle, which makes the fan show how often it was acted on: once leaves it
// on, twice would turn it off again. The repeat carries the same sequence number n, and the
// machine has to give back the earlier answer byte for byte.
TEST_F(Repeats, RepeatedRequestIsAnsweredAgainButActedOnOnce) {
    start();
    const std::uint32_t n = request(o::mcontrol, {o::mc_fan, 0});
    const Received first = exchange();
    repeat(o::mcontrol, n, {o::mc_fan, 0});
    const Received again = exchange();
    EXPECT_EQ(again.bytes, first.bytes);  // still "fan on"
    EXPECT_EQ(again.at(12), 1);
    EXPECT_TRUE(sim->state().fan);
    EXPECT_EQ(sim->counters().duplicatesSeen, 1u);
    // A repeat still counts as a request received, so the code's counter reaches 2 while
    // duplicatesSeen is 1.
    EXPECT_EQ(sim->counters().requestsByCode[o::mcontrol], 2u);
}

TEST_F(Repeats, SameSequenceNumberFromAnotherApplicationIsANewRequest) {
    start();
    const std::uint32_t n = request(o::mcontrol, {o::mc_fan, 0});
    exchange();
    // Only the application id differs from the first request. The machine therefore has to tell
    // requests apart by id and sequence number together, and the second toggle turns the fan off.
    sendRaw(frame(0x80 | o::mcontrol, kAppId + 1, n, {o::mc_fan, 0}));
    EXPECT_EQ(exchange().at(12), 0);
    EXPECT_FALSE(sim->state().fan);
}

TEST_F(Repeats, OnlyTheLastSixteenRequestsAreRemembered) {
    struct Case {
        int between;
        bool actedAgain;
    };
    // With 15 requests in between, the first is still among the last 16 (1 + 15), so its repeat
    // changes nothing and the fan stays on. A 16th pushes it out, and the repeat toggles the fan
    // off as if it were new.
    for (const Case c : {Case{15, false}, Case{16, true}}) {
        SCOPED_TRACE(c.between);
        start();
        const std::uint32_t n = request(o::mcontrol, {o::mc_fan, 0});
        exchange();
        for (int i = 0; i < c.between; ++i) {
            request(o::report);
            exchange();
        }
        repeat(o::mcontrol, n, {o::mc_fan, 0});
        exchange();
        EXPECT_EQ(sim->state().fan, !c.actedAgain);
        // Both ends are dropped before the next case, so that it starts with no remembered
        // requests and the fan off.
        sim.reset();
        app.reset();
    }
}

// Many probes, one per poll, through a lossy machine that never resends.
struct LossRun {
    SimCounters counters;
    // The index of the probe during whose poll an answer arrived, one entry for each datagram
    // received.
    std::vector<int> answeredProbes;
};

LossRun runLossy(double lossPct, std::uint64_t seed, int probes) {
    FakeNetwork net;
    SimOptions o;
    o.lossPct = lossPct;
    o.seed = seed;
    o.retryGapsMs = {};  // give up at once, so each answer is sent once
    SimMachine sim(o, net);
    // An ASSERT cannot be used in a function that returns a value, so a failed open is recorded
    // and the run goes on.
    EXPECT_TRUE(sim.open());
    auto app = net.create();
    app->bind({0, kAppPort});
    LossRun run;
    std::uint8_t buf[512];
    Endpoint from;
    // The socket is emptied after each poll and before the next probe, which ties an answer to the
    // probe that caused it.
    for (int i = 0; i < probes; ++i) {
        const std::uint8_t one = 1;
        app->sendTo({0x7F000001, 3333}, &one, 1);
        sim.poll(i * 10);
        while (app->receive(buf, sizeof buf, from) >= 0) run.answeredProbes.push_back(i);
    }
    run.counters = sim.counters();
    return run;
}

TEST(LossMode, DropsAShareOfDatagramsBothWaysAndAccountsForEachOne) {
    const int probes = 1000;
    const LossRun run = runLossy(30, 7, probes);
    const SimCounters& c = run.counters;
    EXPECT_EQ(c.datagramsIn, std::uint64_t(probes));
    // Each arrival is either seen or dropped on the way in, and each probe seen has one answer
    // that is either sent or dropped on the way out. The two sums would stop matching if a
    // datagram were counted twice or not at all.
    EXPECT_EQ(c.probesSeen + c.droppedByLossIn, std::uint64_t(probes));
    EXPECT_EQ(c.datagramsOut + c.droppedByLossOut, c.probesSeen);
    EXPECT_EQ(run.answeredProbes.size(), c.datagramsOut);
    // 30 % each way: about 300 lost on the way in, 210 on the way out.
    EXPECT_NEAR(double(c.droppedByLossIn), 300, 60);
    // 1000 x 0.7 x 0.3 gives the 210. The standard deviation is about 13, so the margin of 50 is
    // nearly four of them; with a fixed seed the result is the same on every run.
    EXPECT_NEAR(double(c.droppedByLossOut), 210, 50);
}

TEST(LossMode, SameSeedLosesTheSameDatagramsAndAnotherSeedOthers) {
    const LossRun a = runLossy(50, 11, 200);
    const LossRun b = runLossy(50, 11, 200);
    const LossRun c = runLossy(50, 12, 200);
    // The lists of indices are compared, not their lengths, because two different seeds could well
    // lose the same number of datagrams.
    EXPECT_EQ(a.answeredProbes, b.answeredProbes);
    EXPECT_NE(a.answeredProbes, c.answeredProbes);
}

TEST(LossMode, NoneAndAllAreExact) {
    const LossRun none = runLossy(0, 3, 100);
    EXPECT_EQ(none.answeredProbes.size(), 100u);
    EXPECT_EQ(none.counters.droppedByLossIn + none.counters.droppedByLossOut, 0u);
    const LossRun all = runLossy(100, 3, 100);
    EXPECT_TRUE(all.answeredProbes.empty());
    // Everything is lost on the way in, so no answer is made that could be lost on the way out.
    EXPECT_EQ(all.counters.droppedByLossIn, 100u);
}

class FailureSwitches : public SimOnFakeNet {};

TEST_F(FailureSwitches, DuplicationSendsTheSameDatagramTwice) {
    SimOptions o;
    o.dupPct = 100;
    start(o);
    const std::uint32_t n = request(o::report);
    poll();
    const auto r = received();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].bytes, r[1].bytes);
    EXPECT_EQ(r[0].netcount(), n);
    EXPECT_EQ(sim->counters().duplicatedOut, 1u);
    // The extra copy counts as a datagram sent as well as a duplicate, hence 2 and 1 for a single
    // answer.
    EXPECT_EQ(sim->counters().datagramsOut, 2u);
}

TEST_F(FailureSwitches, PartialDuplicationWithAFixedSeedDuplicatesSomeAnswers) {
    SimOptions o;
    o.dupPct = 25;
    o.seed = 5;
    start(o);
    std::size_t got = 0;
    for (int i = 0; i < 400; ++i) {
        request(o::report);
        poll();
        got += received().size();
    }
    const auto dups = sim->counters().duplicatedOut;
    // Each of the 400 requests brings one answer plus one more for each duplication, so the
    // surplus must equal the counter exactly. Only the share itself, 25 % of 400, needs a margin.
    EXPECT_EQ(got, 400 + dups);
    EXPECT_NEAR(double(dups), 100, 30);
}

TEST_F(FailureSwitches, DelayHoldsEveryAnswerBackForItsTime) {
    SimOptions o;
    o.delayMs = 250;
    start(o);
    request(o::report);
    poll();
    EXPECT_TRUE(received().empty());
    // 240 ms is still short of the 250 ms delay. The next 10 ms reach it exactly, so an answer is
    // released at its due time and not one step later.
    advance(240);
    EXPECT_TRUE(received().empty());
    advance(10);
    const auto r = received();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].first(), 0xC3);
    EXPECT_EQ(sim->counters().delayedOut, 1u);
}

TEST_F(FailureSwitches, DelayedDescriptionIsResentOnItsOwnScheduleMeanwhile) {
    SimOptions o;
    o.delayMs = 200;
    start(o);
    probe();
    poll();
    // The description is left unanswered, so it is sent again after the first gap. Each copy lands
    // 200 ms after its own sending, the second at gap + 200; a resend timer that waited for the
    // delayed first copy would bring it later than that.
    advance(o.retryGapsMs[0] + 200);
    // The first send and the resend at the first gap have both landed.
    const auto r = received();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].bytes, r[1].bytes);
}

TEST_F(FailureSwitches, SilentMachineHearsAndSaysNothingUntilSwitchedBack) {
    start();
    probe();
    poll();
    const Received description = received().at(0);
    sim->setSilent(true);
    // The report request, the probe and the answer to the description make the three ignored
    // datagrams. As that answer is not heard, the description still counts as unanswered and its
    // resends fall due during the silence, where they are suppressed.
    request(o::report);
    probe();
    answer(description, o::find);
    advance(1000);
    EXPECT_TRUE(received().empty());
    EXPECT_EQ(sim->counters().ignoredWhileOff, 3u);
    EXPECT_GT(sim->counters().suppressedOut, 0u);  // its resends went nowhere

    sim->setSilent(false);
    request(o::report);
    EXPECT_EQ(exchange().first(), 0xC3);
}

}  // namespace

// A second application beside a running job: the machine keeps asking the
// application that started the job, whoever polls it meanwhile, and a flood
// of refused datagrams leaves one log line a second for each kind.
#include <algorithm>

#include "app_side.h"

using namespace orvex;
using namespace orvex::sim;
using namespace orvex::sim::testing;

namespace {

// The second application sits on the same fake network as `side` but differs from it in both port
// and application id, so a test can tell by socket which of the two the machine addressed.
class SecondClient : public JobOnFakeNet {
protected:
    std::unique_ptr<UdpSocket> other;
    // Raised after each framed request, so no two carry the same count and the machine has no
    // reason to take one for a repeat of the last.
    std::uint32_t otherCount = 1;

    void SetUp() override {
        begin();
        other = net.create();
        ASSERT_TRUE(other->bind({0, kAppPort + 1}));
    }
    // What the second application was sent: first bytes, in order.
    std::vector<std::uint8_t> otherHeard() {
        // Reading empties the socket: a second call returns just what came in between, so a test
        // that needs the list twice has to keep it.
        std::vector<std::uint8_t> out;
        std::uint8_t buf[2048];
        Endpoint from;
        while (other->receive(buf, sizeof buf, from) >= 0) out.push_back(buf[0]);
        return out;
    }
    void otherAsks(std::uint8_t code) {
        const auto d = frame(std::uint8_t(0x80 | code), kAppId + 1, otherCount++);
        other->sendTo(machineAt, d.data(), d.size());
    }
};

TEST_F(SecondClient, ItsPollsDoNotTakeTheJobsDataRequests) {
    // Large enough to need several point packets, so requests for data are still going out while
    // the second application talks.
    const PointList pts = samplePoints(40, 30);
    side->points = pts;
    ask(o::intzxdk, onlineHeader(pts.size(), {}));
    EXPECT_EQ(sim->jobOwner(), (Endpoint{0, kAppPort}));
    bool done = false;
    // The bound turns a job that never ends into a failed assertion instead of a hang.
    for (int i = 0; i < 600 && !done; ++i) {
        // The first round goes out before the first step, so the second application is already
        // talking when the machine begins to pull points.
        if (i % 5 == 0) {
            otherAsks(o::findreply);  // connects
            otherAsks(o::report);     // and polls
        }
        step();
        done = idle();
    }
    ASSERT_TRUE(done) << "the job did not end";
    // 0xC2 and 0xC3 are 0xC0 with the codes of findreply and report, the answers to its own two
    // requests. A pull for point data starts with 0x80 and its code, so one sent here by mistake
    // fails the check.
    for (std::uint8_t b : otherHeard()) EXPECT_TRUE(b == 0xC2 || b == 0xC3) << "sent " << int(b);
    const EngravingResult* r = engine().lastResult();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->outcome, JobOutcome::Completed) << r->detail;
    EXPECT_EQ(r->engraved, pts.size());
    ASSERT_FALSE(side->reports.empty());
    EXPECT_EQ(side->reports.back().zt, zt::ztide) << "the completion goes to the job's application";
    // The latest sender and the job's owner are tracked apart: peer() has moved to the second
    // application while the completion still went to the first.
    EXPECT_EQ(sim->peer(), (Endpoint{0, kAppPort + 1})) << "the other spoke last";
}

TEST_F(SecondClient, AFirmwareOfferDuringTheJobIsRefusedToTheOneOfferingIt) {
    const PointList pts = samplePoints(40, 30);
    side->points = pts;
    ask(o::intzxdk, onlineHeader(pts.size(), {}));
    const auto offer = frame(0x80 | o::intota, kAppId + 1, otherCount++, {1, 0x00, 0x10, 0x00, 1, 2, 3, 4});
    other->sendTo(machineAt, offer.data(), offer.size());
    // Short enough that the job is still engraving afterwards, which the last check needs: the
    // refusal must leave it running.
    run(50);
    std::vector<std::uint8_t> heard = otherHeard();
    ASSERT_EQ(heard.size(), 2u) << "the answer, then the outcome";
    EXPECT_EQ(heard[0], 0xC0 | o::intota);
    EXPECT_EQ(heard[1], 0x80 | o::intota);
    EXPECT_TRUE(side->requestsOf(o::intota).empty()) << "the job's application is not told about another's offer";
    EXPECT_TRUE(engine().jobRunning());
}

TEST_F(SecondClient, AFloodOfRefusedDatagramsWritesAtMostOneLineASecond) {
    std::vector<std::string> lines;
    sim->setLog([&](const std::string& l) { lines.push_back(l); });
    // Five bytes cannot hold the 11-byte frame header, so the datagram is refused even though its
    // first byte has the 0x80 bit of a framed one.
    const std::uint8_t junk[5] = {0x83, 1, 2, 3, 4};
    const std::int64_t t0 = now;
    for (int ms = 0; ms < 3000; ms += 10) {
        for (int k = 0; k < 50; ++k) other->sendTo(machineAt, junk, sizeof junk);
        step();
    }
    // Repeats are held until their period is over. Without this extra second and the poll after
    // it, the last ones would stay unwritten and the sum below would fall short.
    now += 1000;
    sim->poll(now);  // the last second's summary
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.front().find("not a framed datagram"), std::string::npos) << lines.front();
    // One line for each full second that passed, plus the very first: after 4000 ms at most 5
    // lines.
    EXPECT_LE(lines.size(), std::size_t((now - t0) / 1000 + 1));
    std::uint64_t summed = 1;  // the first line names one
    for (std::size_t i = 1; i < lines.size(); ++i) {
        // A summary ends in its kind and count, as in "... x49"; skipping the space and the x
        // leaves the number. This reads one count per line, which is enough because the flood is
        // of a single kind.
        const auto at = lines[i].find(" x");
        ASSERT_NE(at, std::string::npos) << lines[i];
        summed += std::stoull(lines[i].substr(at + 2));
    }
    // 3000 ms in rounds of 10 ms make 300 rounds of 50 datagrams, 15000 in all, which the log and
    // the counter must both reach.
    EXPECT_EQ(summed, 300u * 50) << "every refusal is counted";
    EXPECT_EQ(sim->counters().invalidDropped, 300u * 50);
}

TEST_F(SecondClient, AFloodOfRefusedSettingsAndFirmwareOffersWritesAtMostOneLineASecondOfEachKind) {
    std::vector<std::string> lines;
    sim->setLog([&](const std::string& l) { lines.push_back(l); });
    const std::int64_t t0 = now;
    int sent = 0;
    for (int ms = 0; ms < 3000; ms += 10) {
        // Odd k sends settings and even k firmware, five of each a round, so exactly half of
        // `sent` are settings.
        for (int k = 0; k < 10; ++k, ++sent) {
            // An incomplete settings record and an empty firmware image, each a new request.
            const auto d = k % 2 ? frame(0x80 | o::setsetting, kAppId + 1, otherCount++, {o::setsettinguserram, 1, 2})
                                 : frame(0x80 | o::intota, kAppId + 1, otherCount++, {1, 0, 0, 0, 0, 0, 0, 0});
            other->sendTo(machineAt, d.data(), d.size());
        }
        step();
    }
    now += 1000;
    sim->poll(now);
    ASSERT_FALSE(lines.empty());
    // The first line of each kind (the new sender, its job, the offer, the
    // image, the settings), then one summary a second.
    const auto summaries = std::size_t(std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
        return l.starts_with("and ");
    }));
    EXPECT_LE(summaries, std::size_t((now - t0) / 1000 + 1)) << ::testing::PrintToString(lines);
    EXPECT_LE(lines.size() - summaries, 5u) << ::testing::PrintToString(lines);
    bool settings = false, firmware = false;
    for (const std::string& l : lines) {
        settings = settings || l.find("settings refused") != std::string::npos;
        firmware = firmware || l.find("firmware image rejected") != std::string::npos;
    }
    EXPECT_TRUE(settings && firmware) << "both kinds are summed up, not lost";
    EXPECT_EQ(sim->counters().settingsRefused, std::uint64_t(sent / 2));
}

// Times are handed in by the caller, so the periods can be traced exactly. The summary at 1000 is
// due because "fan on" was written at 0, and it takes along "fan off", whose own period from 5
// would not be over yet. It also opens a new period, which is why the line at 1500 is held and the
// one at 3500 is not.
TEST(LogGate, WritesTheFirstLineOfEachKindAtOnceAndSumsUpItsRepeatsOncePerPeriod) {
    std::vector<std::string> out;
    auto sink = [&](const std::string& s) { out.push_back(s); };
    LogGate gate(1000);
    gate.line("fan on", 0, sink);
    gate.line("fan off", 5, sink);  // another kind: at once
    EXPECT_EQ(out, (std::vector<std::string>{"fan on", "fan off"}));
    gate.line("fan on", 10, sink);
    gate.line("fan on", 20, sink);
    gate.line("fan off", 30, sink);
    gate.flush(999, sink);
    EXPECT_EQ(out.size(), 2u) << "no kind's period is over yet";
    EXPECT_EQ(gate.held(), 3u);
    gate.flush(1000, sink);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[2], "and 3 more since: fan off x1, fan on x2");
    gate.line("fan on", 1500, sink);  // within the period of the summary
    gate.flush(2000, sink);
    EXPECT_EQ(out.back(), "and 1 more since: fan on x1");
    gate.line("fan on", 3500, sink);  // a quiet period: written at once
    EXPECT_EQ(out.back(), "fan on");
    EXPECT_EQ(gate.held(), 0u);
}

// Each run of digits becomes one #, so "job 3" and "job 41" share a kind. The first line keeps its
// real numbers; the summary shows the kind, sorted by its text and not by arrival.
TEST(LogGate, LinesThatDifferOnlyInTheirNumbersAreOneKind) {
    std::vector<std::string> out;
    auto sink = [&](const std::string& s) { out.push_back(s); };
    LogGate gate(1000);
    gate.line("job 3 stopped", 0, sink);
    gate.line("job 41 stopped", 1, sink);
    gate.line("application at 127.0.0.1:5000", 2, sink);
    gate.line("application at 127.0.0.1:5001", 3, sink);
    gate.flush(1000, sink);
    EXPECT_EQ(out, (std::vector<std::string>{"job 3 stopped", "application at 127.0.0.1:5000",
                                             "and 2 more since: application at #.#.#.#:# x1, job # stopped x1"}));
}

// flushAll does not wait for the period: the repeat held at 10 is written at 20, long before 1000.
// Writing clears the count, so the second call has nothing to say.
TEST(LogGate, WhatIsCountedIsSummedUpWhenTheLogEndsBeforeThePeriod) {
    std::vector<std::string> out;
    auto sink = [&](const std::string& s) { out.push_back(s); };
    LogGate gate(1000);
    gate.line("settings refused", 0, sink);
    gate.line("settings refused", 10, sink);
    gate.flushAll(20, sink);
    EXPECT_EQ(out, (std::vector<std::string>{"settings refused", "and 1 more since: settings refused x1"}));
    gate.flushAll(30, sink);
    EXPECT_EQ(out.size(), 2u) << "nothing is summed up twice";
}

}  // namespace

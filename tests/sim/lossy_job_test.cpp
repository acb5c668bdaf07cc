// Jobs through a lossy, duplicating link: the machine's resends and the
// application's fetch every point and chunk, and no duplicate is counted twice.
#include "app_side.h"

using namespace orvex;
using namespace orvex::sim;
using namespace orvex::sim::testing;

namespace {

// Runs whole jobs, online and offline, over a link that drops and repeats datagrams at set rates,
// and compares the points the machine received with those sent, entry by entry. The test sets the
// link's rates before the machine starts, offers the job, waits for it to end, and then checks
// that the counters show each packet or chunk taken once. Each case has its own fixed seed.
struct LossyCase {
    const char* label;
    bool online;
    double lossPct, dupPct;
    std::uint64_t seed;
};

void PrintTo(const LossyCase& c, std::ostream* os) { *os << c.label; }

class LossyJob : public JobOnFakeNet, public ::testing::WithParamInterface<LossyCase> {};

TEST_P(LossyJob, CompletesWithExactlyThePointsSent) {
    const LossyCase& c = GetParam();
    // The variable o does not get in the way of o:: below, because a name before :: is looked up
    // among namespaces and types only.
    SimOptions o;
    o.lossPct = c.lossPct;
    o.dupPct = c.dupPct;
    o.seed = c.seed;
    begin(o);
    // The application side has its own duplication rate, so repeats can arise in what it sends
    // too.
    side->dupPct = c.dupPct;
    const PointList pts = c.online ? samplePoints(100, 60) : noisyPoints(14000);
    Values fast;
    // 8 units of 1/64 ms are 1/8 ms a point, so 14000 points take under two seconds.
    fast.pointtime = 8;
    if (c.online) {
        side->points = pts;
        side->send(o::intzxdk, onlineHeader(pts.size(), fast), now);
    } else {
        const JobImage img = imageOf(pts);
        side->image = bytesOf(img);
        side->send(o::intlxdk, offlineHeader(o::mode_dsd_dk, img, fast), now);
    }
    // idle() alone would already hold before the header has arrived, so the wait also asks for one
    // job seen.
    ASSERT_TRUE(runUntil([&] { return engine().jobsSeen() == 1 && idle(); }, 60000));

    ASSERT_EQ(engine().results().size(), 1u);
    const EngravingResult& r = engine().results()[0];
    EXPECT_EQ(r.outcome, JobOutcome::Completed) << r.detail;
    EXPECT_EQ(r.received.listx, pts.listx);
    EXPECT_EQ(r.received.listy, pts.listy);
    EXPECT_EQ(r.received.lists, pts.lists);
    EXPECT_EQ(r.engraved, pts.size());
    const SimCounters& k = sim->counters();
    EXPECT_EQ(k.pointsEngraved, pts.size());  // each entry once, however often it travelled
    if (c.online) {
        // Packets carry up to 200 entries and the division rounds up: 401 entries need 3.
        EXPECT_EQ(k.pointPacketsTaken, (pts.size() + 199) / 200);
    } else {
        EXPECT_EQ(k.chunksTaken, (side->image.size() + 1023) / 1024);
    }
    if (c.lossPct > 0) {
        EXPECT_GT(r.resends, 0u);
        // The job's figure and the machine's total agree because this is the machine's only job.
        EXPECT_EQ(r.resends, k.retriesSent);
    }
    if (c.dupPct > 0) {
        EXPECT_GT(r.repeatsSeen, 0u);
    }
    // A repeated header must not start the job a second time.
    EXPECT_EQ(k.jobsStarted, 1u);
}

INSTANTIATE_TEST_SUITE_P(Links, LossyJob,
                         ::testing::Values(LossyCase{"online_loss", true, 10, 0, 1},
                                           LossyCase{"online_loss_and_duplicates", true, 10, 5, 2},
                                           LossyCase{"offline_loss", false, 10, 0, 3},
                                           LossyCase{"offline_loss_and_duplicates", false, 10, 5, 4},
                                           LossyCase{"offline_duplicates", false, 0, 5, 5}),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace

// How far a job certainly got, from the machine's pulls and figures, and
// how it is kept in the preferences.
#include <gtest/gtest.h>

#include "job/job_progress.h"
#include "job/resume_record.h"
#include "protocol/o.h"

using namespace orvex;

TEST(JobProgress, PacketsStillInTheMachinesWindowCountAsNotEngraved) {
    JobProgress p;
    p.begin(5000, 5000, 0, 0, 200);
    p.packetasked(9);  // before the header's answer: nothing counts
    EXPECT_EQ(p.certain(), 0u);
    p.accepted(zt::ztzxdking);
    for (std::size_t k = 0; k <= machinelookahead; ++k) p.packetasked(k);
    EXPECT_EQ(p.certain(), 0u);
    p.packetasked(machinelookahead + 3);
    EXPECT_EQ(p.certain(), 3u * 200);
    p.packetasked(machinelookahead + 1);  // a late repeat does not move it back
    EXPECT_EQ(p.certain(), 3u * 200);
}

TEST(JobProgress, FiguresCountOnlyWhileTheMachineEngravesThisJob) {
    JobProgress p;
    p.begin(10000, 10000, 0, 0, 200);
    p.progress(zt::ztlxdking, 5000);  // a report of the job before
    EXPECT_EQ(p.certain(), 0u);
    p.accepted(zt::ztlxdowning);
    p.progress(zt::ztlxdowning, 8000);  // download progress
    EXPECT_EQ(p.certain(), 0u);
    p.progress(zt::ztlxdking, 1234);
    EXPECT_EQ(p.certain(), 1234u);
    p.progress(zt::ztide, 2500);  // the stop answer's figure, right after engraving
    EXPECT_EQ(p.certain(), 2500u);
    p.progress(zt::ztide, 9000);  // later idle reports carry nothing of the job
    EXPECT_EQ(p.certain(), 2500u);
    EXPECT_FALSE(p.complete());
}

TEST(JobProgress, FiguresRoundDownAndAContinuationCountsForTheOriginal) {
    // The original job has 1000 entries; the rest from entry 600 went with a
    // marker in front (401 entries).
    JobProgress p;
    p.begin(1000, 401, 600, 1, 200);
    p.accepted(zt::ztzxdking);
    p.progress(zt::ztzxdking, 1);  // 0.01 % of 401 entries: not one whole entry
    EXPECT_EQ(p.certain(), 600u);
    p.progress(zt::ztzxdking, 5000);  // 200 of 401 sent: the marker and 199 of the rest
    EXPECT_EQ(p.certain(), 799u);
    p.completed();
    EXPECT_TRUE(p.complete());
    EXPECT_EQ(p.certain(), 1000u);
}

TEST(JobIdentity, ChangesWithAnyEntryOrValue) {
    PointList l;
    for (int i = 0; i < 50; ++i) l.push(i, 2 * i, std::uint8_t(4 + i % 60));
    const MachineValues v{192, 64, 100, 100, 255, 255};
    const std::uint64_t id = jobidentity(l, v);
    EXPECT_EQ(id, jobidentity(l, v));
    PointList moved = l;
    moved.listy[17] += 1;
    EXPECT_NE(jobidentity(moved, v), id);
    PointList retyped = l;
    retyped.lists[49] = 5;
    EXPECT_NE(jobidentity(retyped, v), id);
    MachineValues slower = v;
    slower.pointtime += 64;
    EXPECT_NE(jobidentity(l, slower), id);
}

TEST(ResumeRecords, SurviveTheirTextAndKeepTheLatestFew) {
    std::vector<ResumeRecord> recs;
    for (std::uint64_t id = 1; id <= keptresumerecords + 2; ++id) {
        ResumeRecord r;
        r.identity = 0xF00D0000ULL + id;
        r.total = 1000 * id;
        r.certain = 10 * id;
        r.absolute = id % 2 == 0;
        putresumerecord(recs, r);
    }
    ResumeRecord again = recs[2];
    again.certain = again.total;
    again.complete = true;
    putresumerecord(recs, again);
    const auto back = readresumerecords(writeresumerecords(recs) + "garbage line\n1 2\n");
    ASSERT_EQ(back.size(), keptresumerecords);
    EXPECT_EQ(back[0].identity, again.identity);
    EXPECT_TRUE(back[0].complete);
    EXPECT_FALSE(back[0].interrupted());
    const auto found = findresumerecord(back, 0xF00D0000ULL + keptresumerecords + 2);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->certain, 10 * (keptresumerecords + 2));
    EXPECT_TRUE(found->interrupted());
    EXPECT_FALSE(findresumerecord(back, 1));
    EXPECT_NE(resumekey(0x015A0001), resumekey(0x015A0002));
}

// The rest of a job that ended early: where it starts, what leads it, and
// that it maps back onto the job it continues.
#include <gtest/gtest.h>

#include "job/continue_job.h"

using namespace orvex;

namespace {

// Pictures A B C (repeated: C B A), then G-code: a dot, a run of four, a run of three.
PointList mixedJob() {
    PointList l;
    l.push(1, 0, pointtype::marker);
    for (int i : {0, 1, 2, 2, 1, 0}) l.push(10 + i, 5, std::uint8_t(20 + i));
    l.push(2, 0, pointtype::marker);
    l.push(3, 3, pointtype::dot);
    l.push(4, 4, pointtype::runstart);
    l.push(5, 4, pointtype::runinside);
    l.push(6, 4, pointtype::runinside);
    l.push(7, 4, pointtype::runend);
    l.push(8, 8, pointtype::runstart);
    l.push(9, 8, pointtype::runinside);
    l.push(9, 9, pointtype::runend);
    return l;
}

}  // namespace

TEST(ContinueJob, StartsWhereTheMachineGotAndKeepsEverythingAfter) {
    const PointList full = mixedJob();
    struct Case {
        std::size_t done;
        std::size_t base;       // first original entry sent
        std::uint8_t leading;   // type of the first entry sent
        std::int32_t leadx;     // its x (the marker's section)
    } cases[] = {
        {0, 0, pointtype::marker, 1},      // nothing engraved: the whole job
        {3, 3, pointtype::marker, 1},      // inside the pictures' second pass
        {7, 7, pointtype::marker, 2},      // exactly at the G-code marker: no marker added
        {8, 8, pointtype::marker, 2},      // at the dot
        {9, 9, pointtype::marker, 2},      // at a run's start
        {11, 9, pointtype::marker, 2},     // half a run: back to its start
        {12, 9, pointtype::marker, 2},     // at a run's end: back to its start
        {14, 13, pointtype::marker, 2},    // the last run
    };
    for (const Case& c : cases) {
        const ContinueJob j = continuejob(full, c.done);
        ASSERT_FALSE(j.list.empty()) << c.done;
        EXPECT_EQ(j.base, c.base) << c.done;
        EXPECT_EQ(j.list.lists[0], c.leading) << c.done;
        EXPECT_EQ(j.list.listx[0], c.leadx) << c.done;
        EXPECT_EQ(j.list.size(), j.prefix + full.size() - j.base) << c.done;
        // After the markers put in front, exactly the original's rest.
        for (std::size_t i = j.prefix; i < j.list.size(); ++i) {
            const std::size_t o = j.base + i - j.prefix;
            EXPECT_EQ(j.list.listx[i], full.listx[o]);
            EXPECT_EQ(j.list.listy[i], full.listy[o]);
            EXPECT_EQ(j.list.lists[i], full.lists[o]);
        }
    }
}

TEST(ContinueJob, ARepeatedRunCutInItsSecondPassStartsTheWholeRunAgain) {
    // G-code repeat 2 over A(0) B(1) C(2): A B C B(1) A(2) in one run.
    PointList l;
    l.push(2, 0, pointtype::marker);
    l.push(1, 1, pointtype::runstart);
    l.push(2, 1, pointtype::runinside);
    l.push(3, 1, pointtype::runinside);
    l.push(2, 1, pointtype::runinside);
    l.push(1, 1, pointtype::runend);
    const ContinueJob j = continuejob(l, 4);
    EXPECT_EQ(j.base, 1u);
    EXPECT_EQ(j.prefix, 1u);
    ASSERT_EQ(j.list.size(), 6u);
    EXPECT_EQ(j.list.lists[1], pointtype::runstart);
}

TEST(ContinueJob, NothingIsLeftOfAFinishedJob) {
    const PointList full = mixedJob();
    EXPECT_TRUE(continuejob(full, full.size()).list.empty());
    EXPECT_TRUE(continuejob(full, full.size() + 5).list.empty());
}

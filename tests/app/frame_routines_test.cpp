/*
 * Checks that FrameRoutines calls each stored step once per run(), drops it when it returns true,
 * and holds back a step added during a run until the next.
 */
#include "app/frame_routines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvex {
namespace {

TEST(FrameRoutines, EachRoutineStepsOncePerFrameUntilItIsDone) {
    FrameRoutines r;
    std::vector<std::string> log;
    int a = 0, b = 0;
    r.add([&] {
        log.push_back("a" + std::to_string(++a));
        return a == 3;
    });
    r.add([&] {
        log.push_back("b" + std::to_string(++b));
        return true;
    });
    for (int frame = 0; frame < 5; ++frame) r.run();
    // Frame 1 runs both in the order of adding; b is then done, a goes on to its third step, and
    // frames 4 and 5 find nothing to run.
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "b1", "a2", "a3"}));
    EXPECT_TRUE(r.empty());
}

TEST(FrameRoutines, ARoutineStartedByAStepBeginsOnTheNextFrame) {
    FrameRoutines r;
    int inner = 0;
    r.add([&] {
        r.add([&] {
            ++inner;
            return true;
        });
        return true;
    });
    r.run();
    EXPECT_EQ(inner, 0);
    EXPECT_EQ(r.size(), 1u);
    r.run();
    EXPECT_EQ(inner, 1);
    EXPECT_TRUE(r.empty());
}

}  // namespace
}  // namespace orvex

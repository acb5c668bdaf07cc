/*
 * Checks how waiting requests are timed, resent and settled, and how repeated incoming requests
 * are recognised. A ReplySlot holds a request until its answer arrives or stepRetry(), called once
 * per period, gives up. DuplicateRing covers the other direction by remembering recent requests
 * along with their sender.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "protocol/reply_slots.h"

using namespace orvex;

namespace {
// The wait before each timeout, in periods. Added up they give the expected points: 2, 2+3 = 5,
// 5+4 = 9, and so on up to 66.
constexpr std::array<std::uint8_t, 12> kTimes{2, 3, 4, 5, 6, 6, 6, 6, 7, 7, 7, 7};

std::vector<int> periodsOf(RetryStep wanted, bool early, int* giveUpAt) {
    ReplySlot s;
    s.netcount = 1;
    std::vector<int> at;
    for (int p = 1; p <= 100; ++p) {
        RetryStep r = stepRetry(s, kTimes, 12, 2, early);
        // Timeout here stands for any step other than Wait, so resends and the final GiveUp are
        // listed as well; other values must match exactly.
        if (r == wanted || (wanted == RetryStep::Timeout && r != RetryStep::Wait)) at.push_back(p);
        if (r == RetryStep::GiveUp) {
            *giveUpAt = p;
            break;
        }
    }
    return at;
}
}  // namespace

TEST(RetrySchedule, TimeoutsFallOnTheFixedPeriods) {
    int giveUp = 0;
    EXPECT_EQ(periodsOf(RetryStep::Timeout, false, &giveUp),
              (std::vector<int>{2, 5, 9, 14, 20, 26, 32, 38, 45, 52, 59, 66}));
    EXPECT_EQ(giveUp, 66);
}

TEST(RetrySchedule, ResendsFromTheThirdTimeoutOrFromTheFirstOnAStrongLink) {
    int giveUp = 0;
    // The timeouts at 2 and 5 pass without a resend. Period 66 is missing because the twelfth
    // timeout gives up instead.
    EXPECT_EQ(periodsOf(RetryStep::Resend, false, &giveUp), (std::vector<int>{9, 14, 20, 26, 32, 38, 45, 52, 59}));
    EXPECT_EQ(periodsOf(RetryStep::Resend, true, &giveUp), (std::vector<int>{2, 5, 9, 14, 20, 26, 32, 38, 45, 52, 59}));
}

TEST(DuplicateRing, RepeatIsRecognisedUntilSixteenOthersArrive) {
    DuplicateRing<16> ring;
    EXPECT_FALSE(ring.seenOrRecord(7, 100));
    EXPECT_TRUE(ring.seenOrRecord(7, 100));
    // Together with 100 these fill the 16 places. The repeat above took no place of its own, and
    // being seen again does not renew an entry, so 100 is still the oldest and goes first.
    for (std::uint32_t i = 1; i <= 15; ++i) EXPECT_FALSE(ring.seenOrRecord(7, 100 + i));
    EXPECT_TRUE(ring.seenOrRecord(7, 100));  // still among the last 16
    EXPECT_FALSE(ring.seenOrRecord(7, 200));  // the 17th distinct evicts the oldest
    EXPECT_FALSE(ring.seenOrRecord(7, 100));
}

TEST(ReplySlots, SettleFreesTheFirstMatchOnlyAndCodeQueriesSeePendingSlots) {
    ReplySlots<8> slots;
    const Endpoint machine{0xC0A80107, 3333};
    slots.slots[2].netcount = 55;
    // The code is read from the first byte of the stored request, below the 0x80 bit.
    slots.slots[2].buf[0] = 0x80 | 3;
    slots.slots[2].ipport = machine;
    EXPECT_FALSE(slots.noneWithCode(3));
    EXPECT_TRUE(slots.noneWithCode(4));
    EXPECT_EQ(slots.firstFree(), 0);
    EXPECT_EQ(slots.settle(56, machine), -1);
    // Returns the index of the settled slot, or -1 when no waiting request has that number.
    EXPECT_EQ(slots.settle(55, machine), 2);
    EXPECT_TRUE(slots.noneWithCode(3));
}

TEST(ReplySlots, AnAnswerSettlesOnlyFromTheEndpointItsRequestWentTo) {
    ReplySlots<8> slots;
    const Endpoint machine{0xC0A80107, 3333};
    slots.slots[0].netcount = 70;
    slots.slots[0].ipport = machine;
    EXPECT_EQ(slots.settle(70, {0xC0A80108, 3333}), -1) << "another address";
    EXPECT_EQ(slots.settle(70, {0xC0A80107, 3334}), -1) << "another port";
    // Answers from the wrong endpoint must leave the request waiting, so that the real answer can
    // still settle it.
    EXPECT_TRUE(slots.slots[0].pending());
    EXPECT_EQ(slots.settle(70, machine), 0);
}

TEST(DuplicateRing, TheSameIdentityFromAnotherSenderIsNoRepeat) {
    DuplicateRing<16> ring;
    const Endpoint machine{0x7F000001, 40000}, forger{0x7F000001, 40001};
    // The sender is part of what is compared. Without it, this first entry would make the
    // machine's request look like a repeat and it would be dropped.
    EXPECT_FALSE(ring.seenOrRecord(9, 500, forger));
    EXPECT_FALSE(ring.seenOrRecord(9, 500, machine)) << "the machine's own request is acted on";
    EXPECT_TRUE(ring.seenOrRecord(9, 500, machine));
}

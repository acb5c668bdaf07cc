// The usage counters of a machine whose two sides (WiFi and Bluetooth LE)
// keep one record and advance it to the same moments.
#include <gtest/gtest.h>

#include "sim/usage_records.h"

namespace {

using orvex::sim::UsageRecords;

struct Step {
    bool wifiEngraving, bleEngraving;
};

TEST(UsageRecords, AStepCountsAsEngravingWhenEitherSideEngravedItWhicheverAdvancedFirst) {
    const Step steps[] = {{false, true}, {true, false}, {true, true}, {false, false}};
    for (const Step& s : steps) {
        UsageRecords usage{orvex::sim::SimOptions{}};
        const auto before = usage.data();
        usage.advance(0, 1, false);
        usage.advance(0, 1, false);
        // Ten seconds in steps of 10 ms, both sides at every step.
        for (std::int64_t t = 10; t <= 10000; t += 10) {
            usage.advance(t, 1, s.wifiEngraving);
            usage.advance(t, 1, s.bleEngraving);
        }
        const std::uint32_t expected = (s.wifiEngraving || s.bleEngraving) ? 100 : 0;  // tenths of a second
        EXPECT_EQ(usage.data().dpowerdktime - before.dpowerdktime, expected)
            << "wifi " << s.wifiEngraving << " ble " << s.bleEngraving;
        EXPECT_EQ(usage.data().dpowerstartuptime - before.dpowerstartuptime, 100u) << "time on counted once";
    }
}

}  // namespace

// A central that floods the simulated engraver's Bluetooth LE side with
// writes it refuses (settings with a bad checksum, empty firmware offers):
// its log keeps the first line of each kind and sums up the rest once a
// second, and every refusal is still counted.
#include <algorithm>
#include <regex>

#include "ble_fixture.h"

using namespace orvex;
using namespace orvex::testing;

namespace {

using Bytes = std::vector<std::uint8_t>;

class BleLogFlood : public BleTest {
protected:
    std::uint16_t netcount = 20000;  // far from the app's own
    void writeRequest(std::uint8_t code, const Bytes& payload) {
        Bytes f(4 + payload.size());
        f[0] = std::uint8_t(0x80 | code);
        f[1] = std::uint8_t(netcount);
        f[2] = std::uint8_t(netcount >> 8);
        f[3] = std::uint8_t(f.size());
        ++netcount;
        std::copy(payload.begin(), payload.end(), f.begin() + 4);
        central.write(bleAddr, "0000ffe0-0000-1000-8000-00805f9b34fb", "0000ffe1-0000-1000-8000-00805f9b34fb",
                      f.data(), f.size(), false);
    }
};

TEST_F(BleLogFlood, AFloodOfRefusedWritesLeavesTheFirstLineOfEachKindAndOneSummaryASecond) {
    startBoth();
    bleOnline();
    std::vector<std::string> lines;
    bleMachine->setLog([&](const std::string& l) { lines.push_back(l); });
    Bytes badSettings{o::setsettinguserram, 1};
    badSettings.resize(2 + 128, 0x5A);  // the record's second half, its checksum wrong
    const Bytes emptyImage{1, 0, 0, 0, 0, 0, 0, 0};
    const std::uint64_t refusedBefore = bleMachine->counters().settingsRefused;
    const std::int64_t t0 = now;
    constexpr int sent = 600;
    for (int i = 0; i < sent; ++i) {
        writeRequest(i % 2 ? o::setsetting : o::intota, i % 2 ? badSettings : emptyImage);
        if (i % 4 == 3) go(10);
    }
    ASSERT_TRUE(until([&] { return bleMachine->counters().settingsRefused - refusedBefore == sent / 2; }, 10000))
        << "every bad record reaches the machine";
    go(1000);  // the last second's summary
    const std::int64_t seconds = (now - t0) / 1000;
    ASSERT_GE(seconds, 1) << "the flood lasts long enough to be summed up more than once";

    std::size_t summaries = 0;
    std::uint64_t settingsLines = 0;
    const std::regex settingsSummed("settings refused x([0-9]+)");
    for (const std::string& l : lines) {
        std::smatch m;
        if (l.starts_with("ble: and ")) {
            ++summaries;
            if (std::regex_search(l, m, settingsSummed)) settingsLines += std::stoull(m[1]);
        } else if (l == "ble: settings refused") {
            ++settingsLines;
        }
    }
    const std::string all = ::testing::PrintToString(lines);
    EXPECT_LE(summaries, std::size_t(seconds + 1)) << all;
    // The refused record, the refused offer and the rejected image.
    EXPECT_LE(lines.size() - summaries, 3u) << all;
    EXPECT_EQ(settingsLines, std::uint64_t(sent / 2)) << "each refusal is written or counted\n" << all;
    EXPECT_NE(std::find(lines.begin(), lines.end(), "ble: settings refused"), lines.end()) << all;
}

}  // namespace

/*
 * Fixes the texts, colours and picture names that raw status values of a machine are turned into.
 * The functions keep no state, so each check stands alone. Most numbers arrive as scaled integers,
 * and the battery and temperature values also carry a flag in their top bit that selects red,
 * which must be removed before the number is read.
 */
#include <gtest/gtest.h>

#include "wifi/status_format.h"

using namespace orvex;

TEST(BatteryText, ShowsChargeFlagAndMissingBattery) {
    struct Case {
        std::uint8_t dianliang;
        const char* text;
        Color color;
    };
    // The low seven bits are the charge and 127 there means no battery, so 0xFF and 0x7F both read
    // "NO" and differ only in the colour taken from the top bit.
    const Case cases[] = {
        {0x85, "5%", colors::red},   {0xFF, "NO", colors::red},   {0x7F, "NO", colors::black},
        {100, "100%", colors::black}, {0, "0%", colors::black},   {0x80, "0%", colors::red},
    };
    for (const auto& c : cases) {
        const ColoredText t = batteryText(c.dianliang, 0, 0);
        EXPECT_EQ(t.text, c.text) << int(c.dianliang);
        EXPECT_EQ(t.color, c.color) << int(c.dianliang);
    }
}

TEST(BatteryText, OnExternalPowerWithBatteryShowsItsVoltageInTheFlagColour) {
    EXPECT_EQ(batteryText(0x85, 1, 392), (ColoredText{"3.92v", colors::red}));
    EXPECT_EQ(batteryText(60, 2, 405), (ColoredText{"4.05v", colors::black}));
    // Voltages come in hundredths, so 405 is 4.05; a reading as low as 99 is shown as zero and not
    // as 0.99.
    EXPECT_EQ(batteryText(60, 2, 99), (ColoredText{"0.00v", colors::black}));
    EXPECT_EQ(batteryText(60, 3, 405).text, "60%");  // battery disconnected: the charge again
}

TEST(TemperatureText, ReadsTheWordWithItsOverTemperatureFlag) {
    // Without the flag 0x8190 is 400, in tenths of a degree with an offset of 200: (400 - 200) /
    // 10 = 20.0.
    EXPECT_EQ(temperatureText(0x8190), (ColoredText{"20.0℃", colors::red}));
    EXPECT_EQ(temperatureText(0x0190), (ColoredText{"20.0℃", colors::black}));
    EXPECT_EQ(temperatureText(457).text, "25.7℃");
    // (195 - 200) / 10 is -0.5; the sign would be lost if the whole degrees were formatted
    // separately as an integer.
    EXPECT_EQ(temperatureText(195).text, "-0.5℃");
    EXPECT_EQ(temperatureText(0).text, "-20.0℃");
    EXPECT_FLOAT_EQ(temperatureCelsius(0x8190), 20.0f);
}

TEST(SignalBars, LowerValuesAreStrongerAtTheBoundaries) {
    // The pairs take the last value of one step and the first of the next, such as 55 and 56, so a
    // limit shifted by one is noticed.
    const std::pair<int, int> cases[] = {{0, 5},  {55, 5}, {56, 4}, {65, 4}, {66, 3}, {76, 3}, {77, 2},
                                         {85, 2}, {86, 1}, {95, 1}, {96, 0}, {255, 0}};
    for (auto [x, bars] : cases) {
        EXPECT_EQ(signalBars(std::uint8_t(x)), bars) << x;
        EXPECT_EQ(signalSprite(std::uint8_t(x)), "xinhao" + std::to_string(bars) + "sprite");
    }
}

TEST(StatusPictures, KnownValuesNameAPictureOthersNone) {
    EXPECT_EQ(powerSprite(0), "usbdisconnectsprite");
    EXPECT_EQ(powerSprite(3), "usbconnectsprite");
    EXPECT_EQ(powerSprite(4), "");
    EXPECT_EQ(stateSprite(0), "ztidesprite");
    EXPECT_EQ(stateSprite(5), "ztdownsprite");
    EXPECT_EQ(stateSprite(6), "ztpreviewsprite");
    EXPECT_EQ(stateSprite(7), "");
    EXPECT_EQ(netstateText(2), "AP");
    EXPECT_EQ(netstateText(10), "AP");
    EXPECT_EQ(netstateText(9), "WIFI2-L");
    EXPECT_EQ(netstateText(3), "");
    EXPECT_EQ(modelSprite(14), "q1c_14");
    // Unlike the other lookups, which return an empty name, a model outside the table falls back
    // to the picture of model 1.
    EXPECT_EQ(modelSprite(0), "q1c_1");
    EXPECT_EQ(modelSprite(15), "q1c_1");
}

TEST(ProgressText, UsesTheShortestDecimalForm) {
    // Values are hundredths of a percent. Only trailing zeros are dropped, so 1230 gives 12.3 but
    // 1205 keeps its inner zero.
    EXPECT_EQ(progressText(1234), "12.34%");
    EXPECT_EQ(progressText(1230), "12.3%");
    EXPECT_EQ(progressText(1205), "12.05%");
    EXPECT_EQ(progressText(5000), "50%");
    EXPECT_EQ(progressText(0), "0%");
    EXPECT_EQ(progressText(10000), "100%");
}

TEST(ClockText, SplitsTenthsWithoutLeadingZeros) {
    EXPECT_EQ(clockText(0), "0:0:0.0");
    EXPECT_EQ(clockText(1), "0:0:0.1");
    // One hour is 36000 tenths; 1200 more make 2 minutes, 50 make 5 seconds and 7 remain as the
    // fraction.
    EXPECT_EQ(clockText(36000 + 2 * 600 + 5 * 10 + 7), "1:2:5.7");
    // hmsText() takes whole seconds, not tenths: 3725 = 3600 + 2 * 60 + 5.
    EXPECT_EQ(hmsText(3725), "1:2:5");
    EXPECT_EQ(hmsText(59), "0:0:59");
}

TEST(SpeedText, NamesTheUnitAndTheTimeLeft) {
    // 65535 stands for "longer than can be told"; 65534, one less, is still a real time: 18 * 3600
    // + 12 * 60 + 14 seconds.
    EXPECT_EQ(speedText(120, true, 65535), "Speed:120KB/S  >18hour");
    EXPECT_EQ(speedText(800, false, 65535), "Speed:800P/S  >18hour");
    EXPECT_EQ(speedText(800, false, 3725), "Speed:800P/S  1:2:5");
    EXPECT_EQ(speedText(7, true, 65534), "Speed:7KB/S  18:12:14");
}

TEST(VoltsText, TwoDecimalsAboveTheFloor) {
    // The second argument is the floor in the same hundredths as the value, and the floor itself
    // is still shown: 149 gives zero, 150 gives 1.50.
    EXPECT_EQ(voltsText(149, 150, "V"), "0.00V");
    EXPECT_EQ(voltsText(150, 150, "V"), "1.50V");
    EXPECT_EQ(voltsText(1205, 150, "V"), "12.05V");
    EXPECT_EQ(voltsText(2047, 100, "V"), "20.47V");
}

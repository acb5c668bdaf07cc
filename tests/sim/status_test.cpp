// Status polls, slow drift of the telemetry, and what an unknown or malformed
// datagram gets.
#include <cmath>

#include "sim/telemetry.h"
#include "sim_fixture.h"

using namespace orvex;
using namespace orvex::sim;
using namespace orvex::sim::testing;

namespace {

// One row of options and the wire values they must produce. Without a power value the machine
// picks its own: 1 with the 80 percent battery, 3 with no battery.
struct StatusCase {
    const char* label;
    std::optional<int> battery;
    std::optional<std::uint8_t> power;
    double temperature;
    std::uint8_t signal;
    std::uint8_t netstate;
    // expected
    std::uint8_t dianliang, xinhao, statusPower;
    std::uint16_t wendu, dianya, batv;
};

// wendu is tenths of a degree above -20, so 25.0 gives (25 + 20) * 10 = 450 and -5.0 gives 150;
// bit 15 is the over-temperature flag, set at 70.0 but not at 60.0. In dianliang, bit 7 marks a
// low battery and 127 stands for none. dianya is 0 only in the row on battery.
const StatusCase kStatus[] = {
    {"charging", 80, std::nullopt, 25.0, 40, 0, 80, 40, 1, 450, 505, 407},
    {"on battery and low", 10, 0, 41.3, 70, 8, 0x80 | 10, 70, 0, 613, 0, 339},
    {"full on the charger", 100, 2, 0.0, 0, 1, 100, 0, 2, 200, 505, 420},
    {"battery disconnected", 55, 3, 60.0, 255, 2, 55, 255, 3, 800, 505, 380},
    {"no battery", std::nullopt, std::nullopt, -5.0, 90, 10, 127, 90, 3, 150, 505, 0},
    {"over temperature", 50, 1, 70.0, 40, 0, 50, 40, 1, 0x8000 | 900, 505, 380},
};

// GoogleTest finds this by its argument's type and prints the label in failures instead of the raw
// bytes of the struct.
void PrintTo(const StatusCase& c, std::ostream* os) { *os << c.label; }

// SimOnFakeNet already derives from Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class StatusReport : public SimOnFakeNet, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(StatusReport, IsTwentySevenBytesWithTheConfiguredTelemetry) {
    const auto& c = GetParam();
    SimOptions o;
    o.battery = c.battery;
    o.power = c.power;
    o.temperature = c.temperature;
    o.signal = c.signal;
    o.netstate = c.netstate;
    start(o);
    const std::uint32_t n = request(o::report);
    const Received r = exchange();
    // Stops here on a wrong size, because readStatus() indexes up to byte 26 unchecked.
    ASSERT_EQ(r.bytes.size(), 27u);
    EXPECT_EQ(r.first(), 0xC3);
    EXPECT_EQ(r.netcount(), n);
    EXPECT_EQ(r.lengthField(), 27u);
    const Status s = readStatus(r);
    EXPECT_EQ(s.zt, 0);
    EXPECT_EQ(s.netstate, c.netstate);
    EXPECT_EQ(s.power, c.statusPower);
    EXPECT_EQ(s.dianliang, c.dianliang);
    EXPECT_EQ(s.wendu, c.wendu);
    EXPECT_EQ(s.xinhao, c.xinhao);
    EXPECT_EQ(s.dianya, c.dianya);
    EXPECT_EQ(s.batv, c.batv);
    EXPECT_EQ(s.progress, 0);
    EXPECT_EQ(s.dktime, 0u);
}

// Test names may not contain spaces, so "no battery" becomes no_battery; labels must stay unique
// and free of other punctuation.
INSTANTIATE_TEST_SUITE_P(Options, StatusReport, ::testing::ValuesIn(kStatus), [](const auto& info) {
    std::string s = info.param.label;
    for (auto& ch : s)
        if (ch == ' ') ch = '_';
    return s;
});

class MachineStatus : public SimOnFakeNet {};
class Dispatch : public SimOnFakeNet {};

TEST_F(MachineStatus, JobFiguresAreEncodedAcrossTheirSharedBytes) {
    start();
    MachineState& m = sim->state();
    m.zt = zt::ztlxdking;
    m.progress = 0x7ABC;
    m.isdownsp = true;
    m.dktime = 0xFEDCB;  // 20 bits: the top four share byte 23 with the speed
    // Speed has 12 bits; its top 0xA joins the 0xF of dktime, making byte 23 0xFA.
    m.speed = 0xA5F;
    m.sytime = 3725;
    const Status s = status();
    EXPECT_EQ(s.zt, zt::ztlxdking);
    EXPECT_EQ(s.progress, 0x7ABC);
    EXPECT_TRUE(s.isdownsp);
    EXPECT_EQ(s.dktime, 0xFEDCBu);
    EXPECT_EQ(s.speed, 0xA5F);
    EXPECT_EQ(s.sytime, 3725);
}

TEST_F(MachineStatus, TemperatureAndSignalWanderSlowlyAroundTheConfiguredValues) {
    SimOptions o;
    o.temperature = 30;
    o.signal = 50;
    start(o);
    bool temperatureMoved = false, signalMoved = false;
    for (int minute = 1; minute <= 10; ++minute) {
        now += 60000;
        const Status s = status();
        // Undoes the encoding after masking the flag: 500 gives 500 / 10 - 20 = 30.0, the
        // configured value.
        const double celsius = (s.wendu & 0x7FFF) / 10.0 - 20.0;
        EXPECT_NEAR(celsius, 30.0, 1.0) << minute;
        EXPECT_NEAR(s.xinhao, 50, 2) << minute;
        temperatureMoved = temperatureMoved || s.wendu != 500;
        signalMoved = signalMoved || s.xinhao != 50;
    }
    EXPECT_TRUE(temperatureMoved);
    EXPECT_TRUE(signalMoved);
    // Within a second nothing visible changes.
    const Status a = status();
    now += 1000;
    const Status b = status();
    // A drift too small to see can still tip the rounding, so one tenth of a degree is allowed.
    EXPECT_NEAR(a.wendu, b.wendu, 1);
}

TEST_F(MachineStatus, BatteryDrainsOnBatteryAndChargesToFullOnTheCharger) {
    SimOptions o;
    o.battery = 80;
    o.power = 0;
    start(o);
    now += 10 * 60000;  // one percent every two minutes
    EXPECT_EQ(status().dianliang, 75);

    sim->telemetry().setPower(1);
    sim->telemetry().setCharge(97);
    // The charger adds one percent a minute: 97 becomes 99, then 101 is capped at 100 and power
    // turns from 1 (charging) to 2 (full).
    now += 2 * 60000;
    Status s = status();
    EXPECT_EQ(s.dianliang, 99);
    EXPECT_EQ(s.power, 1);
    now += 2 * 60000;
    s = status();
    EXPECT_EQ(s.dianliang, 100);
    EXPECT_EQ(s.power, 2);
}

TEST_F(MachineStatus, DrainingBelowTheThresholdRaisesTheLowBatteryFlag) {
    SimOptions o;
    o.battery = 12;
    o.power = 0;
    start(o);
    EXPECT_EQ(status().dianliang, 12);
    // Four minutes take 12 down to 10; the extra millisecond carries the charge just past that
    // point.
    now += 4 * 60000 + 1;
    EXPECT_EQ(status().dianliang, 0x80 | 10);
    now += 60 * 60000;
    EXPECT_EQ(status().dianliang, 0x80);  // empty, never below zero
}

TEST_F(MachineStatus, OverTemperatureSwitchSetsTheFlagWithoutChangingTheReading) {
    start();
    sim->telemetry().forceOverTemperature = true;
    const Status s = status();
    EXPECT_EQ(s.wendu, 0x8000 | 450);
}

struct BadDatagram {
    const char* label;
    std::vector<std::uint8_t> bytes;
};

std::vector<BadDatagram> badDatagrams() {
    auto longer = frame(0x83, kAppId, 1);
    wr16(&longer[9], 12);
    auto shorter = frame(0x83, kAppId, 2);
    wr16(&shorter[9], 10);
    auto ten = frame(0x83, kAppId, 3);
    ten.resize(10);
    // The length is made to agree with the size, so only the missing header byte is wrong.
    ten[9] = 10;
    auto noBit7 = frame(0x03, kAppId, 4);
    return {{"length field one more than its size", longer},
            {"length field one less than its size", shorter},
            {"ten bytes", ten},
            {"bit 7 clear", noBit7},
            {"empty", {}}};
}

TEST_F(Dispatch, InvalidDatagramsAreDroppedWithoutAWord) {
    start();
    const auto bad = badDatagrams();
    for (const auto& b : bad) sendRaw(b.bytes);
    request(o::report);  // a good one behind them is still answered
    poll();
    const auto r = received();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].first(), 0xC3);
    // Silence alone would not show that the machine took them in; the counter does, the empty one
    // included.
    EXPECT_EQ(sim->counters().invalidDropped, bad.size());
}

TEST_F(Dispatch, RequestsWithCodesItDoesNotKnowGetABareAcknowledgement) {
    start();
    for (std::uint8_t code : {0, 1, 15, 17, 19, 20, 31}) {
        // Sub-command 5 means nothing to getsetting (15) or fac (19).
        const std::uint32_t n = request(code, {0x05, 0x55});
        const Received r = exchange();
        // The acknowledgement carries code 0 whatever was asked: code 31 gets 0xC0, not 0xDF.
        EXPECT_EQ(r.first(), 0xC0) << int(code);
        EXPECT_EQ(r.bytes.size(), 11u) << int(code);
        EXPECT_EQ(r.id(), kAppId);
        EXPECT_EQ(r.netcount(), n);
    }
    EXPECT_EQ(sim->counters().unknownAcked, 7u);
    EXPECT_EQ(sim->counters().requestsByCode[15], 1u);
}

TEST_F(Dispatch, AnswersToTheApplicationAreNeverAnswered) {
    start();
    // The top bits 11 make this an answer, and no request numbered 42 is waiting for it. Replying
    // to answers could keep two peers talking without end.
    sendRaw(frame(0xC3, kAppId, 42));
    poll();
    EXPECT_TRUE(received().empty());
    EXPECT_EQ(sim->counters().staleAnswers, 1u);
}

}  // namespace

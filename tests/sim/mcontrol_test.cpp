// Machine commands: battery, fan, laser pointer, calibration, shut down, restart.
#include "sim_fixture.h"

using namespace orvex;
using namespace orvex::sim;
using namespace orvex::sim::testing;

namespace {

// Sends machine commands to a simulated machine and checks the answer together with the state it
// leaves behind. A known command is answered with 0xC5 and its sub-command at byte 11, sometimes
// followed by a result; anything else gets a bare header. The power tests go further: a connected
// application is also sent an event, and the machine waits for the answer or gives up before it
// switches off or restarts. Time moves only when a test advances it.
struct BatteryCase {
    const char* label;
    std::optional<int> battery;
    std::uint8_t powerBefore;
    std::uint8_t powerAfter;
};

// The command is a toggle that depends on the power state: 1 (charging) and 2 (full) go to 3
// (disconnected), and 3 goes back to 1, or to 2 when the charge is 100. State 0 has no external
// supply to fall back on, so it stays.
const BatteryCase kBattery[] = {
    {"charging battery is disconnected", 60, 1, 3},
    {"full battery is disconnected", 100, 2, 3},
    {"disconnected battery is reconnected to charge", 60, 3, 1},
    {"disconnected full battery is reconnected as full", 100, 3, 2},
    {"machine on battery alone cannot drop it", 60, 0, 0},
    {"machine without a battery stays on external power", std::nullopt, 3, 3},
};

void PrintTo(const BatteryCase& c, std::ostream* os) { *os << c.label; }

class BatteryToggle : public SimOnFakeNet, public ::testing::WithParamInterface<BatteryCase> {};

TEST_P(BatteryToggle, AnswersWithTheResultingPowerStateThatStatusReportsShowToo) {
    const auto& c = GetParam();
    SimOptions o;
    o.battery = c.battery;
    o.power = c.powerBefore;
    start(o);
    request(o::mcontrol, {o::mc_battery, 0});
    const Received r = exchange();
    ASSERT_EQ(r.bytes.size(), 13u);
    EXPECT_EQ(r.first(), 0xC5);
    EXPECT_EQ(r.at(11), o::mc_battery);
    EXPECT_EQ(r.at(12), c.powerAfter);
    // A separate status request must agree with the answer, so that the application does not see
    // two power states.
    EXPECT_EQ(status().power, c.powerAfter);
}

// gtest test names may hold only letters, digits and underscores, so the spaces in the labels are
// replaced.
INSTANTIATE_TEST_SUITE_P(Power, BatteryToggle, ::testing::ValuesIn(kBattery), [](const auto& info) {
    std::string s = info.param.label;
    for (auto& ch : s)
        if (ch == ' ') ch = '_';
    return s;
});

class MachineCommands : public SimOnFakeNet {};

TEST_F(MachineCommands, FanToggleAnswersOnThenOff) {
    start();
    // The payload is the same in each round; the fan starts off, and the state it is in decides
    // the answer.
    for (std::uint8_t expected : {1, 0, 1}) {
        request(o::mcontrol, {o::mc_fan, 0});
        const Received r = exchange();
        EXPECT_EQ(r.first(), 0xC5);
        EXPECT_EQ(r.at(11), o::mc_fan);
        EXPECT_EQ(r.at(12), expected);
        EXPECT_EQ(sim->state().fan, expected == 1);
    }
}

struct LaserCase {
    std::vector<std::uint8_t> payload;
    LaserPointer pointer;
    std::uint8_t level;
};

TEST_F(MachineCommands, LaserPointerTakesEachLevelWithItsModelValue) {
    start();
    // The byte after mc_laser picks the pointer: 255 weak, 120 medium, 4 strong, 0 off. For weak
    // and medium the last byte is the level to be stored.
    const LaserCase cases[] = {
        {{o::mc_laser, 255, 0, 27}, LaserPointer::Weak, 27},
        {{o::mc_laser, 120, 0, 32}, LaserPointer::Medium, 32},
        {{o::mc_laser, 4, 100, 0}, LaserPointer::Strong, 0},
        {{o::mc_laser, 0}, LaserPointer::Off, 0},
    };
    for (const auto& c : cases) {
        request(o::mcontrol, c.payload);
        const Received r = exchange();
        EXPECT_EQ(r.first(), 0xC5);
        EXPECT_EQ(r.at(11), o::mc_laser);
        EXPECT_EQ(r.bytes.size(), 12u);
        EXPECT_EQ(sim->state().laser, c.pointer);
        // The level is compared for these two pointers only; the table's 0 in the other rows is
        // not checked.
        if (c.pointer == LaserPointer::Weak || c.pointer == LaserPointer::Medium) {
            EXPECT_EQ(sim->state().laserLevel, c.level);
        }
    }
}

TEST_F(MachineCommands, CalibrationIsAcknowledgedWithItsSubCommand) {
    start();
    request(o::mcontrol, {o::mc_calibrate, 1});
    const Received r = exchange();
    EXPECT_EQ(r.first(), 0xC5);
    EXPECT_EQ(r.at(11), o::mc_calibrate);
    EXPECT_EQ(sim->state().calibrations, 1);
}

TEST_F(MachineCommands, CommandWithoutASubCommandOrAnUnknownOneGetsABareAcknowledgement) {
    start();
    // The first element spells out its type because the list's element type cannot be deduced from
    // nested braces alone. The last payload has a known sub-command with an unknown pointer value,
    // 9.
    for (const std::vector<std::uint8_t>& payload : {std::vector<std::uint8_t>{}, {'z', 1}, {o::mc_laser, 9, 9, 9}}) {
        request(o::mcontrol, payload);
        const Received r = exchange();
        EXPECT_EQ(r.first(), 0xC0);
        EXPECT_EQ(r.bytes.size(), 11u);
    }
    // A refused payload must leave the state as it was after the start.
    EXPECT_EQ(sim->state().laser, LaserPointer::Off);
    EXPECT_EQ(sim->state().fan, false);
}

// Shut down and restart: the answer, then the power event, then silence.
class PowerDown : public SimOnFakeNet {
protected:
    // Connects first, since without a known application the machine would send no event. Returns
    // the event so that the caller can answer it, or leave it unanswered.
    Received commandAndEvent(std::uint8_t sub) {
        request(o::findreply);  // connect
        exchange();
        request(o::mcontrol, {sub});
        poll();
        auto r = received();
        EXPECT_EQ(r.size(), 2u);
        // ASSERT macros need a void function, so this return guards the indexing below instead.
        if (r.size() != 2) return {};
        EXPECT_EQ(r[0].first(), 0xC5);
        EXPECT_EQ(r[0].at(11), sub);
        EXPECT_TRUE(r[1].isRequest());
        EXPECT_EQ(r[1].code(), o::fac);
        EXPECT_EQ(r[1].id(), sim->id());
        EXPECT_EQ(r[1].bytes.size(), 14u);
        EXPECT_EQ(r[1].at(11), 1);
        EXPECT_EQ(r[1].at(12), 's');
        return r[1];
    }
    // Sends both a probe and a report request; one datagram back is enough for true. Datagrams
    // received earlier count too, so callers must have collected them.
    bool answersAnything() {
        probe();
        request(o::report);
        poll();
        return !received().empty();
    }
};

TEST_F(PowerDown, ShutDownAnswersThenReportsTurnedOffThenFallsSilent) {
    start();
    const Received event = commandAndEvent(o::mc_shutdown);
    // Byte 13 of the event is 2 for turned off and 1 for restarting.
    EXPECT_EQ(event.at(13), 2);
    EXPECT_EQ(sim->power(), PowerState::ShuttingDown);
    answer(event, 0);
    poll();
    EXPECT_EQ(sim->power(), PowerState::Off);
    advance(60000);
    EXPECT_FALSE(answersAnything());
    EXPECT_GT(sim->counters().ignoredWhileOff, 0u);
    // Datagrams that reach a machine that is off are dropped before they are counted by code.
    EXPECT_EQ(sim->counters().requestsByCode[o::report], 0u);
}

TEST_F(PowerDown, UnansweredPowerEventIsResentThenTheMachineGoesOffAnyway) {
    start();
    const Received event = commandAndEvent(o::mc_shutdown);
    // While shutting down it hears nothing but the answer to its event.
    request(o::report);
    advance(sim->options().retryGapsMs[0]);
    auto r = received();
    ASSERT_EQ(r.size(), 1u);
    // The resend is the same datagram byte for byte, netcount included, so the application can
    // recognise it as a repeat.
    EXPECT_EQ(r[0].bytes, event.bytes);
    advance(10000);
    EXPECT_EQ(sim->power(), PowerState::Off);
    EXPECT_EQ(sim->counters().requestsGivenUp, 1u);
    // Collects the resends sent meanwhile, which answersAnything() would otherwise take for
    // answers.
    received();
    EXPECT_FALSE(answersAnything());
}

TEST_F(PowerDown, RestartReportsRestartingStaysSilentThenBootsFresh) {
    SimOptions o;
    o.restartMs = 3000;
    start(o);
    request(o::mcontrol, {o::mc_fan, 0});
    exchange();
    ASSERT_TRUE(sim->state().fan);
    const Received event = commandAndEvent(o::mc_restart);
    EXPECT_EQ(event.at(13), 1);
    answer(event, 0);
    poll();
    // 2900 ms lie just inside the 3000 ms restart; the 200 ms that follow pass its end.
    advance(2900);
    EXPECT_FALSE(answersAnything());
    advance(200);
    EXPECT_EQ(sim->power(), PowerState::On);
    EXPECT_FALSE(sim->state().fan);
    // The restarted machine has forgotten the application along with the fan setting.
    EXPECT_FALSE(sim->peer().has_value());
    EXPECT_TRUE(answersAnything());
}

TEST_F(PowerDown, PowerButtonWithNoApplicationSwitchesOffAtOnceAndBackOn) {
    start();
    sim->shutDown(now);
    // With nobody to tell, there is no ShuttingDown phase and no event.
    EXPECT_EQ(sim->power(), PowerState::Off);
    EXPECT_TRUE(received().empty());
    EXPECT_FALSE(answersAnything());
    sim->powerOn();
    EXPECT_TRUE(answersAnything());
}

}  // namespace

// The simulator's command line, and keeping its access code out of every log.
#include <gtest/gtest.h>

#include "platform/fakes/fake_network.h"
#include "sim/options.h"
#include "sim/sim_machine.h"

using namespace orvex;
using namespace orvex::sim;

namespace {

TEST(SimCommandLine, DefaultsDescribeAModelOneMachineOnTheStandardPort) {
    const ParseResult r = parseSimOptions({});
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.options.port, 3333);
    EXPECT_EQ(r.options.bindAddr, 0u);
    EXPECT_EQ(r.options.model, 1);
    EXPECT_EQ(r.options.effectiveVersion(), 3);  // what the app expects of a Q1
    EXPECT_EQ(r.options.effectiveName(), "Orvex Q1");
    EXPECT_FALSE(r.options.accessCode.has_value());
    // The model number sits in the top byte of the id, so the default model 1 is what remains
    // after the shift. The low 24 bits are left unchecked here.
    EXPECT_EQ(r.options.id() >> 24, 1u);
    EXPECT_EQ(r.options.window, 4);
    EXPECT_TRUE(r.options.outDir.empty());
    EXPECT_FALSE(r.options.otaFail);
    EXPECT_FALSE(r.options.stopAfter.has_value());
}

// The line mixes "--name value" with "--name=value". Flags such as --verbose and --ota-fail take
// no value, so the word after them has to be read as the next option; --window right after
// --verbose shows that.
TEST(SimCommandLine, ReadsEveryOptionInBothSpellings) {
    const ParseResult r = parseSimOptions({"--port", "40001", "--bind=127.0.0.1", "--model", "Q4", "--version=9",
                                           "--pcb", "2", "--color", "14", "--name", "Bench Q4", "--id", "0x00BEEF",
                                           "--access-code", "4821", "--access-key", "0x1234", "--battery", "33", "--power", "0",
                                           "--temperature", "36.6", "--signal", "77", "--net", "10", "--loss",
                                           "12.5", "--dup=3", "--delay", "40", "--seed", "99", "--restart-ms",
                                           "800", "--verbose", "--window", "1", "--out=results", "--ota-fail",
                                           "--stop-after", "1234"});
    ASSERT_EQ(r.error, "");
    const SimOptions& o = r.options;
    EXPECT_EQ(o.port, 40001);
    EXPECT_EQ(o.bindAddr, 0x7F000001u);
    EXPECT_EQ(o.model, 4);
    EXPECT_EQ(o.effectiveVersion(), 9);
    EXPECT_EQ(o.pcb, 2);
    EXPECT_EQ(o.color, 14);
    EXPECT_EQ(o.effectiveName(), "Bench Q4");
    // Model 4 goes into the top byte and the number given with --id into the 24 bits below it:
    // 0x04 and 0x00BEEF make 0x0400BEEF.
    EXPECT_EQ(o.id(), 0x0400BEEFu);
    EXPECT_EQ(o.accessCode, std::optional<std::uint16_t>(4821));
    EXPECT_EQ(o.accessKey, 0x1234);
    EXPECT_EQ(o.battery, std::optional<int>(33));
    // An explicit 0 has to come through as 0 and not be mistaken for an option that was left out.
    EXPECT_EQ(o.effectivePower(), 0);
    EXPECT_DOUBLE_EQ(o.temperature, 36.6);
    EXPECT_EQ(o.signal, 77);
    EXPECT_EQ(o.netstate, 10);
    EXPECT_DOUBLE_EQ(o.lossPct, 12.5);
    EXPECT_DOUBLE_EQ(o.dupPct, 3);
    EXPECT_EQ(o.delayMs, 40);
    EXPECT_EQ(o.seed, 99u);
    EXPECT_EQ(o.restartMs, 800);
    EXPECT_TRUE(o.verbose);
    EXPECT_EQ(o.window, 1);
    EXPECT_EQ(o.outDir, "results");
    EXPECT_TRUE(o.otaFail);
    EXPECT_EQ(o.stopAfter, std::optional<std::size_t>(1234));
}

// No --power is given here, so the 3 is derived from the missing battery. Giving both, as in
// "--battery none --power 1", is refused in the table of bad lines below.
TEST(SimCommandLine, NoBatteryMeansExternalPowerWithTheBatteryDisconnected) {
    const ParseResult r = parseSimOptions({"--battery", "none"});
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.options.effectivePower(), 3);
}

TEST(SimCommandLine, HelpIsRecognised) {
    EXPECT_TRUE(parseSimOptions({"--help"}).help);
    EXPECT_NE(usageText().find("--access-code"), std::string::npos);
}

struct BadLine {
    std::vector<std::string> args;
    const char* mentions;
};

TEST(SimCommandLine, RejectsBadValuesNamingTheOption) {
    const BadLine cases[] = {
        {{"--port", "65536"}, "--port"},
        {{"--port", "33x"}, "--port"},
        {{"--port"}, "needs a value"},
        {{"--bind", "localhost"}, "--bind"},
        {{"--bind", "10.0.0.1:5"}, "--bind"},
        {{"--model", "0"}, "--model"},
        {{"--model", "Q11"}, "--model"},
        {{"--version", "2048"}, "--version"},
        {{"--color", "32"}, "--color"},
        {{"--name", ""}, "--name"},
        {{"--name", std::string(256, 'n')}, "--name"},
        {{"--id", "16777216"}, "--id"},
        {{"--access-code", "0"}, "--access-code"},
        {{"--battery", "101"}, "--battery"},
        {{"--battery", "none", "--power", "1"}, "--battery none"},
        {{"--power", "4"}, "--power"},
        {{"--temperature", "hot"}, "--temperature"},
        {{"--temperature", "nan"}, "--temperature"},
        {{"--signal", "-1"}, "--signal"},
        {{"--net", "16"}, "--net"},
        {{"--loss", "100.5"}, "--loss"},
        {{"--dup", "-3"}, "--dup"},
        {{"--delay", "60001"}, "--delay"},
        {{"--seed", "-1"}, "--seed"},
        {{"--window", "0"}, "--window"},
        {{"--window", "7"}, "--window"},
        {{"--out", ""}, "--out"},
        {{"--stop-after", "-1"}, "--stop-after"},
        {{"--stop-after", "half"}, "--stop-after"},
        {{"--frobnicate"}, "unknown option --frobnicate"},
        {{"3333"}, "unknown option 3333"},
    };
    for (const auto& c : cases) {
        const ParseResult r = parseSimOptions(c.args);
        // An accepted line leaves the error empty, so the search fails for that case too. Every
        // row has at least one argument, which args[0] relies on, and an EXPECT lets the remaining
        // rows run after a failure.
        EXPECT_NE(r.error.find(c.mentions), std::string::npos) << c.args[0] << ": " << r.error;
    }
}

TEST(SimCommandLine, BadAccessCodeIsNotEchoed) {
    // 987654 is above 65535 and cannot fit the 16 bit code, so it must be refused. The digits may
    // still be a mistyped real code, which is why the message must not carry them.
    const ParseResult r = parseSimOptions({"--access-code", "987654"});
    EXPECT_NE(r.error, "");
    EXPECT_EQ(r.error.find("987654"), std::string::npos);
}

TEST(SimAccessCode, NeverAppearsInTheLog) {
    SimOptions o;
    o.accessCode = 48213;
    o.verbose = true;
    EXPECT_EQ(describe(o).find("48213"), std::string::npos);
    EXPECT_NE(describe(o).find("access code set"), std::string::npos);

    FakeNetwork net;
    SimMachine sim(o, net);
    std::string log;
    sim.setLog([&](const std::string& line) { log += line + "\n"; });
    ASSERT_TRUE(sim.open());
    auto app = net.create();
    ASSERT_TRUE(app->bind({0, 5000}));
    const std::uint8_t probe = 1;
    app->sendTo({0, 3333}, &probe, 1);
    sim.poll(0);
    // The clock jumps five seconds between the two polls, so lines written by timed work are
    // searched for the code as well as those written when the datagram arrives.
    sim.poll(5000);
    EXPECT_NE(log.find("probe"), std::string::npos);  // the log did record the session
    EXPECT_EQ(log.find("48213"), std::string::npos);
}

}  // namespace

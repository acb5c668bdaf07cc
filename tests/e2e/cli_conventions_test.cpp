// What every verb of orvex-cli does alike: discover's answer when nothing
// answers, machine-readable output with --json, the version.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <regex>

#include "support/cli_process.h"

namespace {

using orvex::testing::Ran;

// The tests start the inherited simulator themselves, each with its own options, and some run
// without one.
class CliConventions : public orvex::testing::CliTest {
protected:
    Ran cli(std::vector<std::string> words) {
        words.insert(words.begin(), orvex::testing::cliProgram());
        return orvex::testing::runToEnd(words, dir / "cli.out", dir / "cli.err");
    }
};

TEST_F(CliConventions, DiscoverSaysSoAndExitsThreeWhenNothingAnswers) {
    // A port nobody listens on makes the silence certain, whatever else runs on the computer.
    const std::uint16_t nobody = orvex::testing::unusedLoopbackPort();
    // The fraction must survive into the message, which says 1.5 s and not 1 or 2.
    const Ran r = cli({"discover", "--probe", "127.0.0.1:" + std::to_string(nobody), "--seconds", "1.5"});
    EXPECT_EQ(r.status, 3);
    // The explanation goes to the error stream, so a script reading the output gets no line it
    // could take for a machine.
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("no machine answered within 1.5 s"), std::string::npos) << r.err;
}

TEST_F(CliConventions, DiscoverListsAMachineAsLinesOrAsJson) {
    // The name holds a three-byte UTF-8 letter, to show that it comes through the protocol and
    // both output forms unchanged.
    ASSERT_TRUE(sim.start({"--name", "Bench \xE6\x9C\xBA"}, dir / "sim.out")) << sim.log();
    const std::string probe = "127.0.0.1:" + std::to_string(sim.port());
    const Ran lines = cli({"discover", "--probe", probe, "--seconds", "3"});
    ASSERT_EQ(lines.status, 0) << lines.err;
    // The tabs on both sides make sure the name fills its whole column.
    EXPECT_NE(lines.out.find("\tBench \xE6\x9C\xBA\t"), std::string::npos) << lines.out;
    EXPECT_EQ(lines.out.find("id\tname"), std::string::npos) << "no header when the output is not a terminal";

    const Ran json = cli({"discover", "--probe", probe, "--seconds", "3", "--json"});
    ASSERT_EQ(json.status, 0) << json.err;
    const auto list = nlohmann::json::parse(json.out);
    ASSERT_TRUE(list.is_array());
    // The list is an array even for a single machine.
    ASSERT_EQ(list.size(), 1u) << json.out;
    EXPECT_EQ(list[0]["name"], "Bench \xE6\x9C\xBA");
    EXPECT_EQ(list[0]["endpoint"], probe);
    // Checked for its kind alone, so the test does not depend on a certain strength.
    EXPECT_TRUE(list[0]["signal"].is_number());
}

TEST_F(CliConventions, OnATerminalDiscoverStartsWithAHeaderLine) {
    ASSERT_TRUE(sim.start({}, dir / "sim.out")) << sim.log();
    // The same verb as above, now with a terminal for its output, which is what brings the header.
    const Ran r = orvex::testing::runOnTerminal(
        {orvex::testing::cliProgram(), "discover", "--probe", "127.0.0.1:" + std::to_string(sim.port()), "--seconds", "2"},
        dir / "cli.out", dir / "cli.err");
    EXPECT_EQ(r.status, 0) << r.out;
    const auto header = r.out.find("id\tname\tmodel\tfirmware\tstate\tbattery\tsignal\tendpoint");
    ASSERT_NE(header, std::string::npos) << r.out;
    // The header has to come before the row of the machine, not just somewhere in the output.
    EXPECT_LT(header, r.out.find("\tOrvex Q1\t")) << r.out;
}

TEST_F(CliConventions, StatusWithJsonWritesOneObjectPerLine) {
    ASSERT_TRUE(sim.start({}, dir / "sim.out")) << sim.log();
    const Ran r = orvex::testing::runCli(dir, {"status", "--json"}, sim.port(), 4);
    ASSERT_EQ(r.status, 0) << r.err;
    std::istringstream in(r.out);
    std::string line;
    int reports = 0;
    // The first line tells of the connection and has no state to compare, so it is read before the
    // loop.
    ASSERT_TRUE(std::getline(in, line));
    EXPECT_TRUE(nlohmann::json::parse(line).contains("connected")) << line;
    while (std::getline(in, line)) {
        // Parsing line by line throws if an object is spread over several lines.
        const auto j = nlohmann::json::parse(line);
        EXPECT_EQ(j["state"], "idle") << line;
        ++reports;
    }
    // The loop alone would pass with no reports at all.
    EXPECT_GE(reports, 1) << r.out;
}

TEST_F(CliConventions, AFailureTheStatusLineShowedIsNotSaidTwice) {
    ASSERT_TRUE(sim.start({}, dir / "sim.out")) << sim.log();
    // The simulator was started without any files, so the verb fails with a message that could
    // come from the status line and again from the final error.
    const Ran r = orvex::testing::runCli(dir, {"sd-engrave"}, sim.port(), 10);
    EXPECT_EQ(r.status, 1);
    const std::string line = "SD has no files";
    const auto first = r.err.find(line);
    ASSERT_NE(first, std::string::npos) << r.err;
    // The second search starts one character after the first find, so it can't meet the same place
    // again.
    EXPECT_EQ(r.err.find(line, first + 1), std::string::npos) << r.err;
}

TEST_F(CliConventions, VersionPrintsTheProgramAndItsVersion) {
    const Ran r = cli({"--version"});
    EXPECT_EQ(r.status, 0);
    // regex_match must cover the whole output: two or three numbers such as 1.2 or 1.2.3, and one
    // line end with nothing after it.
    EXPECT_TRUE(std::regex_match(r.out, std::regex("orvex-cli [0-9]+\\.[0-9]+(\\.[0-9]+)?\n"))) << r.out;
}

}  // namespace

// orvex-cli settings get|set and data as a user runs them, against an
// orvex-sim process on loopback: secrets stay masked, only the fields given
// change, a bad field is named and nothing is sent.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/cli_process.h"

namespace {

namespace fs = std::filesystem;
using orvex::testing::Ran;

// Each test gets a fresh simulator protected by an access code, writes a small JSON file, passes
// it to settings set and judges the effect by a later settings get. The simulator keeps its
// settings between the runs of one test, which makes that check possible, and starts from its
// defaults in the next. Refusals are checked the same way: besides the message, a get must show
// the old values.
class CliSettings : public orvex::testing::CliTest {
protected:
    void SetUp() override {
        CliTest::SetUp();
        // A skip in the base SetUp returns only from that function, so it is checked here before a
        // simulator is started.
        if (IsSkipped()) return;
        ASSERT_TRUE(sim.start({"--access-code", "2468"}, dir / "sim.out")) << sim.log();
    }
    Ran run(std::vector<std::string> args) {
        // The code goes on every command, so a test that gets a refusal knows it is about the
        // settings and not about access.
        args.push_back("--code");
        args.push_back("2468");
        return orvex::testing::runCli(dir, args, sim.port(), 30);
    }
    std::string file(const std::string& name, const std::string& text) {
        const fs::path p = dir / name;
        // The text is written as it is, without checking, so tests can also supply broken JSON.
        std::ofstream(p) << text;
        return p.string();
    }
};

TEST_F(CliSettings, GetPrintsNoSecretInTheClearUnlessAskedFor) {
    // Set accepts the names ending in textbox, while get prints the same fields as wifi_password
    // and wifi_name.
    const Ran set = run({"settings", "set", file("s.json", R"({"sta1psktextbox": "pw-hidden-9", "sta1textbox": "home"})"),
                         "--permanent"});
    ASSERT_EQ(set.status, 0) << set.err;
    EXPECT_NE(set.out.find("Permanently save settings"), std::string::npos);
    EXPECT_FALSE(set.says("pw-hidden-9"));

    const Ran get = run({"settings", "get"});
    ASSERT_EQ(get.status, 0) << get.err;
    EXPECT_NE(get.out.find("\"wifi_name\": \"home\""), std::string::npos) << get.out;
    // The mask has eight stars for an 11-character password and for the 4-character code below, so
    // it does not give away a length.
    EXPECT_NE(get.out.find("\"wifi_password\": \"********\""), std::string::npos) << get.out;
    EXPECT_NE(get.out.find("\"access_code\": \"********\""), std::string::npos) << get.out;
    EXPECT_FALSE(get.says("pw-hidden-9"));
    // The code was passed on the command line too, so this also catches it being echoed back.
    EXPECT_FALSE(get.says("2468"));

    const Ran shown = run({"settings", "get", "--show-secrets"});
    EXPECT_NE(shown.out.find("\"wifi_password\": \"pw-hidden-9\""), std::string::npos) << shown.out;
    EXPECT_NE(shown.out.find("\"access_code\": \"2468\""), std::string::npos) << shown.out;
}

TEST_F(CliSettings, OnlyTheFieldsGivenChangeAndAMaskedSecretIsLeftAlone) {
    ASSERT_EQ(run({"settings", "set", file("a.json", R"({"sta2psktextbox": "second-pw"})")}).status, 0);
    // Taken with secrets shown, so the later comparison works on real values and not on masks.
    const Ran before = run({"settings", "get", "--show-secrets"});
    // What get printed, masked, given back with one change.
    const Ran set = run({"settings", "set",
                         file("b.json", R"({"x_move_speed": 4200, "wifi2_password": "********", "access_code": "********"})")});
    // The stars mean "keep what is there". Taken literally, they would replace the password and
    // the access code.
    ASSERT_EQ(set.status, 0) << set.err;
    // Without --permanent the change is temporary, but the running machine already reports it to
    // the next get.
    EXPECT_NE(set.out.find("Temporarily save settings"), std::string::npos);
    const Ran after = run({"settings", "get", "--show-secrets"});
    EXPECT_NE(after.out.find("\"x_move_speed\": 4200"), std::string::npos) << after.out;
    EXPECT_NE(after.out.find("\"wifi2_password\": \"second-pw\""), std::string::npos) << after.out;
    EXPECT_NE(after.out.find("\"access_code\": \"2468\""), std::string::npos) << after.out;
    EXPECT_NE(before.out.find("\"x_engrave_speed\": 3000"), std::string::npos);
    EXPECT_NE(after.out.find("\"x_engrave_speed\": 3000"), std::string::npos) << "untouched fields keep their values";
}

TEST_F(CliSettings, ABadFieldIsNamedAndNothingIsSent) {
    // One valid field stands beside two bad ones: both faults must be reported in one go, and the
    // valid name must not be sent.
    const Ran typo = run({"settings", "set", file("t.json", R"({"nametextbox": "New", "bogus": 1, "enwific": 1})")});
    EXPECT_EQ(typo.status, 2);
    EXPECT_NE(typo.err.find("unknown field \"bogus\""), std::string::npos) << typo.err;
    EXPECT_NE(typo.err.find("field \"enwific\" takes true or false"), std::string::npos) << typo.err;
    EXPECT_NE(typo.err.find("nothing was sent"), std::string::npos);
    // Again the name is valid and 99999 lies above the upper limit of 10000.
    const Ran range = run({"settings", "set", file("r.json", R"({"nametextbox": "New", "movespeedxnum": 99999})")});
    EXPECT_EQ(range.status, 2);
    EXPECT_NE(range.err.find("field \"movespeedxnum\" takes a whole number from 1300 to 10000"), std::string::npos)
        << range.err;
    // Checked after both refusals: if either file had been sent in part, the name would now be
    // "New".
    const Ran get = run({"settings", "get"});
    EXPECT_NE(get.out.find("\"machine_name\": \"Orvex Q1\""), std::string::npos) << get.out;
    // The JSON stops where a value should be, so the message can name the file but no field.
    const Ran broken = run({"settings", "set", file("x.json", R"({"nametextbox": )")});
    EXPECT_EQ(broken.status, 2);
    EXPECT_NE(broken.err.find("x.json"), std::string::npos) << broken.err;
}

TEST_F(CliSettings, GetSpeaksReadableNamesAndSetRefusesAWrongTypeNamingTheFieldAndLine) {
    const Ran get = run({"settings", "get", "--json"});
    ASSERT_EQ(get.status, 0) << get.err;
    EXPECT_NE(get.out.find("\"machine_name\": \"Orvex Q1\""), std::string::npos) << get.out;
    EXPECT_EQ(get.out.find("nametextbox"), std::string::npos) << get.out;
    // The fault is on the third line, after the opening brace and a valid speed of 4000 that must
    // not be sent either.
    const Ran bad = run({"settings", "set", file("n.json", "{\n  \"x_move_speed\": 4000,\n  \"machine_name\": 5\n}\n")});
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("n.json: line 3: field \"machine_name\" takes a text, not a number"), std::string::npos)
        << bad.err;
    EXPECT_NE(bad.err.find("nothing was sent"), std::string::npos);
    const Ran twice = run({"settings", "set", file("d.json", "{\"machine_name\": \"A\",\n \"machine_name\": \"B\"}")});
    EXPECT_EQ(twice.status, 2);
    EXPECT_NE(twice.err.find("line 2: \"machine_name\" is given twice"), std::string::npos) << twice.err;
    const Ran after = run({"settings", "get"});
    // 3000 is the starting speed; 4000 would mean the valid line of n.json got through.
    EXPECT_NE(after.out.find("\"x_move_speed\": 3000"), std::string::npos) << "nothing of either file was sent\n"
                                                                               << after.out;
}

TEST_F(CliSettings, DataPrintsTheFactoryAndDataRecords) {
    const Ran r = run({"data"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The number and the label below show the same id: 5898241 is 0x5A0001, or 90 x 65536 + 1.
    EXPECT_NE(r.out.find("\"rid\": 5898241"), std::string::npos) << r.out;
    // Counters are checked by name alone, so the test does not depend on their values.
    EXPECT_NE(r.out.find("\"dbootcount\": "), std::string::npos);
    EXPECT_NE(r.out.find("\"idlabel\": \"id:5A0001  nid:"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"dkcountlabel\": \"engraving counts:"), std::string::npos) << r.out;
}

}  // namespace

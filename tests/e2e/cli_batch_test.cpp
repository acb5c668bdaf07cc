// Several machines from one orvex-cli process, against orvex-sim processes
// on loopback: a plan's jobs spread over the machines, a machine that turns
// off mid-job stopping only its own work, name tags from a CSV file, and
// Ctrl+C stopping every machine's job.
#include <signal.h>

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>

#include "support/cli_process.h"

namespace {

namespace fs = std::filesystem;
using orvex::testing::Ran;
using orvex::testing::SimProcess;
using orvex::testing::slurp;

// Whether the simulator has logged `what`, waiting up to `ms` for it.
bool logged(SimProcess& s, const std::string& what, int ms) {
    // The wait's own result is not used: the log is searched afterwards, so text that was there
    // before the call counts too.
    s.awaitLog(what, ms);
    return s.log().find(what) != std::string::npos;
}

// Time and points are left out, as no test here compares them.
struct Row {
    std::string machine, job, outcome, message;
};

// The summary table at the end of the output: machine, job, outcome, time, points, message.
std::vector<Row> summary(const std::string& out) {
    std::vector<Row> rows;
    // The last header is taken, so a table is found after whatever progress output came before it.
    const auto at = out.rfind("machine\tjob\toutcome\ttime\tpoints\tmessage");
    // Without a table the result is empty, and the row counts asserted by the tests then fail with
    // the whole output shown.
    if (at == std::string::npos) return rows;
    std::istringstream in(out.substr(at));
    std::string line;
    // The stream starts at the header, which is dropped here so that it does not become a row.
    std::getline(in, line);
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();  // a terminal's line ends
        std::vector<std::string> f;
        std::istringstream cells(line);
        for (std::string c; std::getline(cells, c, '\t');) f.push_back(c);
        // Cells 3 and 4 are time and points. A line with another number of cells is passed over,
        // so text after the table does not become a row.
        if (f.size() == 6) rows.push_back({f[0], f[1], f[2], f[5]});
    }
    return rows;
}

// Runs one command line against any number of simulators. Each simulator writes to its own folder
// under dir, and a test compares those folders with the summary table and with single runs.
class CliBatch : public orvex::testing::CliTest {
protected:
    // Entries are added and not removed until TearDown, which the ids given in startSim rely on.
    std::vector<std::unique_ptr<SimProcess>> sims;

    std::string startSim(const std::string& name, std::vector<std::string> options) {
        auto s = std::make_unique<SimProcess>();
        // The id comes from the number of simulators so far: the first gets 7, the second 8.
        // Stopped ones stay in the list, so no id comes up twice in a test.
        options.insert(options.end(), {"--out", (dir / name).string(), "--id", std::to_string(sims.size() + 7)});
        // An EXPECT, because ASSERT can't be used in a function that returns a value.
        EXPECT_TRUE(s->start(options, dir / (name + ".out"))) << s->log();
        const std::string at = "127.0.0.1:" + std::to_string(s->port());
        sims.push_back(std::move(s));
        return at;
    }
    void TearDown() override {
        // The simulators write under dir, which the base class provides, so they are gone before
        // its TearDown runs.
        sims.clear();
        CliTest::TearDown();
    }
    std::string write(const std::string& name, const std::string& text) {
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before its path is handed on.
        std::ofstream(dir / name, std::ios::binary) << text;
        return (dir / name).string();
    }
    Ran cli(std::vector<std::string> words) {
        // The program comes first in the argument list, ahead of the verb. Each call names the
        // same two output files, so a test keeps the returned Ran and not the files.
        words.insert(words.begin(), orvex::testing::cliProgram());
        return orvex::testing::runToEnd(words, dir / "cli.out", dir / "cli.err");
    }
    // The picture a single engrave of `text` leaves on a machine of its own.
    std::string singleRun(const std::string& text) {
        // The counter gives each single run a new folder, so job-0001.png there can only be its
        // own result.
        const std::string name = "single" + std::to_string(singles_++);
        const std::string at = startSim(name, {});
        // Size 40 and time 1 match the batch jobs in this file; with other values the pictures
        // could not be equal byte for byte.
        const Ran r = cli({"engrave", "--text", text, "--size", "40", "--time", "1", "--machine", at, "--seconds", "30"});
        EXPECT_EQ(r.status, 0) << r.err;
        // The newest simulator is the one started above. It is stopped but stays in sims, so later
        // ids go on rising.
        sims.back()->stop();
        return slurp(dir / name / "job-0001.png");
    }
    // Each machine numbers its results in the order it ran its jobs, as the summary lists them.
    std::map<std::string, std::string> pictures(const std::vector<Row>& rows, const std::map<std::string, std::string>& outOf) {
        std::map<std::string, int> n;
        std::map<std::string, std::string> byJob;
        for (const Row& r : rows) {
            // Machines without an entry in outOf are left out, which is how a test excludes one
            // whose result it does not compare.
            if (!outOf.count(r.machine)) continue;
            // The number goes up before the outcome is looked at, because a job that broke off has
            // taken its number as well. After one failed job, a completed second one is looked up
            // as job-0002.png.
            const int k = ++n[r.machine];
            if (r.outcome != "completed") continue;
            char stem[32];
            // Four digits with leading zeros, as the simulator names its files: 1 gives
            // job-0001.png.
            std::snprintf(stem, sizeof stem, "job-%04d.png", k);
            byJob[r.job] = slurp(dir / outOf.at(r.machine) / stem);
        }
        return byJob;
    }

private:
    int singles_ = 0;
};

TEST_F(CliBatch, SixJobsOnThreeMachinesOneTurningOffMidJobStopOnlyThatMachine) {
    // The third simulator turns off during its first job; the other two run without a limit.
    const std::string a = startSim("a", {}), b = startSim("b", {}), c = startSim("c", {"--stop-after", "150"});
    // The map is walked in label order and the plan numbers jobs by position, so label and number
    // agree. That holds up to nine jobs, since "job 10" sorts before "job 2".
    const std::map<std::string, std::string> texts = {{"job 1", "Cee"},  {"job 2", "Two"},  {"job 3", "Three"},
                                                      {"job 4", "Four"}, {"job 5", "Five"}, {"job 6", "Six"}};
    std::string jobs;
    for (const auto& [label, text] : texts)
        jobs += std::string(jobs.empty() ? "" : ",\n") + "    {\"text\": \"" + text + "\", \"size\": 40, \"time\": 1" +
                (label == "job 1" ? ", \"machine\": \"" + c + "\"" : std::string(", \"machine\": \"any\"")) + "}";
    // The third machine is missing from "machines" and is named by job 1 alone, so the jobs marked
    // "any" have just the first two to go to.
    const std::string plan =
        write("plan.json", "{\n  \"machines\": [\"" + a + "\", \"" + b + "\"],\n  \"jobs\": [\n" + jobs + "\n  ]\n}\n");
    const Ran r = cli({"batch", plan, "--seconds", "20"});
    // One failed job makes the status 1 even though five others completed.
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    const std::vector<Row> rows = summary(r.out);
    ASSERT_EQ(rows.size(), 6u) << r.out;
    std::set<std::string> seen;
    for (const Row& row : rows) {
        seen.insert(row.job);
        if (row.job == "job 1") {
            EXPECT_EQ(row.machine, c);
            EXPECT_EQ(row.outcome, "failed");
            EXPECT_EQ(row.message, "The machine is turned off");
        } else {
            EXPECT_EQ(row.outcome, "completed") << row.job << ": " << row.message;
            EXPECT_TRUE(row.machine == a || row.machine == b) << row.job << " ran on " << row.machine;
        }
    }
    // With six rows, six different labels mean that none is missing and none is repeated.
    EXPECT_EQ(seen.size(), 6u) << "every job is in the summary once";
    // The third machine is not in the map, so job 1 is left out and five pictures remain.
    const auto got = pictures(rows, {{a, "a"}, {b, "b"}});
    ASSERT_EQ(got.size(), 5u);
    for (const auto& [label, png] : got) {
        EXPECT_FALSE(png.empty()) << label;
        // Comparing inside EXPECT_TRUE keeps the bytes of two PNG files out of the failure
        // message.
        EXPECT_TRUE(png == singleRun(texts.at(label))) << label << " differs from a single run of its text";
    }
}

TEST_F(CliBatch, NameTagsFromACsvFileAreEachTheirOwnText) {
    const std::string a = startSim("a", {}), b = startSim("b", {});
    // Quoted as RFC 4180 quotes: a comma and a doubled quote inside the fields.
    const std::string csv = write("names.csv", "name,team\r\n\"Lee, Ann\",x\r\n\"O\"\"Neil\",y\r\nBo,z\r\n");
    const std::string plan = write("tags.json", "{\"machines\": [\"" + a + "\", \"" + b +
                                                    "\"],\n \"jobs\": [{\"text\": \"{name}\", \"size\": 40, \"time\": 1}]}\n");
    // One job in the plan becomes one engraving per data row, spread over both machines.
    const Ran r = cli({"batch", plan, "--csv", csv, "--seconds", "20"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    const std::vector<Row> rows = summary(r.out);
    ASSERT_EQ(rows.size(), 3u) << r.out;
    const auto got = pictures(rows, {{a, "a"}, {b, "b"}});
    ASSERT_EQ(got.size(), 3u) << r.out;
    // The header counts as row 1, so the first name is row 2.
    const std::map<std::string, std::string> names = {
        {"job 1 row 2", "Lee, Ann"}, {"job 1 row 3", "O\"Neil"}, {"job 1 row 4", "Bo"}};
    std::set<std::string> distinct;
    for (const auto& [label, png] : got) {
        // Stops on an unexpected label, for which names.at below would throw.
        ASSERT_TRUE(names.count(label)) << label;
        distinct.insert(png);
        EXPECT_TRUE(png == singleRun(names.at(label))) << label << " is not the engraving of " << names.at(label);
    }
    // Shows that the text reaches the picture; without this, three equal pictures from the single
    // runs would pass as well.
    EXPECT_EQ(distinct.size(), 3u) << "three different tags";
}

TEST_F(CliBatch, ARowThatCannotBeComposedIsReportedWithItsNumberAndTheOthersGoOn) {
    const std::string a = startSim("a", {});
    // Row 2 is Ann, row 3 two quoted spaces, row 4 three hundred letters W and row 5 Bo, so two
    // good rows stand around two that can't be engraved.
    const std::string csv = write("names.csv", "name\nAnn\n\"  \"\n" + std::string(300, 'W') + "\nBo\n");
    // Job 2 asks for {title}, a field the header does not have, so it fails on all four rows.
    const std::string plan = write("p.json", "{\"jobs\": [{\"text\": \"{name}\", \"size\": 40, \"time\": 1, \"machine\": \"" +
                                                 a + "\"},\n {\"text\": \"{title}\", \"machine\": \"" + a + "\"}]}");
    const Ran r = cli({"batch", plan, "--csv", csv, "--seconds", "20"});
    // Two rows complete and six are skipped, and the skips decide the status.
    EXPECT_EQ(r.status, 2) << "a skipped row is the worst outcome\n" << r.out << r.err;
    std::map<std::string, Row> by;
    for (const Row& row : summary(r.out)) by[row.job] = row;
    // Two jobs times four rows make eight. The map is keyed by label, so a repeated label would
    // lower the count.
    ASSERT_EQ(by.size(), 8u) << r.out;
    EXPECT_EQ(by["job 1 row 2"].outcome, "completed");
    EXPECT_EQ(by["job 1 row 3"].outcome, "skipped");
    EXPECT_EQ(by["job 1 row 3"].message, "the text is empty once filled in");
    EXPECT_EQ(by["job 1 row 4"].outcome, "skipped");
    EXPECT_NE(by["job 1 row 4"].message.find("larger than"), std::string::npos) << by["job 1 row 4"].message;
    EXPECT_EQ(by["job 1 row 5"].outcome, "completed");
    for (const char* row : {"job 2 row 2", "job 2 row 3", "job 2 row 4", "job 2 row 5"}) {
        EXPECT_EQ(by[row].outcome, "skipped") << row;
        EXPECT_EQ(by[row].message, "the CSV file has no field \"title\"") << row;
    }
    EXPECT_NE(r.err.find("job 1 row 3 is skipped"), std::string::npos) << r.err;
    // Skipped rows take no result number: the two good rows are jobs 1 and 2 on the machine, and
    // there is no third.
    EXPECT_TRUE(fs::exists(dir / "a" / "job-0002.json")) << "both good rows were engraved";
    EXPECT_FALSE(fs::exists(dir / "a" / "job-0003.json"));
}

TEST_F(CliBatch, EngravingOnTwoMachinesAtOnceLeavesTheSameResultOnEach) {
    const std::string a = startSim("a", {}), b = startSim("b", {});
    // Three --machine options name two machines, the first one twice.
    const Ran r = cli({"engrave", "--text", "Twin", "--size", "40", "--time", "1", "--machine", a, "--machine", b,
                       "--machine", a, "--seconds", "20"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    const std::vector<Row> rows = summary(r.out);
    ASSERT_EQ(rows.size(), 2u) << "a machine named twice engraves once\n" << r.out;
    for (const Row& row : rows) EXPECT_EQ(row.outcome, "completed") << row.machine;
    const std::string one = slurp(dir / "a" / "job-0001.png");
    EXPECT_FALSE(one.empty());
    // Equal to each other and to a run on a third machine, so engraving side by side changes
    // nothing in the result.
    EXPECT_TRUE(one == slurp(dir / "b" / "job-0001.png"));
    EXPECT_TRUE(one == singleRun("Twin"));
    EXPECT_FALSE(fs::exists(dir / "a" / "job-0002.json"));
}

TEST_F(CliBatch, AMachineThatNeverAnswersLeavesItsJobsUnrunAndTheOthersGoOn) {
    const std::string a = startSim("a", {});
    // Nothing listens on this port, so the address is valid but stays silent.
    const std::string nobody = "127.0.0.1:" + std::to_string(orvex::testing::unusedLoopbackPort());
    // The first job names no machine and goes to the one in "machines"; the second is tied to the
    // silent address and can't move elsewhere.
    const std::string plan = write("p.json", "{\"machines\": [\"" + a + "\"], \"jobs\": [{\"text\": \"A\", \"size\": 40, "
                                             "\"time\": 1}, {\"text\": \"B\", \"size\": 40, \"time\": 1, \"machine\": \"" +
                                             nobody + "\"}]}");
    const Ran r = cli({"batch", plan, "--seconds", "3"});
    // The job without an answer decides the status, though the other one completed.
    EXPECT_EQ(r.status, 3) << r.out << r.err;
    std::map<std::string, Row> by;
    for (const Row& row : summary(r.out)) by[row.job] = row;
    ASSERT_EQ(by.size(), 2u) << r.out;
    EXPECT_EQ(by["job 1"].outcome, "completed");
    EXPECT_EQ(by["job 2"].outcome, "no answer");
    EXPECT_EQ(by["job 2"].message, "not run: machine " + nobody + " did not answer");
}

TEST_F(CliBatch, OnATerminalEachMachineHasOneLineDrawnOverAndOver) {
    const std::string a = startSim("a", {}), b = startSim("b", {});
    // Run on a terminal and not through cli(), since the program draws differently when its output
    // is a file.
    const Ran r = orvex::testing::runOnTerminal({orvex::testing::cliProgram(), "engrave", "--text", "Tty", "--size", "40",
                                                 "--time", "2", "--machine", a, "--machine", b, "--seconds", "20"},
                                                dir / "cli.out", dir / "cli.err");
    EXPECT_EQ(r.status, 0) << r.out;
    // ESC[2A moves the cursor up two lines, one for each machine, before they are written again.
    EXPECT_NE(r.out.find("\x1b[2A"), std::string::npos) << "the two lines are drawn over";
    // The carriage return and ESC[2K clear the line first, so a shorter text leaves nothing of a
    // longer one behind.
    EXPECT_NE(r.out.find("\r\x1b[2K" + a + "  "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\r\x1b[2K" + b + "  "), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find(a + ": Connected"), std::string::npos) << "no plain status lines on a terminal";
    EXPECT_EQ(summary(r.out).size(), 2u) << r.out;
}

TEST_F(CliBatch, CtrlCStopsTheJobOnEveryMachineAndWaitsForTheirAnswers) {
    const std::string a = startSim("a", {}), b = startSim("b", {});
    // Time 40, where other tests use 1 or 2, keeps the job running long enough for the signal to
    // arrive in the middle of it.
    std::vector<std::string> words = {orvex::testing::cliProgram(), "engrave", "--text", "Slow", "--size", "60",
                                      "--time", "40", "--machine", a, "--machine", b};
    // Started without waiting, because the test needs the process id while the program still runs.
    const pid_t p = orvex::testing::spawn(words, dir / "cli.out", dir / "cli.err");
    // Must stop here on failure: kill with 0 or a negative number would signal a whole group of
    // processes, the test itself included.
    ASSERT_GT(p, 0);
    // Both machines engrave the downloaded job when the user interrupts.
    for (auto& s : sims) EXPECT_TRUE(logged(*s, "points stored", 20000)) << s->log();
    ::kill(p, SIGINT);
    // The output is read after the exit, when the summary has been written.
    const int status = orvex::testing::waitExit(p);
    const std::string out = slurp(dir / "cli.out");
    // 130 is 128 plus 2, the number of SIGINT, as shells report a program ended by Ctrl+C.
    EXPECT_EQ(status, 130) << out << slurp(dir / "cli.err");
    const std::vector<Row> rows = summary(out);
    ASSERT_EQ(rows.size(), 2u) << out;
    for (const Row& row : rows) EXPECT_EQ(row.outcome, "stopped") << row.machine << ": " << row.message;
    // The summary is the command line's word; the simulators' logs show that the machines really
    // stopped.
    for (auto& s : sims) EXPECT_TRUE(logged(*s, "job 1 stopped", 5000)) << s->log();
    EXPECT_EQ(slurp(dir / "a" / "job-0001.json").find("\"outcome\": \"completed\""), std::string::npos);
}

}  // namespace

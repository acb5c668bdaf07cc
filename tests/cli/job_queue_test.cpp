// Which job a free machine takes, and what becomes of a job whose machine
// fails: only an unstarted job for any machine moves on.
#include <gtest/gtest.h>

#include "cli/job_queue.h"

using namespace orvex::cli;

namespace {

// Drives a JobQueue through the life of a batch: machines take jobs, report() either closes a job
// or puts it back, and drop() and stopAll() close those that can no longer run. The two helpers
// build a planned job and the report a machine would hand in for it. Closed jobs collect in
// reports(), from which the exit code is worked out, so the tests check both what is left to take
// and what has been reported.
PlannedJob job(const std::string& label, const std::string& machine = "", const std::string& skipped = "") {
    PlannedJob j;
    j.label = label;
    j.machine = machine;
    j.skipped = skipped;
    return j;
}

JobReport outcome(const PlannedJob& j, const std::string& machine, Outcome o, bool started) {
    JobReport r;
    r.job = j;
    r.machine = machine;
    r.outcome = o;
    r.started = started;
    r.message = outcomeName(o);
    return r;
}

}  // namespace

TEST(JobQueue, AFreeMachineTakesTheFirstJobNamingItElseTheFirstForAnyMachine) {
    JobQueue q({job("1", "A"), job("2"), job("3", "B"), job("4")});
    EXPECT_EQ(q.take("B")->label, "3");
    // With its own job gone, B passes over job 1, which names A, and takes the first one open to
    // any machine.
    EXPECT_EQ(q.take("B")->label, "2");
    EXPECT_EQ(q.take("C")->label, "4");
    // An empty answer does not mean that the queue is empty: job 1 is still waiting, so a caller
    // has to ask empty() for that.
    EXPECT_FALSE(q.take("C")) << "a job for A waits for A";
    EXPECT_EQ(q.take("A")->label, "1");
    EXPECT_TRUE(q.empty());
}

TEST(JobQueue, OnlyAnUnstartedJobForAnyMachineGoesToAnotherAfterAFailure) {
    struct Case {
        const char* what;
        std::string machine;  // of the job; empty: any
        Outcome outcome;
        bool started, anotherLeft, goesBack;
    };
    // The first case is the one that goes back; each of the others changes a single condition of
    // it, so every condition is shown to matter by itself.
    const Case cases[] = {
        {"unstarted, any machine, another left", "", Outcome::Failed, false, true, true},
        {"started: the piece is half done", "", Outcome::Failed, true, true, false},
        {"named for its machine", "A", Outcome::Failed, false, true, false},
        {"no other machine left", "", Outcome::Failed, false, false, false},
        {"completed", "", Outcome::Completed, false, true, false},
        {"stopped by the user", "", Outcome::Stopped, false, true, false},
    };
    for (const Case& c : cases) {
        JobQueue q({job("1", c.machine), job("2")});
        const PlannedJob first = *q.take("A");
        // The return value says whether the job went back into the queue.
        EXPECT_EQ(q.report(outcome(first, "A", c.outcome, c.started), c.anotherLeft), c.goesBack) << c.what;
        if (c.goesBack) {
            // Job 2 has been waiting all along, so getting job 1 shows that a returned job is put
            // at the front. It has no report yet, or it would be counted twice in the end.
            EXPECT_EQ(q.take("B")->label, "1") << c.what << ": it goes first";
            EXPECT_TRUE(q.reports().empty()) << c.what;
        } else {
            ASSERT_EQ(q.reports().size(), 1u) << c.what;
            EXPECT_EQ(q.reports()[0].outcome, c.outcome) << c.what;
        }
    }
}

TEST(JobQueue, JobsNoMachineCanRunAreReportedAndTheWorstOutcomeIsTheExitCode) {
    JobQueue q({job("1", "A"), job("2", "B"), job("3"), job("4", "", "the text is empty once filled in")});
    ASSERT_EQ(q.reports().size(), 1u) << "a skipped row is reported at once";
    EXPECT_EQ(q.reports()[0].outcome, Outcome::Skipped);
    // A is finished, which closes job 1 with A's message as the reason. B is still working, so job
    // 2 stays, and so does job 3, which B could take.
    q.drop({{"A", true, true, "The machine is turned off"}, {"B", false, true, ""}});
    ASSERT_EQ(q.reports().size(), 2u) << "B and any machine still have work";
    EXPECT_EQ(q.reports()[1].job.label, "1");
    EXPECT_EQ(q.reports()[1].outcome, Outcome::Failed);
    EXPECT_EQ(q.reports()[1].message, "not run: machine A The machine is turned off");
    EXPECT_EQ(q.worstExitCode(), 2);
    // Now B is gone as well. Its own job gets B's outcome, and job 3 fails because no machine
    // remains to take it.
    q.drop({{"A", true, true, "x"}, {"B", true, false, "did not answer"}});
    ASSERT_EQ(q.reports().size(), 4u);
    EXPECT_EQ(q.reports()[2].outcome, Outcome::NoAnswer) << "B was never found";
    EXPECT_EQ(q.reports()[3].message, "not run: no machine is left");
    // NoAnswer gives 3 and outranks the 2 that Failed gave above, although a Failed report was
    // added after it.
    EXPECT_EQ(q.worstExitCode(), 3);
    EXPECT_TRUE(q.empty());
}

TEST(JobQueue, AnInterruptReportsEveryWaitingJobStopped) {
    JobQueue q({job("1"), job("2", "A")});
    q.stopAll();
    ASSERT_EQ(q.reports().size(), 2u);
    for (const JobReport& r : q.reports()) EXPECT_EQ(r.outcome, Outcome::Stopped);
    // Stopped jobs have an exit code of their own, apart from the 2 and 3 of the test above.
    EXPECT_EQ(q.worstExitCode(), 130);
    // Job 2 named A and was waiting, but after stopAll() nothing is handed out any more.
    EXPECT_FALSE(q.take("A"));
}

// The job bar against the simulator: the pause button says Resume while the
// machine holds a paused job and resumes it, the machine's state in words,
// and the notice a job leaves behind stays until it is closed.
#include "engrave_fixture.h"

using namespace orvex;
using namespace orvex::testing;

namespace {

// The helpers look the widgets up by name at each call and read what the user would see. Jobs are
// often started through app->u directly, so the tests check that the bar follows the job's state
// and not just its own buttons.
class JobBar : public EngraveTest {
protected:
    void SetUp() override {
        startMachine();
        startApp();
        online();
    }
    Button& pausebtn() { return app->widgets.get<Button>("pausebtn"); }
    Panel& notice() { return app->widgets.get<Panel>("jobnotice"); }
    std::string stateText() { return text("jobstatetext"); }
};

TEST_F(JobBar, PauseTurnsIntoResumeAndTheSameButtonResumesTheJob) {
    addPicture(120, 80);
    EXPECT_EQ(pausebtn().text(), "Pause");
    // The state text is given a moment to appear, since it need not be there as soon as the link
    // is up.
    EXPECT_TRUE(until([&] { return stateText() == "Idle"; }, 500));
    app->u.play(o::mode_lxauto);
    ASSERT_TRUE(until([&] { return engine().engravedSoFar() > 200; }, 20000));
    EXPECT_EQ(stateText(), "Engraving offline");

    pausebtn().press();
    // Waits for the application's copy of the state, not the machine's, because the caption, icon
    // and text checked next belong to the application.
    ASSERT_TRUE(until([&] { return app->u.nowclient->zt == zt::ztlxpauseing; }, 2000));
    EXPECT_EQ(pausebtn().text(), "Resume");
    EXPECT_EQ(text("pausebtnicon"), "start");
    EXPECT_EQ(stateText(), "Offline engraving paused");
    const std::size_t held = engine().engravedSoFar();

    // The second press must resume from the held count. More than 100 further points show that the
    // head really moved on, and the job count of 1 rules out a fresh start.
    pausebtn().press();
    ASSERT_TRUE(until([&] { return machine->state().zt == zt::ztlxdking; }, 2000)) << "the job did not resume";
    ASSERT_TRUE(until([&] { return engine().engravedSoFar() > held + 100; }, 5000));
    EXPECT_TRUE(until([&] { return pausebtn().text() == "Pause"; }, 2000));
    EXPECT_EQ(engine().jobsSeen(), 1) << "resuming starts no new job";
    EXPECT_FALSE(notice().visible());
}

TEST_F(JobBar, AFinishedJobLeavesANoticeUntilClosedAndPlaysTheSoundWhenEnabled) {
    app->widgets.get<Toggle>("dkoversoundcheckbox").setValue(true);
    addPicture(24, 16);
    ASSERT_NE(playToEnd(o::mode_lxauto), nullptr);
    ASSERT_TRUE(until([&] { return notice().visible(); }, 3000));
    EXPECT_EQ(text("jobnoticetext"), "Offline engraving has been completed");
    EXPECT_EQ(app->jobs.noticeKind(), int(JobEnd::finished));
    // The sound is checked only after the notice is up, so the end of the job has been handled by
    // then.
    EXPECT_FALSE(sound.played.empty());

    go(10000);  // long after the status line has faded
    EXPECT_TRUE(notice().visible()) << "the notice stays until the user closes it";
    EXPECT_EQ(stateText(), "Idle");
    app->widgets.get<Button>("jobnoticeok").press();
    EXPECT_FALSE(notice().visible());
}

TEST_F(JobBar, AStoppedJobSaysSoAndAStopWithNothingRunningLeavesNoNotice) {
    // Pressed before there is any picture or job, so there is nothing to stop and no notice may
    // follow.
    app->widgets.get<Button>("stopbtn").press();
    go(1000);
    EXPECT_FALSE(notice().visible());

    addPicture(120, 80);
    app->u.play(o::mode_lxauto);
    ASSERT_TRUE(until([&] { return engine().engravedSoFar() > 200; }, 20000));
    app->widgets.get<Button>("stopbtn").press();
    // A running job is stopped only once the user says so.
    ASSERT_TRUE(app->m.msgbox.visible());
    EXPECT_EQ(app->m.text.text(), "Stop the job?");
    go(1000);
    // The stop button only asks; the machine goes on engraving for the whole second the question
    // is open. The stop takes effect after ok is pressed.
    EXPECT_TRUE(engine().jobRunning()) << "nothing was sent before the answer";
    EXPECT_FALSE(notice().visible());
    app->m.ok.press();
    ASSERT_TRUE(until([&] { return notice().visible(); }, 3000));
    EXPECT_EQ(text("jobnoticetext"), "The job was stopped");
    EXPECT_EQ(app->jobs.noticeKind(), int(JobEnd::stopped));
}

TEST_F(JobBar, LosingTheMachineDuringAJobIsANoticeToo) {
    addPicture(120, 80);
    app->u.play(o::mode_lxauto);
    ASSERT_TRUE(until([&] { return engine().engravedSoFar() > 200; }, 20000));
    // No stop is requested here, so the job counts as failed, not stopped, and the pause button
    // must not be left saying Resume.
    app->u.backfind();  // leaving the work screen drops the link
    go(200);
    EXPECT_TRUE(notice().visible());
    EXPECT_EQ(app->jobs.noticeKind(), int(JobEnd::failed));
    EXPECT_EQ(stateText(), "Not connected");
    EXPECT_EQ(pausebtn().text(), "Pause");
}

}  // namespace

namespace {

TEST_F(JobBar, TheConnectionLostNoticeClearsWhenTheMachineAnswersAgain) {
    addPicture(120, 80);
    app->u.play(o::mode_lxauto);
    ASSERT_TRUE(until([&] { return engine().engravedSoFar() > 200; }, 20000));
    machine->setSilent(true);
    // The link is not given up at once when answers cease, so the test waits for the application
    // to go offline before it looks for the notice.
    ASSERT_TRUE(until([&] { return !app->u.nowonline; }, 8000));
    go(200);
    ASSERT_TRUE(notice().visible());
    EXPECT_EQ(text("jobnoticetext"), "The connection was lost; the job's state is unknown");

    machine->setSilent(false);
    // The machine must be able to answer again before it is selected, or the wait for the
    // connection would run out.
    app->u.selectclient(machine->id());
    ASSERT_TRUE(until([&] { return app->u.nowonline; }, 4000));
    go(200);
    EXPECT_FALSE(notice().visible()) << "the machine answers again";
}

// The counterpart of the test above: answers from the machine withdraw the notice of a lost
// connection, but not that of a finished job.
TEST_F(JobBar, OtherNoticesStayWhenTheMachineAnswers) {
    addPicture(30, 20);
    app->u.play(o::mode_lxauto);
    // Waits on the notice itself, so the limit has to cover the whole job.
    ASSERT_TRUE(until([&] { return notice().visible(); }, 60000));
    go(3000);  // status reports go on
    EXPECT_TRUE(notice().visible());
    EXPECT_EQ(text("jobnoticetext"), "Offline engraving has been completed");
}

}  // namespace

// The desktop's keys through the core buttons the shortcuts press: Esc
// closes what is open and asks before leaving a connected machine, arrows
// nudge the selected item by whole points as undo steps, and the place in
// millimetres is shown and typed.
#include "job/lenient_number.h"
#include "work_area_fixture.h"

using namespace orvex;
using namespace orvex::testing;

namespace {

// Starts each test on the work screen; a test that wants a machine calls connectMachine() and sets
// the client's zt itself to play a machine state. The client belongs to the fixture and the app
// holds only a pointer to it.
class Keys : public WorkArea {
protected:
    client machine;
    void SetUp() override {
        WorkArea::SetUp();
        app->u.dk.setVisible(true);
    }
    // The app comes from the base fixture and so outlives machine, a member of this class that is
    // destroyed first. Clearing the pointer keeps the app from holding the address of a dead
    // client.
    void TearDown() override { app->u.nowclient = nullptr; }
    void connectMachine() {
        machine.ip = {0x7F000001, 3333};
        app->u.nowclient = &machine;
        app->u.setNowonline(true);
    }
};

TEST_F(Keys, EscapeClosesTheOpenMenuFirstThenAsksBeforeLeavingAConnectedMachine) {
    connectMachine();
    f->editcd.setVisible(true);
    // One press closes one thing: the open menu takes this Esc, so the work screen behind it must
    // still be there for the next press.
    press("escapebtn");
    EXPECT_FALSE(f->editcd.visible());
    EXPECT_TRUE(app->u.dk.visible());

    press("escapebtn");
    ASSERT_TRUE(app->m.msgbox.visible()) << "a question, not a dropped connection";
    EXPECT_TRUE(app->u.nowonline);
    press("escapebtn");  // Esc on the question is its cancel
    EXPECT_FALSE(app->m.msgbox.visible());
    EXPECT_TRUE(app->u.dk.visible());
    EXPECT_TRUE(app->u.nowonline);

    press("leaveworkbtn");
    ASSERT_TRUE(app->m.msgbox.visible());
    // Confirming does both halves of leaving: the work screen closes and the machine counts as
    // offline. The cancelled question above had to leave both untouched.
    app->m.okbtn();
    EXPECT_FALSE(app->u.dk.visible());
    EXPECT_FALSE(app->u.nowonline);
}

TEST_F(Keys, WithoutAMachineEscapeLeavesAtOnceAndTheBackKeyKeepsItsRule) {
    press("escapebtn");
    EXPECT_FALSE(app->u.dk.visible());
    EXPECT_FALSE(app->m.msgbox.visible());

    app->u.dk.setVisible(true);
    connectMachine();
    app->frame({true, false});  // the phone's back key leaves without asking
    EXPECT_FALSE(app->u.dk.visible());
    EXPECT_FALSE(app->m.msgbox.visible());
}

TEST_F(Keys, EscapeNeverQuitsNorCountsTowardTheExitHintOffTheWorkScreen) {
    app->u.dk.setVisible(false);
    // The presses come 100 apart, well inside the 1000 after which a second back press still quits
    // further down. If Esc counted as a back press, this loop would show the hint and then quit.
    for (int i = 0; i < 3; ++i) {
        press("escapebtn");
        app->frame({});
        app->advance(100);
    }
    EXPECT_EQ(h.fake.lifecycle.quits, 0);
    EXPECT_NE(app->u.zttext.text(), "Click again to exit the program");
    // Open things still close: the version box, then nothing more.
    app->u.versionbox.setVisible(true);
    press("escapebtn");
    EXPECT_FALSE(app->u.versionbox.visible());
    press("escapebtn");
    EXPECT_EQ(h.fake.lifecycle.quits, 0);

    // The phone's back key keeps its rule: the hint, then a quick second press quits.
    app->frame({true, false});
    EXPECT_EQ(app->u.zttext.text(), "Click again to exit the program");
    app->advance(1000);
    app->frame({true, false});
    EXPECT_EQ(h.fake.lifecycle.quits, 1);
}

TEST_F(Keys, EscapeOnTheManualGoesBackAndNeverQuits) {
    app->u.dk.setVisible(false);
    app->openmanual();
    ASSERT_TRUE(app->manual->shown());
    // More presses than it takes to get out of the manual: the surplus ones land on a screen with
    // nothing left to close, and even those must not quit.
    for (int i = 0; i < 4; ++i) {
        press("escapebtn");
        app->frame({});
    }
    EXPECT_FALSE(app->manual->shown());
    EXPECT_EQ(h.fake.lifecycle.quits, 0);
}

TEST_F(Keys, QuitAsksFirstWhileAJobRunsAndOtherwiseQuitsAtOnce) {
    // The fake lifecycle only counts quits, so the test runs on after one and the expected numbers
    // add up: 1 here, still 1 through the cancelled questions, 2 after the confirmed one, 3 with
    // the idle machine.
    press("quitbtn");
    EXPECT_EQ(h.fake.lifecycle.quits, 1) << "nothing running: no question";
    EXPECT_FALSE(app->m.msgbox.visible());

    connectMachine();
    // Each of these states counts as a running job. Every pass ends with the question cancelled,
    // so the next one starts with the box closed and the count still at 1.
    for (std::uint8_t state : {zt::ztlxdking, zt::ztzxdking, zt::ztzxpauseing}) {
        SCOPED_TRACE(int(state));
        machine.zt = state;
        press("quitbtn");
        ASSERT_TRUE(app->m.msgbox.visible());
        EXPECT_NE(app->m.text.text().find("job is running"), std::string::npos) << app->m.text.text();
        press("escapebtn");  // Esc is the question's cancel
        EXPECT_FALSE(app->m.msgbox.visible());
        EXPECT_EQ(h.fake.lifecycle.quits, 1);
    }
    // The machine is still in the last state of the loop, so this press asks again, and this time
    // the answer is yes.
    press("quitbtn");
    app->m.okbtn();
    EXPECT_EQ(h.fake.lifecycle.quits, 2);

    machine.zt = zt::ztide;
    press("quitbtn");
    EXPECT_EQ(h.fake.lifecycle.quits, 3) << "an idle machine: no question";
}

TEST_F(Keys, EscapeClosesTheJobNoticeBeforeAnythingElse) {
    app->jobs.ended(JobEnd::finished, 0);
    ASSERT_TRUE(app->jobs.jobnotice.visible());
    // Opened after the notice, yet the notice goes first: what closes is decided by a fixed
    // precedence, not by which was opened last.
    f->editcd.setVisible(true);
    press("escapebtn");
    EXPECT_FALSE(app->jobs.jobnotice.visible());
    EXPECT_TRUE(f->editcd.visible());
}

TEST_F(Keys, ArrowsNudgeTheSelectedItemByAPointOrTenAndOneUndoTakesTheRunBack) {
    tp* t = loadBlock(10, 10);
    f->selectitem(*t);
    const int x0 = t->posx, y0 = t->posy;
    struct Case {
        const char* button;
        int dx, dy;
    };
    // A small letter moves by one point, a capital by ten, and d raises posy. The presses add up:
    // the item ends 10 right (1 + 10 - 1) and 1 down (1 + 10 - 10) of its start.
    const Case cases[] = {{"nudgebtn.r", 1, 0}, {"nudgebtn.d", 0, 1}, {"nudgebtn.R", 10, 0}, {"nudgebtn.D", 0, 10},
                          {"nudgebtn.l", -1, 0}, {"nudgebtn.U", 0, -10}};
    int x = x0, y = y0;
    for (const Case& c : cases) {
        press(c.button);
        x += c.dx;
        y += c.dy;
        EXPECT_EQ(t->posx, x) << c.button;
        EXPECT_EQ(t->posy, y) << c.button;
    }
    // Positions are in points of 0.1 mm, so a posx of 125 shows as 12.5.
    EXPECT_EQ(get<Input>("posxnum").text(), formatTenths(x * 0.1, true));
    EXPECT_EQ(get<Input>("posynum").text(), formatTenths(y * 0.1, true));
    press("undobtn");
    ASSERT_EQ(f->listtp.size(), 1u);
    // Read through the list and not through t, so the check holds even if undo put a new object in
    // the item's place. A single undo has to cancel all six presses.
    EXPECT_EQ(f->listtp.front()->posx, x0);
    EXPECT_EQ(f->listtp.front()->posy, y0);
}

TEST_F(Keys, NothingLiesLeftOfTheWorkAreaAndANudgeWithoutSelectionSaysSo) {
    tp* t = loadBlock(10, 10);
    f->selectitem(*t);
    t->posx = 0;
    // Ten points left of 0 would be -10; the nudge stops at the edge instead.
    press("nudgebtn.L");
    EXPECT_EQ(t->posx, 0);
    f->nowtp = nullptr;
    clearStatus();
    press("nudgebtn.r");
    EXPECT_EQ(status(), "No picture selected");
}

TEST_F(Keys, ATypedPlaceMovesTheItemAndATypoIsRefused) {
    tp* t = loadBlock(10, 10);
    f->selectitem(*t);
    ticks(1);
    struct Case {
        const char *x, *y;
        bool ok;
        int px, py;
    };
    // The rows share one item, so a refused row expects the place left by the row before: "4,5"
    // and "abc" stay at 125, 30 although their y is a good number. Spaces around a number are
    // ignored, an empty field counts as 0, and a negative x is accepted but held at 0.
    const Case cases[] = {{"12.5", " 3 ", true, 125, 30}, {"4,5", "3", false, 125, 30}, {"abc", "1", false, 125, 30},
                          {"0", "0", true, 0, 0}, {"-5", "2", true, 0, 20}, {"", "7", true, 0, 70}};
    for (const Case& c : cases) {
        clearStatus();
        get<Input>("posxnum").setValue(c.x);
        get<Input>("posynum").setValue(c.y);
        // Ending the edit in the y field alone applies both fields.
        get<Input>("posynum").end();
        EXPECT_EQ(t->posx, c.px) << c.x;
        EXPECT_EQ(t->posy, c.py) << c.y;
        EXPECT_EQ(status().empty(), c.ok) << c.x;
        EXPECT_EQ(get<Input>("posxnum").text(), formatTenths(c.px * 0.1, true)) << "the field shows where it is";
    }
}

}  // namespace

// The job buttons against a hand-written machine on the fake network: play
// and its answer, the machine's own requests, resume, pause and stop, the
// frame preview and the download of the parameters alone.
#include "job_fixture.h"

using namespace orvex;
using namespace orvex::testing;

namespace {

// Presses the play, pause, stop, preview and download controls, plays the machine's side by hand,
// and checks the datagrams sent, the status text, the message box and the requests still pending.
// A play runs in two steps: a report_zt request carries the mode, then the state in the machine's
// answer decides between a job header, a start or a question to the user. The tests run a few
// frames after the answer before they look for the header. Sent datagrams pile up and a pending
// start holds back the next play, so tests that loop over cases clear both.
const std::string kDisconnected = "Disconnected, maybe the machine has been shut down";
const std::string kReplace =
    "In the process of engraving, whether to stop the current engraving and start a new engraving";

class JobControl : public JobTest {
protected:
    // The base SetUp creates and connects the application, so it has to run before the fields are
    // touched. The values are ones that raise no parameter warning, and they are set without
    // notifying so that no change handler reacts. A test that wants a warning changes them itself.
    void SetUp() override {
        JobTest::SetUp();
        F& f = app->f;
        f.dktimenum.setValueWithoutNotify("10");
        f.dklaserAnum.setValueWithoutNotify("100");
        f.dkcinum.setValueWithoutNotify("1");
        f.cuttimenum.setValueWithoutNotify("10");
        f.cutlaserAnum.setValueWithoutNotify("100");
        f.cutcinum.setValueWithoutNotify("1");
        f.fscombox.setValueWithoutNotify(0);
        // Starting from an empty status lets a test tell whether its own action wrote a notice.
        app->u.setzttext("", false, 0);
    }
    void press(const char* name) { app->widgets.get<Button>(name).press(); }
};

TEST_F(JobControl, PlayAsksForTheMachinesStateWithTheMode) {
    addPicture();
    press("lxplaybtn");
    const auto s = sent(o::report_zt);
    ASSERT_EQ(s.size(), 1u);
    // Eleven header bytes and one payload byte; the mode is that payload byte, at index 11.
    EXPECT_EQ(s[0].size(), 12u);
    EXPECT_EQ(s[0][11], 255);
    EXPECT_EQ(app->intdkmode, 255);
    EXPECT_EQ(h.fake.vibrator.calls.size(), 1u);
    EXPECT_EQ(status(), "") << "online and calm settings: nothing to say";
}

// Each of the four codes is planted as a pending request by filling the send buffer with a bare
// 11-byte header and calling replysend. Any one of them must hold back a new play.
TEST_F(JobControl, PlayWaitsWhileAnyStartIsStillOnItsWay) {
    for (std::uint8_t code : {o::report_zt, o::start, o::intzxdk, o::intlxdk}) {
        app->u.clearreply();
        app->u.udpsbuf[0] = code;
        app->u.udpslen = 11;
        ASSERT_TRUE(app->u.replysend(kMachine));
        // Counted after replysend, because in the report_zt case the planted request has the same
        // code as the one play would send.
        const std::size_t before = sent(o::report_zt).size();
        app->u.play(o::mode_zx);
        EXPECT_EQ(sent(o::report_zt).size(), before) << "pending " << int(code);
        EXPECT_EQ(status(), "") << "busy but online says nothing";
    }
}

TEST_F(JobControl, PlayWhileDisconnectedSendsNothingAndExplains) {
    app->u.setNowonline(false);
    press("playbtn");
    // The fixture emptied the sent list after connecting, so a total of zero covers requests of
    // every code.
    EXPECT_EQ(sentTotal(), 0u);
    EXPECT_EQ(status(), kDisconnected);
}

TEST_F(JobControl, AnIdleOrPreviewingMachineGetsTheJobAtOnce) {
    struct Case {
        std::uint8_t mode;
        std::uint8_t state;
        std::uint8_t header;
        std::size_t headerlen;  // 0: any
    };
    // The exact lengths include the 11 header bytes: 28 means a payload of 17 bytes, 13 a payload
    // of 2. States 0 and 6 both lead straight to the header, whatever the mode in the table.
    const Case cases[] = {
        {o::mode_zx, 0, o::intzxdk, 28},
        {o::mode_lxauto, 0, o::intlxdk, 0},
        {o::mode_lxauto, 6, o::intlxdk, 0},
        {o::mode_dsd, 0, o::intlxdk, 0},
        {o::mode_dksd, 0, o::intlxdk, 13},
        {o::mode_psd, 6, o::intlxdk, 13},
    };
    addPicture();
    for (const Case& c : cases) {
        // The header of the previous case would still be pending here and would make play do
        // nothing.
        app->u.clearreply();
        h.fake.net.sent.clear();
        // The state is set before play as well as in the answer, since play already looks at it
        // before the machine has replied, as the paused case further down shows.
        machine().zt = c.state;
        app->u.play(c.mode);
        machineAnswers(o::report_zt, {c.state});
        frames(3);
        const auto s = sent(c.header);
        ASSERT_EQ(s.size(), 1u) << "mode " << int(c.mode) << " state " << int(c.state);
        if (c.headerlen) {
            EXPECT_EQ(s[0].size(), c.headerlen) << "mode " << int(c.mode);
        }
        EXPECT_FALSE(app->m.isopen);
    }
}

// States 1 and 2 stand for a running job. The answer alone opens the question, and nothing is sent
// until the user decides.
TEST_F(JobControl, ABusyMachineKeepsItsJobUnlessTheUserConfirms) {
    addPicture();
    machine().zt = 1;
    app->u.play(o::mode_lxauto);
    machineAnswers(o::report_zt, {1});
    ASSERT_TRUE(app->m.isopen);
    EXPECT_EQ(app->m.text.text(), kReplace);
    EXPECT_TRUE(app->m.ok.visible());
    EXPECT_TRUE(app->m.no.visible());
    app->m.no.press();
    // The same number of frames that would bring the header out after a confirmation, so an empty
    // list here means the cancel held.
    frames(3);
    EXPECT_TRUE(sent(o::intlxdk).empty()) << "cancel leaves the running job alone";

    // A cancelled question leaves nothing behind that blocks the next play, so the same mode can
    // be asked for again.
    app->u.play(o::mode_lxauto);
    machineAnswers(o::report_zt, {2});
    ASSERT_TRUE(app->m.isopen);
    app->m.ok.press();
    frames(3);
    // The sent list was not cleared in between, so exactly one header also proves that the
    // cancelled play never sent its own.
    EXPECT_EQ(sent(o::intlxdk).size(), 1u);
}

TEST_F(JobControl, PlayOnlineResumesAPausedJobWithoutWarnings) {
    addPicture();
    // Power below 100 is something a fresh start may warn about; a resume uses no new parameters,
    // so the status must stay empty.
    app->f.dklaserAnum.setValueWithoutNotify("80");
    for (std::uint8_t state : {zt::ztzxpauseing, zt::ztlxpauseing}) {
        app->u.clearreply();
        h.fake.net.sent.clear();
        machine().zt = state;
        app->u.play(o::mode_zx);
        EXPECT_EQ(status(), "") << "no warning while paused";
        machineAnswers(o::report_zt, {state});
        // A paused job gets a start request instead of a header, and no question is asked.
        EXPECT_EQ(sent(o::start).size(), 1u) << "state " << int(state);
        EXPECT_FALSE(app->m.isopen);
        // Gives a header the chance to go out before checking that there is none; a header here
        // would replace the paused job instead of continuing it.
        frames(3);
        EXPECT_TRUE(sent(o::intzxdk).empty());
    }
}

// The same kind of paused state as in the resume test, but the offline mode would put a new job in
// its place, so it brings up the question instead of a start.
TEST_F(JobControl, OfflinePlayOnAPausedJobAsksFirst) {
    addPicture();
    machine().zt = zt::ztlxpauseing;
    app->u.play(o::mode_lxauto);
    machineAnswers(o::report_zt, {zt::ztlxpauseing});
    EXPECT_TRUE(sent(o::start).empty());
    EXPECT_TRUE(app->m.isopen);
    EXPECT_EQ(app->m.text.text(), kReplace);
}

TEST_F(JobControl, MachineRequestsStartJobsOrResendThePreview) {
    addPicture();
    struct Case {
        std::uint8_t code;
        std::uint8_t sentCode;
        int byte11;
    };
    // A request for an online job must lead to a play with mode 5, one for an offline job to mode
    // 255. The preview request is answered by sending the preview itself, and -1 leaves its byte
    // 11 unchecked.
    for (const Case c : {Case{o::intzxdk, o::report_zt, 5}, Case{o::intlxdk, o::report_zt, 255},
                         Case{o::preview, o::preview, -1}}) {
        app->u.clearreply();
        h.fake.net.sent.clear();
        // The number is taken once and used for both deliveries, because a repeat is recognised by
        // carrying the same one.
        const std::uint32_t n = seq++;
        // machineAsks returns the last datagram sent during the delivery, so the acknowledgement
        // has to be the last thing to leave.
        const Bytes ack = machineAsks(c.code, {}, n);
        EXPECT_EQ(ack[0], 0xC0);
        machineAsks(c.code, {}, n);  // a repeat: answered, not acted on
        const auto s = sent(c.sentCode);
        ASSERT_EQ(s.size(), 1u) << int(c.code);
        if (c.byte11 >= 0) {
            EXPECT_EQ(s[0][11], c.byte11);
        }
        EXPECT_EQ(h.fake.vibrator.calls.size(), 0u) << "the machine's requests do not vibrate";
    }
}

// At most one of pause, start and stop may be pending. Sending one withdraws the others, otherwise
// a resent older request could undo the newer one. Repeating the one already pending sends
// nothing.
TEST_F(JobControl, PauseStartAndStopSupersedeEachOther) {
    app->u.pause();
    EXPECT_EQ(pending(o::pause), 1);
    app->u.pause();
    EXPECT_EQ(sent(o::pause).size(), 1u) << "one pause in flight";
    app->u.startjob();
    EXPECT_EQ(pending(o::pause), 0);
    EXPECT_EQ(pending(o::start), 1);
    app->u.stop();
    EXPECT_EQ(pending(o::start), 0);
    EXPECT_EQ(pending(o::stop), 1);
    app->u.pause();
    EXPECT_EQ(pending(o::stop), 0);
    EXPECT_EQ(pending(o::pause), 1);
    app->u.stop();
    app->u.startjob();
    EXPECT_EQ(pending(o::pause), 0);
    EXPECT_EQ(pending(o::stop), 0);
    EXPECT_EQ(pending(o::start), 1);
    // Two starts and two stops were called, and each left at once because the request before it
    // was of another kind.
    EXPECT_EQ(sent(o::start).size(), 2u);
    EXPECT_EQ(sent(o::stop).size(), 2u);
    // Three calls of pause and two of stop make five. The second pause counts although it sent
    // nothing, so the vibration answers the touch and not the datagram.
    EXPECT_EQ(h.fake.vibrator.calls.size(), 5u) << "pause and stop vibrate, resume does not";
}

TEST_F(JobControl, PauseStopAndResumeWhileDisconnected) {
    app->u.setNowonline(false);
    app->u.pause();
    EXPECT_EQ(status(), kDisconnected);
    // Cleared after each notice, so the next check cannot pass on the text left by the call
    // before.
    app->u.setzttext("", false, 0);
    app->u.stop();
    EXPECT_EQ(status(), kDisconnected);
    app->u.setzttext("", false, 0);
    app->u.startjob();
    EXPECT_EQ(status(), "") << "resume has no notice of its own";
    EXPECT_EQ(sentTotal(), 0u);
}

TEST_F(JobControl, PreviewSendsTheBoxMiddleAndModeAndRemembersTheBox) {
    addPicture(30, 40, 20, 10);
    app->f.previewcombox.setValueWithoutNotify(2);
    press("previewbtn");
    const auto s = sent(o::preview);
    ASSERT_EQ(s.size(), 1u);
    // 11 header bytes, one mode byte and six 16-bit values: minimum x and y, maximum x and y,
    // middle x and y.
    ASSERT_EQ(s[0].size(), 24u);
    const F& f = app->f;
    EXPECT_EQ(s[0][11], 2);
    EXPECT_EQ(rd16(&s[0][12]), f.minx);
    EXPECT_EQ(rd16(&s[0][14]), f.miny);
    EXPECT_EQ(rd16(&s[0][16]), f.maxx);
    EXPECT_EQ(rd16(&s[0][18]), f.maxy);
    EXPECT_EQ(rd16(&s[0][20]), f.middlex);
    EXPECT_EQ(rd16(&s[0][22]), f.middley);
    // The edges are the first and last pixel, both included, so a picture 20 wide gives a
    // difference of 19.
    EXPECT_EQ(f.maxx - f.minx, 19) << "the box spans the picture";
    EXPECT_TRUE(app->u.ismepreview);
    EXPECT_EQ(app->u.minx_pre, f.minx);
    EXPECT_EQ(app->u.miny_pre, f.miny);
    EXPECT_EQ(app->u.maxx_pre, f.maxx);
    EXPECT_EQ(app->u.maxy_pre, f.maxy);
    // The button sends the frame again even though the box has not changed, unlike findpo, which
    // compares with the remembered box first.
    press("previewbtn");
    EXPECT_EQ(sent(o::preview).size(), 2u);
    EXPECT_EQ(pending(o::preview), 1) << "the new frame replaces the old one";
}

TEST_F(JobControl, MovingAnItemDuringOurPreviewSendsTheNewFrame) {
    addPicture(30, 40, 20, 10);
    app->u.preview(false);
    ASSERT_EQ(sent(o::preview).size(), 1u);
    // The answer settles the pending request and reports the machine as previewing, the situation
    // in which a moved item has to be followed.
    machineAnswers(o::preview, {zt::ztpreviewing});
    // findpo works the box out again and compares it with the minx_pre to maxy_pre values kept
    // from the last preview sent.
    app->f.findpo();
    EXPECT_EQ(sent(o::preview).size(), 1u) << "the same box is not sent again";

    app->f.listtp[0]->posx += 15;
    app->f.findpo();
    const auto s = sent(o::preview);
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[1].size(), 24u);
    EXPECT_EQ(rd16(&s[1][12]), app->f.minx);
    EXPECT_EQ(app->u.minx_pre, app->f.minx);
    EXPECT_EQ(status(), "Size changes, update preview position");
    EXPECT_EQ(pending(o::preview), 1);

    // Once the machine has left the preview, moving items sends nothing.
    app->u.stop();
    // The first payload byte is the state; idle here ends our preview and clears ismepreview.
    machineAnswers(o::stop, {zt::ztide, 0, 0, 0, 0, 0});
    EXPECT_FALSE(app->u.ismepreview);
    // The item moves again so that the box really differs; silence is then due to the ended
    // preview and not to an unchanged box.
    app->f.listtp[0]->posx += 15;
    app->f.findpo();
    EXPECT_EQ(sent(o::preview).size(), 2u);
}

TEST_F(JobControl, PreviewOfAnEmptyWorkAreaSendsNothing) {
    press("previewbtn");
    EXPECT_TRUE(sent(o::preview).empty());
    EXPECT_EQ(status(), "No image");
    EXPECT_FALSE(app->u.ismepreview);
}

TEST_F(JobControl, ChangingThePreviewModeOnlyStoresItUnlessAPreviewRuns) {
    addPicture();
    // Zeroed first so that the change handler can be seen starting the countdown to saving the
    // settings.
    app->f.needsavesetting = 0;
    app->f.previewcombox.setValue(3);
    EXPECT_EQ(app->f.previewvalue, 3);
    EXPECT_EQ(app->f.needsavesetting, F::needsavesettingtime);
    EXPECT_TRUE(sent(o::preview).empty());

    machine().zt = zt::ztpreviewing;
    app->f.previewcombox.setValue(1);
    auto s = sent(o::preview);
    ASSERT_EQ(s.size(), 1u);
    // This form carries no box: 11 header bytes and the mode with 32 added, so mode 1 travels as
    // 33. The form with a box is 24 bytes long and carries the plain mode.
    EXPECT_EQ(s[0].size(), 12u);
    EXPECT_EQ(s[0][11], 1 + 32);

    // Simple mode has a dropdown of its own.
    app->f.easystartcheckbox.setValueWithoutNotify(true);
    app->f.epreviewcombox.setValue(4);
    s = sent(o::preview);
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[1][11], 4 + 32);
    // The second mode change replaced the request of the first, so an old mode is not resent over
    // the new one.
    EXPECT_EQ(pending(o::preview), 1);
}

TEST_F(JobControl, EmptyWorkAreaDownloadsOnlyTheParameters) {
    app->f.dktimenum.setValueWithoutNotify("2");
    app->f.dklaserAnum.setValueWithoutNotify("70");
    app->f.cuttimenum.setValueWithoutNotify("3");
    app->f.cutlaserAnum.setValueWithoutNotify("40");
    press("downsdbtn");
    const auto s = sent(o::dkconfig);
    ASSERT_EQ(s.size(), 1u);
    // 11 header bytes, a kind byte, two 16-bit times and four single bytes for power and pwm.
    ASSERT_EQ(s[0].size(), 20u);
    // The fields of F are read after the press, which is what turned the typed text into these
    // values.
    const F& f = app->f;
    EXPECT_EQ(s[0][11], 11);
    EXPECT_EQ(rd16(&s[0][12]), f.pointtime);
    EXPECT_EQ(rd16(&s[0][14]), f.cuttime);
    EXPECT_EQ(s[0][16], f.dkA);
    EXPECT_EQ(s[0][17], f.dkpwm);
    EXPECT_EQ(s[0][18], f.cutA);
    EXPECT_EQ(s[0][19], f.cutpwm);
    EXPECT_EQ(f.pointtime, 128) << "2 ms in 1/64 ms";
    EXPECT_EQ(f.dkA, 70);
    EXPECT_EQ(f.cutA, 40);
    EXPECT_EQ(status(), "White space,Download only engraving parameters");
    // With nothing to engrave no job is started, so the machine's state is not asked for.
    EXPECT_TRUE(sent(o::report_zt).empty());
    press("downsdbtn");
    EXPECT_EQ(sent(o::dkconfig).size(), 1u) << "one download in flight";
}

TEST_F(JobControl, SdDownloadWithItemsPlaysModeTwo) {
    // The same button as in the test before; the item in the work area turns the parameter
    // download into a play.
    addPicture();
    press("downsdbtn");
    const auto s = sent(o::report_zt);
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0][11], 2);
    EXPECT_TRUE(sent(o::dkconfig).empty());
}

TEST_F(JobControl, StartsThatDownloadOrStreamWarnAboutTheParameters) {
    addPicture();
    // Three settings depart from the calm ones at once, and the single warning names all three.
    app->f.dklaserAnum.setValueWithoutNotify("80");
    app->f.dkcinum.setValueWithoutNotify("2");
    app->f.fscombox.setValueWithoutNotify(1);
    struct Case {
        const char* button;
        bool warns;
    };
    const std::string warning =
        "Please note that the power is not set to 100%, repeated engraving is set, time-saving engraving is not "
        "enabled";
    // The last two buttons run with the same settings and must stay silent.
    for (const Case c : {Case{"lxplaybtn", true}, Case{"playbtn", true}, Case{"downsdbtn", true},
                         Case{"dksdbtn", false}, Case{"previewsdbtn", false}}) {
        // Without this the play of the previous button would still be pending and the next one
        // would do nothing. The status is cleared too, so an old warning cannot pass for a new
        // one.
        app->u.clearreply();
        app->u.setzttext("", false, 0);
        press(c.button);
        EXPECT_EQ(status(), c.warns ? warning : "") << c.button;
    }
    app->u.language = 1;
    app->u.clearreply();
    press("lxplaybtn");
    EXPECT_EQ(status(), "请注意功率未设置到100%, 设置了重复雕刻，未启用省时雕刻");
}

TEST_F(JobControl, SimpleModeWarnsOnlyOfTheTime) {
    addPicture();
    app->f.easystartcheckbox.setValueWithoutNotify(true);
    // Power and time-saving setting are both away from the calm values, yet simple mode says
    // nothing of them.
    app->f.dklaserAnum.setValueWithoutNotify("10");
    app->f.fscombox.setValueWithoutNotify(2);
    // The range is widened first so that both 5 and 500 lie inside it.
    app->f.edktimeslider.setRange(0, 1000);
    app->f.edktimeslider.setValueWithoutNotify(5);
    app->u.play(o::mode_lxauto);
    EXPECT_EQ(status(), "");
    // The first play is still waiting for its answer and would hold back the second.
    app->u.clearreply();
    app->f.edktimeslider.setValueWithoutNotify(500);
    app->u.play(o::mode_lxauto);
    EXPECT_EQ(status(), "Please note that the engraving time may be set too large or too small");
}

}  // namespace

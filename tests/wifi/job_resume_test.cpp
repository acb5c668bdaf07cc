// Following how far a job got, datagram by datagram: what counts, from whom,
// and what the preferences keep.
#include "job/job_progress.h"
#include "job/resume_record.h"
#include "job_fixture.h"

using namespace orvex;
using namespace orvex::testing;

namespace {

// Follows the progress figure of an online job from the machine's packet requests, its stop answer
// and its completion report, and compares it with the record kept in the preferences under the
// machine's id. startOnline brings the job up to the sent header; each test then gives the
// header's answer, without which packet requests do not count. A second endpoint and id serve to
// show that another machine's requests are ignored.
class Resume : public JobTest {
protected:
    static constexpr Endpoint kOther{0xC0A80121, 3333};
    static constexpr std::uint32_t kOtherId = q1id(4);

    // An online job of 1201 entries, its header sent.
    void startOnline() {
        // 40 by 30 pixels are 1200 points, and the list holds one entry more.
        addPicture(10, 10, 40, 30);
        app->u.play(o::mode_zx);
        machineAnswers(o::report_zt, {0});
        frames(3);
        ASSERT_EQ(sent(o::intzxdk).size(), 1u);
        ASSERT_EQ(app->f.list.size(), 1201u);
    }
    // The count is that of the running job, 1201, so only sender, timing and packet index vary
    // between calls.
    void zxdownFrom(const Endpoint& ep, std::uint32_t id, std::uint16_t packet) {
        Bytes p(5);
        wr24(&p[0], 1201);
        wr16(&p[3], packet);
        deliver(ep, frame(0x80 | o::zxdown, id, seq++, p));
    }
    std::optional<ResumeRecord> stored() const {
        const auto recs = readresumerecords(h.fake.prefs.getString(resumekey(kId), ""));
        if (recs.empty()) return std::nullopt;
        return recs.front();
    }
    std::size_t certain() const { return app->resume.progress().certain(); }
};

}  // namespace

TEST_F(Resume, OnlyTheConnectedMachinesPullsCountAndOnlyOnceItTookTheHeader) {
    startOnline();
    zxdownFrom(kMachine, kId, 9);
    EXPECT_EQ(certain(), 0u) << "before the header's answer";
    machineAnswers(o::intzxdk, {zt::ztzxdking});
    zxdownFrom(kOther, kOtherId, 9);
    EXPECT_EQ(certain(), 0u) << "another machine's request";
    zxdownFrom(kMachine, kId, 9);
    // A request for packet 9 does not prove that all before it was engraved, so the look-ahead is
    // taken off before multiplying by 200 points a packet.
    EXPECT_EQ(certain(), (9 - machinelookahead) * 200);
    const auto r = stored();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->total, 1201u);
    EXPECT_EQ(r->certain, certain());
    EXPECT_TRUE(r->interrupted());
}

TEST_F(Resume, TheStopAnswersFigureCountsAndTheCompletionReportEndsTheRecord) {
    startOnline();
    machineAnswers(o::intzxdk, {zt::ztzxdking});
    app->u.stop();
    Bytes figures(6);
    figures[0] = zt::ztide;
    wr16(&figures[1], 5000);  // 50.00 %
    machineAnswers(o::stop, figures);
    // Half of 1201 is 600.5, rounded down so as not to claim too much.
    EXPECT_EQ(certain(), 600u);
    EXPECT_EQ(stored()->certain, 600u);
    // The machine idle with the figure still shown says nothing more.
    ticks(20);
    EXPECT_EQ(certain(), 600u);

    // Finished after all: the record is no longer an interrupted job.
    Bytes done(7);
    // State, mode, then the share in hundredths of a percent: 10000 is 100.00 %.
    done[0] = zt::ztide;
    done[1] = o::mode_zx;
    wr16(&done[2], 10000);
    machineAsks(o::report_zt, done);
    ASSERT_TRUE(stored());
    EXPECT_TRUE(stored()->complete);
    EXPECT_FALSE(app->resume.lastinterrupted(kId));
}

TEST_F(Resume, TheContinueButtonsShowOnlyWhileTheMachineIsIdleWithAnInterruptedJob) {
    Panel& oj = app->widgets.get<Panel>("continueoj");
    ticks(2);
    EXPECT_FALSE(oj.visible());
    startOnline();
    machineAnswers(o::intzxdk, {zt::ztzxdking});
    machine().zt = zt::ztzxdking;
    zxdownFrom(kMachine, kId, 9);
    ticks(2);
    EXPECT_FALSE(oj.visible()) << "the job is still running";
    // Only the state changes here; the record from packet 9 is already there, so the idle state is
    // what brings the panel up.
    machine().zt = zt::ztide;
    ticks(2);
    EXPECT_TRUE(oj.visible());
    EXPECT_EQ(app->widgets.get<Button>("continuebtn").text(), "Continue engraving");
}

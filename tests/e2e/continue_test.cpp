// Jobs that end early and are continued, over loopback against the
// simulator: what the two runs engraved together is the whole job, no entry
// is left out and at most one packet's entries (plus the part of a G-code run
// that starts again) are engraved twice; also with a new application over
// the same preferences between the runs.
#include "engrave_fixture.h"

#include "job/job_progress.h"
#include "sim/result_union.h"

using namespace orvex;
using namespace orvex::testing;

namespace {

constexpr std::size_t packet = 200;

// Twelve small squares, each one closed run.
std::string squares() {
    std::string g = "G21\nG90\n";
    for (int i = 0; i < 12; ++i) {
        const int x = (i % 4) * 5, y = (i / 4) * 5;
        g += "G0 X" + std::to_string(x) + " Y" + std::to_string(y) + "\n";
        g += "G1 X" + std::to_string(x + 3) + " Y" + std::to_string(y) + "\n";
        g += "G1 X" + std::to_string(x + 3) + " Y" + std::to_string(y + 3) + "\n";
        g += "G1 X" + std::to_string(x) + " Y" + std::to_string(y + 3) + "\n";
        g += "G1 X" + std::to_string(x) + " Y" + std::to_string(y) + "\n";
    }
    return g;
}

class Continue : public EngraveTest {
protected:
    PointList full;  // the whole job as the application built it

    void SetUp() override {}

    void begin(sim::SimOptions o = {}) {
        o.restartMs = 300;
        startMachine(o);
        startApp();
        online();
        // Points land where they landed the first time.
        app->f.jdzbcheckbox.setValueWithoutNotify(true);
    }
    void fillPictures(int repeats = 1) {
        addPicture(60, 40, 11);
        app->f.dkcinum.setValueWithoutNotify(std::to_string(repeats));
        app->f.listisok = false;
    }
    void fillGcode(int repeats) {
        ASSERT_NE(app->f.loadgcode(squares(), true), nullptr);
        app->f.cuttimenum.setValueWithoutNotify("3");
        app->f.cutlaserAnum.setValueWithoutNotify("100");
        app->f.cutcinum.setValueWithoutNotify(std::to_string(repeats));
        app->f.listisok = false;
    }
    // Starts a job and waits until the head has engraved `at` entries.
    void startAndReach(std::uint8_t mode, std::size_t at) {
        const int before = engine().jobsSeen();
        app->u.play(mode);
        ASSERT_TRUE(until([&] { return engine().jobsSeen() > before && engine().engravedSoFar() >= at; }, 120000))
            << "the job did not get to entry " << at;
        full = app->f.list;
    }
    // The machine is back and the application online with it again.
    void reconnect() {
        ASSERT_TRUE(until([&] { return machine->power() == sim::PowerState::On; }, 5000));
        ASSERT_TRUE(until([&] { return listed() != nullptr; }, 5000)) << "the machine was not found again";
        app->u.selectclient(machine->id());
        ASSERT_TRUE(until([&] { return app->u.nowonline; }, 5000));
    }
    // Presses "Continue engraving" and waits until that job has ended.
    const sim::EngravingResult* continueToEnd(const char* button) {
        EXPECT_TRUE(until([&] { return app->widgets.get<Panel>("continueoj").visible(); }, 3000))
            << "no continue button";
        EXPECT_EQ(app->widgets.get<Button>(button).text(), "Continue engraving");
        const int before = engine().jobsSeen();
        app->widgets.get<Button>(button).press();
        const bool ended = until([&] { return engine().jobsSeen() > before && !engine().jobRunning(); }, 120000);
        EXPECT_TRUE(ended) << "the continued job did not end";
        return ended ? engine().lastResult() : nullptr;
    }

    // The two runs against the whole job; `rerun` more entries than a packet
    // may be engraved twice (a cut G-code run starting again, figures the
    // application could not have had).
    void expectWhole(const sim::EngravingResult& first, const sim::EngravingResult& second, std::size_t rerun = 0) {
        ASSERT_FALSE(full.empty());
        EXPECT_EQ(second.outcome, sim::JobOutcome::Completed) << second.detail;
        ASSERT_EQ(second.engraved, second.received.size());
        const std::size_t a = first.engraved;
        ASSERT_LT(a, full.size()) << "the first run was not interrupted";
        // The second run: a section marker, then the rest of the job from `base`.
        ASSERT_GE(second.received.size(), 2u);
        EXPECT_EQ(second.received.lists[0], pointtype::marker);
        const std::size_t base = full.size() - (second.received.size() - 1);
        for (std::size_t i = 1; i < second.received.size(); ++i) {
            const std::size_t o = base + i - 1;
            ASSERT_EQ(second.received.listx[i], full.listx[o]) << i;
            ASSERT_EQ(second.received.listy[i], full.listy[o]) << i;
            ASSERT_EQ(second.received.lists[i], full.lists[o]) << i;
        }
        EXPECT_LE(base, a) << "entries " << a << " .. " << base << " were never engraved";
        EXPECT_LE(a - std::min(a, base), packet + rerun) << "engraved twice";
        EXPECT_GT(first.engraved, 0u);
        // Together they draw what the whole job draws.
        sim::RasterPlacement pu, pw;
        const PicturePtr together = sim::unionRaster({&first, &second}, &pu);
        const PicturePtr whole = sim::rasterise(full, full.size(), &pw);
        ASSERT_TRUE(together && whole);
        EXPECT_EQ(pu.minx, pw.minx);
        EXPECT_EQ(pu.miny, pw.miny);
        ASSERT_EQ(together->width(), whole->width());
        ASSERT_EQ(together->height(), whole->height());
        EXPECT_TRUE(std::equal(together->data(), together->data() + together->byteSize(), whole->data()))
            << "the two runs together differ from the whole job";
    }
    // Entries of the G-code run holding entry `at`, from its start.
    std::size_t runPart(std::size_t at) const {
        std::size_t i = at;
        while (i > 0 && full.lists[i] != pointtype::runstart && full.lists[i] != pointtype::marker) --i;
        return at - i;
    }
};

TEST_F(Continue, AnOnlinePhotoStoppedAtFortyPercentIsFinishedByItsContinuation) {
    begin();
    fillPictures();
    startAndReach(o::mode_zx, 0);
    const std::size_t at = full.size() * 4 / 10;
    ASSERT_TRUE(until([&] { return engine().engravedSoFar() >= at; }, 60000));
    app->u.stop();
    ASSERT_TRUE(until([&] { return !engine().jobRunning(); }, 3000));
    const sim::EngravingResult& first = *engine().lastResult();  // kept: the engine keeps its last results
    EXPECT_EQ(first.outcome, sim::JobOutcome::Stopped);
    const sim::EngravingResult* second = continueToEnd("continuebtn");
    ASSERT_NE(second, nullptr);
    expectWhole(first, *second);
    // The continuation finished the job: nothing more is offered.
    go(500);
    EXPECT_FALSE(app->widgets.get<Panel>("continueoj").visible());
}

TEST_F(Continue, AnOnlineJobWhoseMachineTurnedOffInsideARepeatIsContinuedOffline) {
    sim::SimOptions o;
    o.window = 6;  // the most a machine reads ahead, which the application assumes
    // A repeat of two: the second pass starts at the list's middle.
    begin(o);
    fillPictures(2);
    ASSERT_TRUE(app->f.clist());
    const std::size_t stop = app->f.list.size() * 7 / 10;
    machine.reset();
    o.stopAfter = stop;
    begin(o);
    fillPictures(2);
    startAndReach(o::mode_zx, 0);
    ASSERT_TRUE(until([&] { return !app->u.nowonline; }, 60000)) << "the machine did not turn off";
    EXPECT_TRUE(statusSays("The machine is turned off"));
    machine->powerOn();
    const sim::EngravingResult& first = *engine().lastResult();  // kept: the engine keeps its last results
    EXPECT_EQ(first.outcome, sim::JobOutcome::Interrupted);
    EXPECT_EQ(first.engraved, stop);
    reconnect();
    const sim::EngravingResult* second = continueToEnd("lxcontinuebtn");
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->mode, o::mode_zx);
    expectWhole(first, *second);
}

TEST_F(Continue, AnOnlineJobWhoseLinkWasLostIsContinuedOnceTheMachineAnswersAgain) {
    begin();
    fillPictures();
    startAndReach(o::mode_zx, 0);
    ASSERT_TRUE(until([&] { return engine().engravedSoFar() >= full.size() / 3; }, 60000));
    // Nothing gets through in either direction: the application gives the
    // link up and the machine, starved of points, gives the job up.
    machine->setSilent(true);
    ASSERT_TRUE(until([&] { return !app->u.nowonline && !engine().jobRunning(); }, 60000));
    const sim::EngravingResult& first = *engine().lastResult();
    EXPECT_EQ(first.outcome, sim::JobOutcome::Failed) << first.detail;
    machine->setSilent(false);
    reconnect();
    const sim::EngravingResult* second = continueToEnd("continuebtn");
    ASSERT_NE(second, nullptr);
    expectWhole(first, *second);
}

TEST_F(Continue, AGcodeJobCutInsideARunStartsThatRunAgain) {
    for (std::uint8_t mode : {o::mode_zx, o::mode_lxauto}) {
        SCOPED_TRACE(int(mode));
        machine.reset();
        app.reset();
        begin();
        fillGcode(2);
        startAndReach(mode, 0);
        // Inside a run, half-way through the job.
        std::size_t at = full.size() / 2;
        while (full.lists[at] != pointtype::runinside) ++at;
        ASSERT_TRUE(until([&] { return engine().engravedSoFar() >= at + 40; }, 60000));
        app->u.stop();
        ASSERT_TRUE(until([&] { return !engine().jobRunning(); }, 3000));
        const sim::EngravingResult& first = *engine().lastResult();  // kept: the engine keeps its last results
        ASSERT_LT(first.engraved, full.size());
        const sim::EngravingResult* second = continueToEnd(mode == o::mode_zx ? "continuebtn" : "lxcontinuebtn");
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(second->received.lists[1], pointtype::runstart) << "the cut run does not start again";
        expectWhole(first, *second, runPart(first.engraved));
    }
}

TEST_F(Continue, AnOfflineJobInterruptedByAMachineRestartIsContinuedByANewApplication) {
    begin();
    addPicture(100, 80, 3);
    app->f.listisok = false;
    startAndReach(o::mode_lxauto, 0);
    // Restarted right after a status report, so the application's news are fresh.
    ASSERT_TRUE(until([&] { return engine().engravedSoFar() >= full.size() * 6 / 10; }, 120000));
    const int reports = app->u.statusReports;
    ASSERT_TRUE(until([&] { return app->u.statusReports > reports; }, 3000));
    machine->restart(now);
    ASSERT_TRUE(until([&] { return !app->u.nowonline; }, 3000));
    EXPECT_TRUE(statusSays("The machine is restarting"));

    // A new application over the same preferences, and the same picture again.
    app.reset();
    startApp();
    reconnect();
    const sim::EngravingResult& first = *engine().lastResult();
    EXPECT_EQ(first.outcome, sim::JobOutcome::Interrupted);
    F& f = app->f;
    f.jdzbcheckbox.setValueWithoutNotify(true);
    f.dktimenum.setValueWithoutNotify("3");
    f.dklaserAnum.setValueWithoutNotify("100");
    f.dkcinum.setValueWithoutNotify("1");
    f.fscombox.setValueWithoutNotify(1);
    addPicture(100, 80, 3);
    f.listisok = false;
    const sim::EngravingResult* second = continueToEnd("lxcontinuebtn");
    ASSERT_NE(second, nullptr);
    expectWhole(first, *second);
}

TEST_F(Continue, AnOfflineImageCutAtItsBlockBoundaryIsContinuedOnline) {
    begin();
    addPicture(160, 100, 3);  // more entries than one block holds
    app->f.listisok = false;
    ASSERT_TRUE(app->f.clist() && app->f.clxbuf());
    ASSERT_GT(app->f.image.blockcount, 1);
    const std::size_t boundary = std::size_t(app->f.image.bigpsize[0]);
    machine.reset();
    app.reset();
    sim::SimOptions o;
    o.stopAfter = boundary;
    begin(o);
    addPicture(160, 100, 3);
    app->f.listisok = false;
    startAndReach(o::mode_lxauto, 0);
    ASSERT_TRUE(until([&] { return !app->u.nowonline; }, 120000)) << "the machine did not turn off";
    // Offline, the application knows only the machine's figures, which are
    // up to one status poll old.
    const std::size_t known = app->resume.progress().certain();
    machine->powerOn();
    const sim::EngravingResult& first = *engine().lastResult();
    EXPECT_EQ(first.engraved, boundary);
    ASSERT_LE(known, boundary);
    reconnect();
    const sim::EngravingResult* second = continueToEnd("continuebtn");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->mode, o::mode_zx);
    expectWhole(first, *second, boundary - known);
}

TEST_F(Continue, InTheRelativeModeTheUserIsAskedFirst) {
    begin();
    fillPictures();
    app->f.jdzbcheckbox.setValueWithoutNotify(false);
    app->f.listisok = false;
    startAndReach(o::mode_zx, 300);
    app->u.stop();
    ASSERT_TRUE(until([&] { return !engine().jobRunning(); }, 3000));
    ASSERT_TRUE(until([&] { return app->widgets.get<Panel>("continueoj").visible(); }, 3000));
    const int jobs = engine().jobsSeen();
    app->widgets.get<Button>("continuebtn").press();
    ASSERT_TRUE(app->m.isopen);
    EXPECT_NE(app->m.text.text().find("the same start point"), std::string::npos) << app->m.text.text();
    app->m.nobtn();
    go(1000);
    EXPECT_EQ(engine().jobsSeen(), jobs) << "cancelled, yet a job was sent";
    app->widgets.get<Button>("continuebtn").press();
    app->m.okbtn();
    ASSERT_TRUE(until([&] { return engine().jobsSeen() > jobs && !engine().jobRunning(); }, 60000));
    EXPECT_EQ(engine().lastResult()->outcome, sim::JobOutcome::Completed);
    EXPECT_LT(engine().lastResult()->received.size(), full.size());
}

TEST_F(Continue, AnotherWorkAreaHasNothingToContinue) {
    begin();
    fillPictures();
    startAndReach(o::mode_zx, 300);
    app->u.stop();
    ASSERT_TRUE(until([&] { return !engine().jobRunning(); }, 3000));
    app->f.dklaserAnum.setValueWithoutNotify("90");  // other values: another job
    app->f.listisok = false;
    const int jobs = engine().jobsSeen();
    ASSERT_TRUE(until([&] { return app->widgets.get<Panel>("continueoj").visible(); }, 3000));
    app->widgets.get<Button>("continuebtn").press();
    go(1000);
    EXPECT_EQ(engine().jobsSeen(), jobs);
    EXPECT_TRUE(statusSays("There is no unfinished engraving of this content to continue"));
}

}  // namespace


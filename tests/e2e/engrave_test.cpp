// Jobs engraved on the simulator over loopback: what it engraved must be the
// picture, whichever way the job travelled; pause, resume and stop; the frame
// preview following an item; the firmware update; and a lossy link.
#include "engrave_fixture.h"

using namespace orvex;
using namespace orvex::testing;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Each byte is i * 29 + 7 cut to eight bits, so b[1] is 36 and b[9] is 12 (268 - 256). As 29 is
// odd, no value recurs within 256 bytes, and a chunk stored a little out of place shows up in the
// comparison. The first byte is then overwritten, so n must be at least 1.
Bytes firmwareImage(std::size_t n) {
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i) b[i] = std::uint8_t(i * 29 + 7);
    b[0] = 0xE9;
    return b;
}

// Each test starts with the application already connected to a fresh simulator. The machine is
// started first, so it is there to be found when the application comes up.
class Engrave : public EngraveTest {
protected:
    void SetUp() override {
        startMachine();
        startApp();
        online();
    }
    // Counts the received entries whose value lies from lightest to darkest, both included.
    // Entries outside that range are left out, which lets the repeat test compare picture points
    // alone.
    int pictureEntries(const sim::EngravingResult& r) const {
        int n = 0;
        for (std::uint8_t s : r.received.lists) n += s >= pointtype::lightest && s <= pointtype::darkest;
        return n;
    }
};

TEST_F(Engrave, AnOfflineJobEngravesExactlyThePicture) {
    const tp& t = addPicture();
    const sim::EngravingResult* r = playToEnd(o::mode_lxauto);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->outcome, sim::JobOutcome::Completed) << r->detail;
    EXPECT_EQ(r->crcFailed, 0);
    // Together with no failed check, this says that every block was checked and passed, with none
    // left over.
    EXPECT_EQ(r->crcPassed, r->blocks);
    EXPECT_EQ(r->received.size(), app->f.list.size());
    EXPECT_EQ(r->engraved, r->received.size());
    expectRaster(*r, {&t});
    // The result above is the simulator's own; the application may learn of the end a little
    // later, so its status line is waited for.
    EXPECT_TRUE(until([&] { return statusSays("Offline engraving has been completed"); }, 2000));
}

TEST_F(Engrave, AnOnlineJobEngravesExactlyThePicture) {
    const tp& t = addPicture(64, 40);
    const sim::EngravingResult* r = playToEnd(o::mode_zx);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->mode, o::mode_zx);
    EXPECT_EQ(r->outcome, sim::JobOutcome::Completed) << r->detail;
    EXPECT_EQ(r->received.size(), app->f.list.size());
    expectRaster(*r, {&t});
    // Adding 199 before dividing rounds up: 401 points need (401 + 199) / 200 = 3 packets. It is a
    // lower bound, so a packet taken more than once does not fail the test.
    EXPECT_GE(machine->counters().pointPacketsTaken, (app->f.list.size() + 199) / 200);
    EXPECT_TRUE(until([&] { return statusSays("Online engraving has been completed"); }, 2000));
}

TEST_F(Engrave, AnItemTurnedByATypedAngleIsEngravedAsTheWorkAreaShowsIt) {
    const tp& t = addPicture(64, 40);
    // t refers to the live item, so its size is copied before the turn changes it.
    const int w0 = t.width(), h0 = t.height();
    app->f.anglenum.setValue("30");
    app->f.anglenum.end();
    ASSERT_EQ(t.angle, 30);
    // At 30 degrees both sides of the bounding box grow: 64 by 40 becomes about 75 by 67. A
    // quarter turn would only swap them, and the width check would fail.
    ASSERT_GT(t.width(), w0);
    ASSERT_GT(t.height(), h0);
    for (std::uint8_t mode : {o::mode_zx, o::mode_lxauto}) {
        const sim::EngravingResult* r = playToEnd(mode);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->outcome, sim::JobOutcome::Completed) << r->detail;
        expectRaster(*r, {&t});
    }
}

TEST_F(Engrave, MemoryAndCacheJobsEngraveThePicture) {
    const tp& t = addPicture();
    for (std::uint8_t mode : {o::mode_ram_dk, o::mode_dsd_dk}) {
        const sim::EngravingResult* r = playToEnd(mode);
        ASSERT_NE(r, nullptr) << int(mode);
        EXPECT_EQ(r->mode, mode);
        EXPECT_EQ(r->outcome, sim::JobOutcome::Completed) << r->detail;
        expectRaster(*r, {&t});
    }
}

TEST_F(Engrave, TheSdFileIsStoredThenEngravedAndPreviewed) {
    const tp& t = addPicture();
    // The first job only stores the file, hence the Stored outcome with nothing engraved. The two
    // later steps work from the SD file, so this one has to come first.
    const sim::EngravingResult* stored = playToEnd(o::mode_dsd);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->outcome, sim::JobOutcome::Stored);
    EXPECT_EQ(stored->engraved, 0u);
    EXPECT_TRUE(until([&] { return statusSays("SD download has been completed"); }, 2000));

    const sim::EngravingResult* engraved = playToEnd(o::mode_dksd);
    ASSERT_NE(engraved, nullptr);
    EXPECT_EQ(engraved->outcome, sim::JobOutcome::Completed) << engraved->detail;
    expectRaster(*engraved, {&t});
    EXPECT_TRUE(until([&] { return statusSays("SD engraving has been completed"); }, 2000));

    app->u.play(o::mode_psd);
    EXPECT_TRUE(until([&] { return machine->state().zt == zt::ztpreviewing; }, 2000));
    EXPECT_TRUE(until([&] { return statusSays("Start to preview SD"); }, 2000));
    // The machine is previewing, but from its SD file; the application's own preview flag must
    // stay clear.
    EXPECT_FALSE(app->u.ismepreview);
}

// Three buttons are tried with a picture 8192 wide, then one with no picture at all. A width of 0
// in the table means that none is added, which selects the "No image" message.
TEST_F(Engrave, ARefusedJobLeavesTheMachineIdleAndShowsWhy) {
    const struct {
        int w, h;
        const char* button;
    } cases[] = {{8192, 8, "playbtn"}, {8192, 8, "lxplaybtn"}, {8192, 8, "downsdbtn"}, {0, 0, "playbtn"}};
    for (const auto& c : cases) {
        // Takes away the picture of the previous case; on the first pass the work area is still
        // empty.
        app->f.deletepic(0, true);
        if (c.w) addPicture(c.w, c.h);
        app->widgets.get<Button>(c.button).press();
        // A job that must not start cannot be waited for, so a fixed time is let pass before the
        // checks.
        go(2000);
        const std::string shown = app->u.zttext.text() + "|" + (app->m.isopen ? app->m.text.text() : "");
        EXPECT_TRUE(c.w ? statusSays("The size exceeds the range of machine engraving") || statusSays("Nothing to engrave")
                        : statusSays("No image"))
            << c.w << "x" << c.h << " " << c.button << ": " << shown;
        EXPECT_EQ(app->f.lastrefusal, app->u.zttext.text()) << shown;
        // The count runs over the whole test, so a job started by an earlier case would show here
        // too.
        EXPECT_EQ(engine().jobsSeen(), 0) << c.w << "x" << c.h << " " << c.button;
        EXPECT_EQ(machine->state().zt, zt::ztide);
    }
}

TEST_F(Engrave, RepeatsEngraveEveryPointAgain) {
    const tp& t = addPicture(30, 20);
    const sim::EngravingResult* once = playToEnd(o::mode_lxauto);
    ASSERT_NE(once, nullptr);
    // The count is taken before the second job runs, so the comparison below needs nothing more
    // from the first result.
    const int single = pictureEntries(*once);
    app->f.dkcinum.setValue("3");
    const sim::EngravingResult* thrice = playToEnd(o::mode_lxauto);
    ASSERT_NE(thrice, nullptr);
    EXPECT_EQ(thrice->outcome, sim::JobOutcome::Completed);
    // If one pass has 600 picture entries, three must have 1800. Other entries may not grow by the
    // same factor, which is why the whole list sizes are not compared.
    EXPECT_EQ(pictureEntries(*thrice), 3 * single);
    expectRaster(*thrice, {&t});
}

TEST_F(Engrave, PauseHoldsTheHeadResumeMovesItOnAndStopEndsTheJob) {
    addPicture(120, 80);
    app->u.play(o::mode_lxauto);
    // Waiting for more than 200 engraved points makes the pause land in the middle of the job,
    // with plenty of the picture left.
    ASSERT_TRUE(until([&] { return engine().engravedSoFar() > 200; }, 20000));
    app->u.pause();
    ASSERT_TRUE(until([&] { return machine->state().zt == zt::ztlxpauseing; }, 2000));
    // The machine changes state first, and the application's copy of that state follows, so each
    // is waited for separately.
    EXPECT_TRUE(until([&] { return app->u.nowclient->zt == zt::ztlxpauseing && statusSays("Pause"); }, 2000));
    // Read only once the pause is confirmed; points engraved while the request was on its way
    // would otherwise look like movement.
    const std::size_t held = engine().engravedSoFar();
    go(2000);
    EXPECT_EQ(engine().engravedSoFar(), held) << "the head does not move while paused";

    app->u.startjob();
    ASSERT_TRUE(until([&] { return machine->state().zt == zt::ztlxdking; }, 2000));
    ASSERT_TRUE(until([&] { return engine().engravedSoFar() > held + 100; }, 5000));

    app->u.stop();
    ASSERT_TRUE(until([&] { return !engine().jobRunning(); }, 2000));
    const sim::EngravingResult* r = engine().lastResult();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->outcome, sim::JobOutcome::Stopped);
    // Fewer points engraved than received proves that the stop cut the job short and did not just
    // meet its end.
    EXPECT_LT(r->engraved, r->received.size());
    EXPECT_TRUE(until([&] { return app->u.nowclient->zt == zt::ztide && statusSays("Stop"); }, 2000));
}

TEST_F(Engrave, PlayingOnlineResumesAPausedOnlineJob) {
    addPicture(120, 80);
    app->u.play(o::mode_zx);
    ASSERT_TRUE(until([&] { return engine().engravedSoFar() > 200; }, 20000));
    app->u.pause();
    ASSERT_TRUE(until([&] { return app->u.nowclient->zt == zt::ztzxpauseing; }, 2000));
    // The same play call can begin a job or resume a paused one. An unchanged count of jobs tells
    // the two apart.
    const int jobs = engine().jobsSeen();
    app->u.play(o::mode_zx);
    ASSERT_TRUE(until([&] { return machine->state().zt == zt::ztzxdking; }, 2000));
    EXPECT_EQ(engine().jobsSeen(), jobs) << "the same job goes on";
    EXPECT_FALSE(app->m.isopen);
}

TEST_F(Engrave, TheFramePreviewFollowsAMovedItem) {
    tp& t = addPicture();
    // Sets the starting mode without running the change handler. The later setValue does notify,
    // and that is how the new mode reaches the machine.
    app->f.previewcombox.setValueWithoutNotify(0);
    app->u.preview(true);
    ASSERT_TRUE(until([&] { return machine->state().zt == zt::ztpreviewing; }, 2000));
    const F& f = app->f;
    // Fetches the box anew at each use, and f is a reference, so the checks after the move compare
    // current values on both sides. Entries 0 and 1 are the minimum x and y, 2 the maximum x, 4
    // and 5 the middle.
    auto box = [&] { return machine->state().previewBox; };
    EXPECT_EQ(box()[0], f.minx);
    EXPECT_EQ(box()[2], f.maxx);
    EXPECT_EQ(box()[4], f.middlex);
    EXPECT_TRUE(until([&] { return statusSays("Start to preview"); }, 2000));

    t.posx += 25;
    t.posy += 10;
    // The position fields were written directly, so findpo is called to carry the move into the
    // bounds and on to the preview.
    app->f.findpo();
    ASSERT_TRUE(until([&] { return box()[0] == f.minx && box()[1] == f.miny; }, 2000));
    EXPECT_EQ(box()[5], f.middley);
    EXPECT_TRUE(until([&] { return statusSays("Size changes, update preview position\nStart preview"); }, 2000));

    app->f.previewcombox.setValue(2);
    EXPECT_TRUE(until([&] { return machine->state().previewMode == 2; }, 2000));
    EXPECT_EQ(box()[0], f.minx) << "a change of mode keeps the box";

    app->u.stop();
    ASSERT_TRUE(until([&] { return app->u.nowclient->zt == zt::ztide; }, 2000));
    EXPECT_FALSE(app->u.ismepreview);
}

// These tests do not connect as the engraving tests do: the machine only has to be listed, and the
// update is aimed at its address. In the checks below otaing is 1 during an update, 2 after a
// rejection and 3 after success.
class Firmware : public EngraveTest {
protected:
    void start(sim::SimOptions o = {}) {
        startMachine(std::move(o));
        startApp();
        // The listed entry is dereferenced just below, so it must have appeared first.
        ASSERT_TRUE(until([&] { return listed() != nullptr; }, 3000));
        app->u.selectedclient = listed();
        app->u.otaip = listed()->ip;
    }
    std::string panel() { return text("progresstext"); }
};

TEST_F(Firmware, TheMachineTakesTheImageAndTheListIsFoundAfresh) {
    start();
    // The size is deliberately no multiple of four: 150001 is 4 * 37500 + 1, so the image expected
    // back carries three bytes of 0xFF, 150004 in all.
    const Bytes fw = firmwareImage(150001);
    app->u.intota(fw, "fw.bin");
    ASSERT_EQ(app->u.otaing, 1);
    bool sawPartial = false;
    ASSERT_TRUE(until(
        [&] {
            const std::string& p = text("progressbfbtext");
            if (p != "0%" && p != "100%") {
                sawPartial = true;
                EXPECT_NE(p, "100.00%");
            }
            return app->u.otaing == 3;
        },
        30000));
    EXPECT_TRUE(sawPartial) << "the panel followed the transfer";
    EXPECT_EQ(panel(), "The upgrade is successful, the system is restarting");
    EXPECT_EQ(text("progressbfbtext"), "100%");
    const auto& report = engine().lastFirmware();
    ASSERT_TRUE(report.has_value());
    EXPECT_TRUE(report->accepted);
    Bytes padded = fw;
    padded.resize(150004, 0xFF);
    EXPECT_EQ(report->image, padded);
    EXPECT_EQ(sound.played, std::vector<std::string>{"complete"});
    app->u.progressok.press();
    EXPECT_FALSE(app->u.progressf.visible());
    // Closing the panel after a success empties the list, so the machine has to be found again;
    // after a rejection the list is kept.
    EXPECT_TRUE(app->u.listclient.empty());
}

TEST_F(Firmware, ARejectedImageLeavesTheListAlone) {
    sim::SimOptions o;
    o.otaFail = true;
    start(o);
    app->u.intota(firmwareImage(120000), "fw.bin");
    ASSERT_TRUE(until([&] { return app->u.otaing == 2; }, 30000));
    EXPECT_EQ(panel(), "File calibration error, upgrade failed");
    EXPECT_TRUE(app->u.progressok.visible());
    app->u.progressok.press();
    EXPECT_FALSE(app->u.listclient.empty());
}

TEST_F(Firmware, ASilentMachineIsReportedNotResponding) {
    start();
    // Silenced only after start(), which needs the machine's answers to get it listed.
    machine->setSilent(true);
    app->u.intota(firmwareImage(120000), "fw.bin");
    ASSERT_TRUE(until([&] { return app->u.progressok.visible(); }, 5000));
    EXPECT_EQ(panel(), "Initialization upgrade not responding,unable to upgrade");
    // otaing stays at 1 here, so the panel's text and its buttons are what tell the user that the
    // update failed.
    EXPECT_EQ(app->u.otaing, 1);
    EXPECT_FALSE(app->u.progressno.visible());
}

TEST_F(Firmware, CancellingStopsTheMachinesDownload) {
    start();
    app->u.intota(firmwareImage(400000), "fw.bin");
    // Both conditions are needed for the cancel to land during a transfer that is really under
    // way.
    ASSERT_TRUE(until([&] { return engine().firmwareRunning() && machine->counters().chunksTaken > 20; }, 5000));
    app->u.progressno.press();
    EXPECT_FALSE(app->u.progressf.visible());
    EXPECT_EQ(app->u.otaing, 0);
    ASSERT_TRUE(until([&] { return !engine().firmwareRunning(); }, 3000));
    // Leaves time for a late report to arrive, which must neither count as accepted nor change the
    // panel.
    go(1000);
    EXPECT_FALSE(engine().lastFirmware().has_value() && engine().lastFirmware()->accepted);
    EXPECT_EQ(text("progresstext"), "Upgrading firmware") << "no outcome reached the panel";
}

class LossyLink : public EngraveTest {};

TEST_F(LossyLink, StillEngravesThePictureOnceAndExactly) {
    sim::SimOptions o;
    o.lossPct = 10;
    o.dupPct = 5;
    o.seed = 17;
    startMachine(o);
    // The application sends few datagrams of its own in a short job: it
    // repeats a quarter of them, so some repeat reaches the machine however
    // a loaded host orders the loopback's deliveries.
    startLossyApp(10, 25);
    online();
    app->widgets.get<Toggle>("dkoversoundcheckbox").setValueWithoutNotify(true);
    const tp& pic = addPicture(64, 48);
    // The limit is generous because lost datagrams have to be sent again.
    const sim::EngravingResult* r = playToEnd(o::mode_lxauto, 120000);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->outcome, sim::JobOutcome::Completed) << r->detail;
    EXPECT_EQ(r->crcFailed, 0);
    expectRaster(*r, {&pic});
    // Lets late repeats arrive before the counters are read, so a second start or a second
    // completion would be caught.
    go(3000);
    const sim::SimCounters& c = machine->counters();
    EXPECT_EQ(c.jobsStarted, 1u) << "one play, one job";
    EXPECT_EQ(c.jobsCompleted, 1u);
    EXPECT_EQ(engine().results().size(), 1u);
    // The two directions are summed, as a loss in either one is enough to show that the link was
    // lossy.
    EXPECT_GT(c.droppedByLossIn + c.droppedByLossOut, 0u) << "the machine's side lost datagrams";
    EXPECT_GT(c.duplicatedOut, 0u);
    EXPECT_GT(lossy->duplicated(), 0u) << "the application's side repeated some";
    EXPECT_GT(c.duplicatesSeen, 0u) << "and the machine knew them for repeats";
    EXPECT_EQ(sound.played, std::vector<std::string>{"complete"}) << "the completion is acted on once";
}

}  // namespace

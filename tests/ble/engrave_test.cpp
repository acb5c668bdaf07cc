// Jobs over Bluetooth LE against the simulated engraver: the same picture
// engraved over WiFi and over this link gives the same engraving; long
// headers in pieces; a lossy link; a dropped link during a download; the
// firmware update. The settings record's two parts: settings_panel_test.cpp.
#include "ble_fixture.h"
#include "protocol/bytes.h"

using namespace orvex;
using namespace orvex::testing;

namespace {

using Bytes = std::vector<std::uint8_t>;

// SetUp starts both simulators but connects to neither, so a test picks its link with online() or
// bleOnline() and can change the loss or refusal settings before connecting.
class BleEngrave : public BleTest {
protected:
    void SetUp() override { startBoth(); }

    // Engraves over WiFi first, then over Bluetooth LE, the same work area.
    // Each engine keeps its results, so both stay readable.
    std::pair<const sim::EngravingResult*, const sim::EngravingResult*> bothLinks(std::uint8_t mode, const tp*& item) {
        // The order matters: the WiFi job runs before bleOnline() moves the app to the other
        // machine. The checks are EXPECT because ASSERT cannot be used in a function that returns
        // a value, so callers must test both pointers before using them. The picture comes back
        // through item for the raster check.
        online();
        item = &addPicture(40, 30);
        const sim::EngravingResult* wifi = playToEnd(mode);
        EXPECT_NE(wifi, nullptr);
        bleOnline();
        app->f.listisok = false;
        const sim::EngravingResult* bt = blePlayToEnd(mode);
        EXPECT_NE(bt, nullptr);
        return {wifi, bt};
    }
    static void expectSameEngraving(const sim::EngravingResult& a, const sim::EngravingResult& b) {
        EXPECT_EQ(a.outcome, b.outcome);
        EXPECT_EQ(a.mode, b.mode);
        EXPECT_EQ(a.received.listx, b.received.listx);
        EXPECT_EQ(a.received.listy, b.received.listy);
        EXPECT_EQ(a.received.lists, b.received.lists);
        EXPECT_EQ(a.engraved, b.engraved);
        // The rasters are read through pointers in the lines below, so a missing one must stop the
        // comparison here. ASSERT leaves this helper only; the calling test goes on.
        ASSERT_NE(a.raster, nullptr);
        ASSERT_NE(b.raster, nullptr);
        EXPECT_EQ(a.raster->width(), b.raster->width());
        EXPECT_EQ(a.raster->height(), b.raster->height());
        EXPECT_EQ(a.placement.minx, b.placement.minx);
        EXPECT_EQ(a.placement.miny, b.placement.miny);
    }
    // A smooth picture that packs small but needs many blocks.
    tp& addLargePicture(int w, int h) {
        PicturePtr p = makePicture(w, h, PixelLayout::RGBA32);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                std::uint8_t* px = p->pixel(x, y);
                // Grey bands 50 pixels wide, each 20 brighter than the last: x = 0 gives 10 and x
                // = 519 gives 210. From x = 650 on, the value no longer fits a byte and wraps, so
                // 270 becomes 14.
                px[0] = px[1] = px[2] = std::uint8_t((x / 50) * 20 + 10);
                px[3] = 255;
            }
        tp* t = app->f.loadtp(p, true, true, false);
        EXPECT_NE(t, nullptr);
        return *t;
    }
};

TEST_F(BleEngrave, AnOfflineJobEngravesTheSameAsOverWifi) {
    const tp* item = nullptr;
    const auto [wifi, bt] = bothLinks(o::mode_lxauto, item);
    ASSERT_TRUE(wifi && bt);
    EXPECT_EQ(bt->outcome, sim::JobOutcome::Completed) << bt->detail;
    expectSameEngraving(*wifi, *bt);
    expectRaster(*bt, {item});
    EXPECT_EQ(bt->crcFailed, 0);
    // The length divided by 128 and rounded up, so 1000 bytes need 8 chunks. It is a lower bound,
    // since a chunk asked for again may be counted again.
    EXPECT_GE(bleMachine->counters().chunksTaken, (std::size_t(app->f.image.allsmalllength4k) + 127) / 128);
    // The engine ends its job before the app has heard of it, so the text needs time to arrive.
    EXPECT_TRUE(until([&] { return statusSays("Offline engraving has been completed"); }, 3000));
}

TEST_F(BleEngrave, AnOnlineJobEngravesTheSameAsOverWifiIn34PointPackets) {
    const tp* item = nullptr;
    const auto [wifi, bt] = bothLinks(o::mode_zx, item);
    ASSERT_TRUE(wifi && bt);
    EXPECT_EQ(bt->outcome, sim::JobOutcome::Completed) << bt->detail;
    expectSameEngraving(*wifi, *bt);
    expectRaster(*bt, {item});
    // Rounded up as well: 70 points give (70 + 33) / 34 = 3 packets. The app's own count must
    // match exactly, while the machine may have taken more because of repeats.
    EXPECT_EQ(app->f.packetcount, int((app->f.list.size() + 33) / 34));
    EXPECT_GE(bleMachine->counters().pointPacketsTaken, (app->f.list.size() + 33) / 34);
    EXPECT_TRUE(until([&] { return statusSays("Online engraving has been completed"); }, 3000));
}

TEST_F(BleEngrave, GcodeEngravesTheSameOnlineAndOfflineAsOverWifi) {
    const char* gcode =
        "G21\nG90\nM3 S800\nG0 X2 Y2\nG1 X12 Y2 F600\nG1 X12 Y9\nG1 X2 Y9\nG1 X2 Y2\nM5\nG0 X4 Y4\nM3 S400\n"
        "G1 X10 Y7\nM5\n";
    online();
    ASSERT_NE(app->f.loadgcode(gcode, true), nullptr);
    std::vector<const sim::EngravingResult*> wifi;
    // Both WiFi runs finish before the link changes, and their results are kept in mode order. The
    // loop over Bluetooth LE uses the same order, so index i pairs the results of one mode;
    // changing one list means changing the other.
    for (std::uint8_t mode : {o::mode_zx, o::mode_lxauto}) {
        app->f.listisok = false;
        wifi.push_back(playToEnd(mode));
        ASSERT_NE(wifi.back(), nullptr);
    }
    bleOnline();
    int i = 0;
    for (std::uint8_t mode : {o::mode_zx, o::mode_lxauto}) {
        SCOPED_TRACE(int(mode));
        app->f.listisok = false;
        const sim::EngravingResult* bt = blePlayToEnd(mode);
        ASSERT_NE(bt, nullptr);
        EXPECT_EQ(bt->outcome, sim::JobOutcome::Completed) << bt->detail;
        expectSameEngraving(*wifi[std::size_t(i++)], *bt);
        EXPECT_GT(bt->received.size(), 0u);
    }
}

TEST_F(BleEngrave, AHeaderOfMoreThan18BlocksGoesInPiecesAndTheJobIsStored) {
    bleOnline();
    addLargePicture(520, 480);
    const sim::EngravingResult* r = blePlayToEnd(o::mode_dsd, 300000);
    ASSERT_NE(r, nullptr);
    // Guards the point of the test: with 18 blocks or fewer the header would not need pieces, and
    // the checks below would prove nothing about them.
    ASSERT_GT(app->f.image.blockcount, 18);
    EXPECT_EQ(r->outcome, sim::JobOutcome::Stored) << r->detail;
    EXPECT_EQ(r->blocks, app->f.image.blockcount);
    // Each block must pass its checksum exactly once, and the pieces the machine counted must
    // equal the number the app planned.
    EXPECT_EQ(r->crcPassed, r->blocks);
    EXPECT_EQ(int(bleMachine->bleCounters().headerPieces), int(app->f.blelx.blelxcount));
}

TEST_F(BleEngrave, TenPercentLossAndFivePercentDuplicationBothWaysChangeNothing) {
    const tp* item = nullptr;
    online();
    item = &addPicture(40, 30);
    const sim::EngravingResult* wifi = playToEnd(o::mode_lxauto);
    ASSERT_NE(wifi, nullptr);
    const sim::EngravingResult& wifiResult = *wifi;
    // Set after the WiFi run, which serves as the undisturbed reference, and before bleOnline(),
    // so that connecting and subscribing happen under loss too.
    central.writeLossPct = 10;
    central.notifyLossPct = 10;
    central.writeDupPct = 5;
    central.notifyDupPct = 5;
    bleOnline();
    for (std::uint8_t mode : {o::mode_lxauto, o::mode_zx}) {
        SCOPED_TRACE(int(mode));
        app->f.listisok = false;
        const sim::EngravingResult* bt = blePlayToEnd(mode, 300000);
        ASSERT_NE(bt, nullptr);
        EXPECT_EQ(bt->outcome, sim::JobOutcome::Completed) << bt->detail;
        EXPECT_EQ(bt->received.listx, wifiResult.received.listx);
        EXPECT_EQ(bt->received.lists, wifiResult.received.lists);
        expectRaster(*bt, {item});
    }
    // These counts show that the losses and duplicates really took place; without them the test
    // could pass on a clean link. Two jobs seen, one per mode, means that a repeated start request
    // did not start another engraving.
    EXPECT_GT(central.counters().writesLost, 0u);
    EXPECT_GT(central.counters().notificationsLost, 0u);
    EXPECT_GT(central.counters().writesDuplicated, 0u);
    EXPECT_GT(central.counters().notificationsDuplicated, 0u);
    EXPECT_GT(bleMachine->counters().duplicatesSeen, 0u);
    EXPECT_EQ(bleEngine().jobsSeen(), 2) << "no job was started twice";
}

TEST_F(BleEngrave, ALinkDropDuringADownloadReconnectsAndTheDownloadGoesOn) {
    bleOnline();
    addPicture(120, 90);
    // The link breaks after five chunks, at most 640 bytes of the job, so the rest has to travel
    // over a new connection.
    bleMachine->dropLinkAfterChunks(5);
    const int jobs = bleEngine().jobsSeen();
    app->u.play(o::mode_lxauto);
    ASSERT_TRUE(until([&] { return bleMachine->bleCounters().drops == 1; }, 20000));
    EXPECT_FALSE(statusSays("Offline engraving has been completed"));
    // The test makes no call to reconnect; the app has to do it while the machine still waits for
    // the download.
    ASSERT_TRUE(until([&] { return b().connected; }, 3000)) << "the link comes back on its own";
    ASSERT_TRUE(until([&] { return !bleEngine().jobRunning() && bleEngine().jobsSeen() > jobs; }, 120000));
    const sim::EngravingResult* r = bleEngine().lastResult();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->outcome, sim::JobOutcome::Completed) << r->detail;
    // As many points as the list holds: nothing was skipped or taken twice where the download
    // resumed.
    EXPECT_EQ(r->received.size(), app->f.list.size());
    EXPECT_EQ(bleEngine().jobsSeen(), jobs + 1) << "the same job, not a new one";
    EXPECT_TRUE(until([&] { return statusSays("Offline engraving has been completed"); }, 3000));
}

TEST_F(BleEngrave, ADownloadTheMachineGivesUpIsReportedAndNeverCalledComplete) {
    bleOnline();
    addPicture(120, 90);
    bleMachine->dropLinkAfterChunks(5);
    // Set while the link is up, so it blocks the reconnection and not the present connection. The
    // machine then waits in vain and ends the job by itself.
    central.refuseConnect = true;
    app->u.play(o::mode_lxauto);
    ASSERT_TRUE(until([&] { return bleMachine->bleCounters().drops == 1; }, 20000));
    ASSERT_TRUE(until([&] { return !bleEngine().jobRunning(); }, 60000)) << "the machine stops waiting";
    const sim::EngravingResult* r = bleEngine().lastResult();
    ASSERT_NE(r, nullptr);
    EXPECT_NE(r->outcome, sim::JobOutcome::Completed);
    EXPECT_FALSE(statusSays("Offline engraving has been completed"));
    central.refuseConnect = false;
    ASSERT_TRUE(until([&] { return b().connected; }, 5000)) << "the app kept trying";
    // The machine tells what became of the job once it is heard again.
    EXPECT_TRUE(until([&] { return statusSays("error"); }, 5000)) << app->u.zttext.text();
    // Checked again after the reconnection, because the machine's late report could wrongly be
    // taken for a normal end of the job.
    EXPECT_FALSE(statusSays("Offline engraving has been completed"));
    EXPECT_EQ(b().nowclient->zt, zt::ztide);
}

TEST_F(BleEngrave, ALinkDropDuringAnOnlineJobNeverReportsItComplete) {
    bleOnline();
    addPicture(60, 40);
    bleMachine->dropLinkAfterPackets(3);
    central.refuseConnect = false;
    app->u.play(o::mode_zx);
    ASSERT_TRUE(until([&] { return bleMachine->bleCounters().drops == 1; }, 20000));
    ASSERT_TRUE(until([&] { return !bleEngine().jobRunning(); }, 120000));
    const sim::EngravingResult* r = bleEngine().lastResult();
    ASSERT_NE(r, nullptr);
    go(3000);
    const bool saysDone = statusSays("Online engraving has been completed");
    // The job may end either way after the drop, so the test fixes no outcome. It demands that the
    // completion text appears exactly when the engine completed the job; the 3000 ms before it
    // leave time for the last report.
    EXPECT_EQ(saysDone, r->outcome == sim::JobOutcome::Completed) << r->detail;
}

// There is no SetUp here: a test calls update() with its own simulator options, or performs the
// steps itself when it must step in between them. In these tests otaing is 1 while the update
// runs, 2 after a rejection, 3 after success and 0 once the panel is closed.
class BleFirmware : public BleTest {
protected:
    static Bytes image(std::size_t n) {
        Bytes b(n);
        // The pattern repeats every 256 bytes, and bytes 128 apart differ by 128, so two
        // neighbouring chunks never hold the same data. The size must be at least 1, because the
        // first byte is overwritten below.
        for (std::size_t i = 0; i < n; ++i) b[i] = std::uint8_t(i * 31 + 3);
        b[0] = 0xE9;
        return b;
    }
    void update(sim::SimOptions o, std::size_t n) {
        startBoth(std::move(o));
        bleSearch();
        // The machine asks for an update: its version is below the model's.
        btclient& c = *bleListed();
        // Must happen before selectclient(), which compares the version and opens the dialog. The
        // dialog is then closed with nobtn() and the image handed over directly, so no file has to
        // be chosen.
        c.version = std::uint16_t(c.version - 1);
        b().selectclient(bleAddr);
        ASSERT_TRUE(app->m.isopen);
        app->m.nobtn();
        app->u.intota(image(n), "fw.bin");
        ASSERT_EQ(app->u.otaing, 1);
        EXPECT_TRUE(app->widgets.get<Panel>("progressbletextoj").visible());
        EXPECT_FALSE(b().autoadd);
    }
};

TEST_F(BleFirmware, TheImageGoesOver128ByteChunksAndSuccessRestartsTheSearch) {
    update({}, 100001);
    ASSERT_TRUE(until([&] { return app->u.otaing == 3; }, 60000));
    EXPECT_EQ(text("progresstext"), "The upgrade is successful, the system is restarting");
    EXPECT_EQ(text("progressbfbtext"), "100%");
    const auto& report = bleEngine().lastFirmware();
    ASSERT_TRUE(report.has_value());
    EXPECT_TRUE(report->accepted);
    // Whole-number division makes this 781, a lower bound for an image of 100001 bytes; chunks
    // that were repeated may push the count higher.
    EXPECT_GE(bleMachine->counters().chunksTaken, 100004u / 128);
    app->u.progressok.press();
    // Pressing the button starts the disconnection, and the panel waits for it to finish. After
    // the 300 ms the list is empty, and the machine turns up again without the test starting a
    // search.
    EXPECT_TRUE(app->u.progressf.visible()) << "the panel closes when the link is down";
    go(300);
    EXPECT_FALSE(app->u.progressf.visible());
    EXPECT_EQ(app->u.otaing, 0);
    EXPECT_FALSE(b().connected);
    EXPECT_TRUE(b().listclient.empty()) << "the restarting machine is searched for afresh";
    EXPECT_TRUE(until([&] { return bleListed() != nullptr; }, 5000));
}

// CRC-32/MPEG-2 bit by bit, apart from the table the app uses.
std::uint32_t crcBitwise(const Bytes& b) {
    std::uint32_t r = 0xFFFFFFFF;
    for (std::uint8_t byte : b) {
        r ^= std::uint32_t(byte) << 24;
        for (int i = 0; i < 8; ++i) r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
    }
    return r;
}

TEST_F(BleFirmware, TheStartRequestCarriesThePaddedLengthAndItsChecksum) {
    startBoth();
    bleSearch();
    btclient& c = *bleListed();
    c.version = std::uint16_t(c.version - 1);
    b().selectclient(bleAddr);
    app->m.nobtn();
    bleMachine->failures().silent = true;
    const Bytes fw = image(100001);
    app->u.intota(fw, "fw.bin");
    ASSERT_TRUE(until([&] { return b().connected && !central.written.empty() && (lastWritten()[0] & 0x1F) == o::intota; },
                      3000));
    const Bytes f = lastWritten();
    ASSERT_EQ(f.size(), 12u);
    EXPECT_EQ(f[3], 12);
    EXPECT_EQ(f[4], 1);
    // Rounded up to a multiple of 4 with 0xFF.
    Bytes padded = fw;
    padded.resize(100004, 0xFF);
    EXPECT_EQ(f[5] | (f[6] << 8) | (f[7] << 16), 100004);
    const std::uint32_t crc = crcBitwise(padded);
    EXPECT_EQ(f[8], std::uint8_t(crc));
    EXPECT_EQ(f[9], std::uint8_t(crc >> 8));
    EXPECT_EQ(f[10], std::uint8_t(crc >> 16));
    EXPECT_EQ(f[11], std::uint8_t(crc >> 24));
}

TEST_F(BleFirmware, AnUnansweredStartSaysTheUpdateIsNotResponding) {
    startBoth();
    bleSearch();
    btclient& c = *bleListed();
    c.version = std::uint16_t(c.version - 1);
    b().selectclient(bleAddr);
    app->m.nobtn();
    // The steps of update() are written out here because the machine must fall silent before
    // intota() leads to the start request.
    bleMachine->failures().silent = true;
    app->u.intota(image(100001), "fw.bin");
    ASSERT_TRUE(until([&] { return b().connected; }, 3000));
    // Four header bytes and eight of payload, of which the first, 1, means start; a cancel carries
    // 0 there. The request goes through the usual six sends, about 3000 ms, so the 5000 ms below
    // are enough for the give-up text.
    EXPECT_EQ(lastWritten().size(), 12u) << "the start: length and checksum";
    EXPECT_EQ(lastWritten()[4], 1);
    ASSERT_TRUE(until([&] { return text("progresstext") == "Initialization upgrade not responding,unable to upgrade"; },
                      5000));
    EXPECT_TRUE(app->u.progressok.visible());
    EXPECT_FALSE(app->u.progressno.visible());
}

TEST_F(BleFirmware, ARejectedImageSaysSoAndClosingDisconnects) {
    sim::SimOptions o;
    o.otaFail = true;
    update(o, 100001);
    // A rejection ends in state 2, where success would give 3. The panel stays open with its OK
    // button until it is pressed, and that also drops the link.
    ASSERT_TRUE(until([&] { return app->u.otaing == 2; }, 60000));
    EXPECT_EQ(text("progresstext"), "File calibration error, upgrade failed");
    EXPECT_TRUE(app->u.progressok.visible());
    app->u.progressok.press();
    go(300);
    EXPECT_FALSE(app->u.progressf.visible());
    EXPECT_FALSE(b().connected);
}

TEST_F(BleFirmware, CancellingWhileConnectedAsksTheMachineAndItsAnswerDisconnects) {
    update({}, 200000);
    // Waits until the transfer is well under way: 200000 bytes take 1563 chunks, so after some ten
    // of them the update cannot be finished yet.
    ASSERT_TRUE(until([&] { return bleEngine().firmwareRunning() && bleMachine->counters().chunksTaken > 10; }, 20000));
    app->u.progressno.press();
    EXPECT_EQ(lastWritten().size(), 5u);
    // The mask removes the flag bits and leaves the command. The request is written within
    // press(), but the panel closes only after the machine has answered.
    EXPECT_EQ(lastWritten()[0] & 0x1F, o::intota);
    EXPECT_EQ(lastWritten()[4], 0);
    ASSERT_TRUE(until([&] { return !app->u.progressf.visible(); }, 3000));
    EXPECT_FALSE(bleEngine().firmwareRunning());
    EXPECT_EQ(app->u.otaing, 0);
}

}  // namespace

namespace {

TEST_F(BleEngrave, WhileTheMachineEngravesTheHeadShowsItsOwnClockNotTheEstimate) {
    bleOnline();
    addPicture(40, 30);
    app->u.play(o::mode_lxauto);
    ASSERT_TRUE(until([&] { return app->u.nowclient && app->u.nowclient->zt == zt::ztlxdking; }, 20000));
    for (int step = 0; step < 30; ++step) {
        go(100);
        if (!bleEngine().jobRunning()) break;
        EXPECT_NE(text("nowtimelabel").rfind("ET ", 0), 0u) << "the estimate over the machine's clock";
    }
}

}  // namespace

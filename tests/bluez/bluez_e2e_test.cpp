// The app as it ships (the driver, the Qt Bluetooth central) against the
// simulated engraver behind the BlueZ double, everything on real time and
// real D-Bus messages: it finds the machine with its advertisement,
// connects, shows its status, engraves the picture the WiFi link engraves
// and updates the firmware; a dropped link never ends as a success.
// Every wait runs the event loop until its condition holds.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonArray>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "bluez/bus_environment.h"
#include "driver/app_driver.h"
#include "e2e/engrave_fixture.h"
#include "platform/fakes/fake_network.h"
#include "platform/posix/file_prefs.h"
#include "platform/posix/png_jpeg_codec.h"
#include "platform/qt_ble_central.h"
#include "protocol/o.h"

using namespace orvex;
using namespace orvex::testing;

namespace {

// The tests look the machine up by this address, so it has to match the one the double announces.
const std::string machineAddr = "C4:DE:E2:10:20:30";

// What the double's machine wrote for one job.
struct BleResult {
    QJsonObject summary;
    PicturePtr picture;  // RGBA32 as decoded; null when none
};

// Two ways of running meet here. The reference engraving runs inside this process on simulated
// time, through the inherited WiFi fixture; the Bluetooth run uses a separate program on the
// private bus, and its results come back as files.
class BluezEndToEnd : public EngraveTest {
protected:
    QTemporaryDir dir;
    BusProgram bluez;
    FakeNetwork net;         // WiFi stays out of the Bluetooth LE app's way
    FakeNetInterfaces none;
    std::unique_ptr<QtBleCentral> central;
    std::unique_ptr<AppDriver> driver;  // declared after the central: it ends first

    void SetUp() override {
        // Without a bus the test is skipped, not failed. TearDown() still runs then, with the
        // driver and the central both null, and resetting a null pointer does nothing.
        if (busAddress().isEmpty()) GTEST_SKIP() << "no D-Bus daemon here: " << busProblem().toStdString();
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override {
        // The order matters: the app holds a plain pointer to the central, so it goes first, and
        // the central closes while the service it talks to is still on the bus.
        driver.reset();
        central.reset();
        bluez.stop();
    }
    // Lies in this test's own temporary directory, so the double's first job is number 1 and no
    // result of another test can be read by mistake.
    QString outDir() const { return dir.filePath(QStringLiteral("results")); }

    void startDouble(QStringList extra = {}) {
        QStringList args{QStringLiteral("--out"), outDir(), QStringLiteral("--name"), QStringLiteral("Orvex BLE")};
        // Extra options come after the common ones; the tests use them to set a firmware version
        // or to have the link dropped at a chosen point.
        args += extra;
        QString why;
        ASSERT_TRUE(bluez.start(QStringLiteral(ORVEX_BLUEZ_DOUBLE), args, busAddress(), &why)) << why.toStdString();
    }
    // The app as its main() composes it, on its own preferences.
    void startDriver() {
        const QString prefs = dir.filePath(QStringLiteral("preferences"));
        {
            // Scoped so that the file is saved and this object is gone before the driver opens the
            // same path.
            FilePrefs p(prefs.toStdString());
            // Language 2 matches the English texts that the tests look for.
            p.setInt("language", 2);
            // With choice 2 the app does not connect by itself, so the tests decide when the
            // machine is selected.
            p.setInt("autoconnect", 2);
            p.save();
        }
        central = std::make_unique<QtBleCentral>();
        DriverOptions o;
        o.prefsPath = prefs;
        o.udp = &net;
        o.net = &none;
        // A plain pointer: the fixture keeps ownership, and the central has to outlive the driver.
        o.ble = central.get();
        driver = std::make_unique<AppDriver>(o);
        ASSERT_TRUE(driver->load()) << "the screens did not load";
    }
    App& bapp() { return *driver->app(); }
    ble& b() { return driver->app()->b; }

    // Runs the event loop until `done` holds; generous, as the machine may be loaded.
    static bool waitFor(const std::function<bool()>& done, int ms) {
        QDeadlineTimer deadline(ms);
        // The condition is tested before the deadline, so one that already holds returns true
        // without running any events. D-Bus replies and timers are delivered through this loop; a
        // plain sleep would hold up the very thing being waited for.
        while (!done()) {
            if (deadline.hasExpired()) return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
        }
        return true;
    }
    bool bleStatusSays(const std::string& s) { return bapp().u.zttext.text().find(s) != std::string::npos; }

    // Finds the simulated machine through the double, connects, and sets
    // the job values the WiFi run uses.
    void bleOnline() {
        b().intfind(true);
        ASSERT_TRUE(waitFor([&] { return b().findClient(machineAddr) != nullptr; }, 30000))
            << "the machine's advertisement never arrived";
        b().selectclient(machineAddr);
        // Two flags are awaited: the link's own, and the controller's view that the active link is
        // online.
        ASSERT_TRUE(waitFor([&] { return b().connected && bapp().u.nowonline; }, 30000)) << "no connection";
        F& f = bapp().f;
        // These values must stay equal to those of the WiFi fixture, or the two engravings can't
        // be compared pixel by pixel.
        f.dktimenum.setValueWithoutNotify("3");
        f.dklaserAnum.setValueWithoutNotify("100");
        f.dkcinum.setValueWithoutNotify("1");
        f.fscombox.setValueWithoutNotify(1);
        // The values above were set without running their change handlers, so the job list is
        // marked as outdated by hand.
        f.listisok = false;
    }
    // The same picture the WiFi fixture adds.
    static tp& addPictureTo(App& a, int w, int h, std::uint32_t seed = 5) {
        PicturePtr p = makePicture(w, h, PixelLayout::RGBA32);
        // The standard fixes the number sequence of mt19937 for a given seed, so both links get
        // identical pixels. This holds as long as the loops draw one number per pixel, row by row.
        std::mt19937 rng(seed);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                std::uint8_t* px = p->pixel(x, y);
                // For x = 1, y = 2 this gives 5 + 6 plus a random 0 to 6, so a grey between 11 and
                // 17; larger sums wrap at 256.
                const std::uint8_t v = std::uint8_t((x * 5 + y * 3 + rng() % 7) % 256);
                // One white column in the middle, x = 12 for a width of 24, cuts through the
                // pattern.
                px[0] = px[1] = px[2] = (x == w / 2) ? 255 : v;
                // The top left 6 by 6 pixels are fully transparent, so the handling of alpha is
                // compared as well.
                px[3] = (x < 6 && y < 6) ? 0 : 255;
            }
        tp* t = a.f.loadtp(p, true, true, false);
        EXPECT_NE(t, nullptr);
        return *t;
    }
    // The summary (and picture) of the double's job `number`, once written whole.
    std::optional<BleResult> readResult(int number) {
        const QString stem = QDir(outDir()).filePath(QString::fromStdString(sim::resultFileStem(number)));
        QFile json(stem + QStringLiteral(".json"));
        // A result that does not exist yet is no error: the caller polls, and nullopt means try
        // again.
        if (!json.open(QIODevice::ReadOnly)) return std::nullopt;
        const QJsonDocument doc = QJsonDocument::fromJson(json.readAll());
        if (!doc.isObject()) return std::nullopt;  // still being written
        BleResult r;
        r.summary = doc.object();
        // A job that engraved nothing names no picture. Its summary is still a complete result,
        // with the picture left null.
        if (r.summary.value(QStringLiteral("picture")).isString()) {
            QFile png(stem + QStringLiteral(".png"));
            if (!png.open(QIODevice::ReadOnly)) return std::nullopt;
            const QByteArray bytes = png.readAll();
            PngJpegCodec codec;
            r.picture = codec.decode(std::vector<std::uint8_t>(bytes.begin(), bytes.end())).picture;
            // A file that doesn't decode is taken as not yet fully written, so the next poll reads
            // both files again.
            if (!r.picture) return std::nullopt;
        }
        return r;
    }
    std::optional<BleResult> waitResult(int number, int ms) {
        std::optional<BleResult> r;
        // The lambda assigns its last attempt to r, so after a timeout r is empty. The return
        // value of waitFor() can be dropped, but the caller must check the optional.
        waitFor([&] { return (r = readResult(number)).has_value(); }, ms);
        return r;
    }
    // The WiFi run of the same work area, in process on simulated time.
    const sim::EngravingResult* wifiRun(std::uint8_t mode, int w, int h) {
        startMachine();
        startApp();
        online();
        addPicture(w, h);
        // Null when the job did not reach its end, which the caller checks before it starts the
        // Bluetooth run.
        return playToEnd(mode);
    }
    static void expectSameEngraving(const sim::EngravingResult& wifi, const BleResult& bt) {
        const QJsonObject& s = bt.summary;
        EXPECT_EQ(s.value(QStringLiteral("outcome")).toString().toStdString(), sim::outcomeName(wifi.outcome));
        EXPECT_EQ(s.value(QStringLiteral("mode")).toInt(), wifi.mode);
        EXPECT_EQ(s.value(QStringLiteral("points")).toInteger(), qint64(wifi.received.size()));
        EXPECT_EQ(s.value(QStringLiteral("engraved")).toInteger(), qint64(wifi.engraved));
        // Compared with zero and not with the WiFi run: no packet may arrive damaged over this
        // link.
        EXPECT_EQ(s.value(QStringLiteral("crcFailed")).toInt(), 0);
        // The rasters and their sizes are asserted before the loops, which index both pictures
        // with the WiFi raster's width and height.
        ASSERT_NE(wifi.raster, nullptr);
        ASSERT_NE(bt.picture, nullptr) << "nothing was engraved over Bluetooth LE";
        // Holds the left and top edge, in that order. Without it, the same picture engraved at a
        // shifted place would pass the pixel comparison.
        const QJsonArray origin = s.value(QStringLiteral("pictureOrigin")).toArray();
        EXPECT_EQ(origin.at(0).toInt(), wifi.placement.minx);
        EXPECT_EQ(origin.at(1).toInt(), wifi.placement.miny);
        ASSERT_EQ(bt.picture->width(), wifi.raster->width());
        ASSERT_EQ(bt.picture->height(), wifi.raster->height());
        // Each unequal pixel adds 1, judged by its first channel. The test then reports one total
        // instead of a failure per pixel.
        int differing = 0;
        for (int y = 0; y < wifi.raster->height(); ++y)
            for (int x = 0; x < wifi.raster->width(); ++x)
                differing += bt.picture->pixel(x, y)[0] != wifi.raster->pixel(x, y)[0];
        EXPECT_EQ(differing, 0) << "pixels engraved differently over the two links";
    }
    // Engraves the WiFi run's work area over Bluetooth LE; the double's first job.
    void engravesAsOverWifi(std::uint8_t mode, const char* done) {
        const sim::EngravingResult* wifi = wifiRun(mode, 24, 16);
        ASSERT_NE(wifi, nullptr);
        // A reference run that did not complete would make the comparison worthless, so the test
        // ends here with the simulator's own reason.
        ASSERT_EQ(wifi->outcome, sim::JobOutcome::Completed) << wifi->detail;
        startDouble();
        startDriver();
        bleOnline();
        // Width and height must match those given to wifiRun() above.
        addPictureTo(bapp(), 24, 16);
        bapp().u.play(mode);
        const std::optional<BleResult> bt = waitResult(1, 180000);
        ASSERT_TRUE(bt) << "the machine never ended the job";
        expectSameEngraving(*wifi, *bt);
        // The result file is written by the machine's side, and the app hears of the end over the
        // link, so its status text may come later and is waited for.
        EXPECT_TRUE(waitFor([&] { return bleStatusSays(done); }, 30000)) << bapp().u.zttext.text();
    }
};

TEST_F(BluezEndToEnd, TheMachineIsFoundByItsAdvertisementConnectsAndShowsItsStatus) {
    startDouble();
    startDriver();
    b().intfind(true);
    ASSERT_TRUE(waitFor([&] { return b().findClient(machineAddr) != nullptr; }, 30000));
    const btclient& c = *b().findClient(machineAddr);
    EXPECT_EQ(c.names, "Orvex BLE");
    EXPECT_EQ(c.version, sim::expectedVersion(1)) << "the version comes from the manufacturer data";
    b().selectclient(machineAddr);
    ASSERT_TRUE(waitFor([&] { return b().connected && bapp().u.nowonline; }, 30000)) << "no connection";
    EXPECT_FALSE(bapp().u.nowisudp);
    EXPECT_EQ(bapp().widgets.get<Label>("nettext").text(), "Bluetooth LE");
    // The machine reports its status unasked, about once a second.
    const int reports = b().statusReports;
    EXPECT_TRUE(waitFor([&] { return b().statusReports >= reports + 2; }, 30000)) << "no status reports";
}

TEST_F(BluezEndToEnd, AnOfflineJobEngravesThePictureTheWifiLinkEngraves) {
    engravesAsOverWifi(o::mode_lxauto, "Offline engraving has been completed");
}

TEST_F(BluezEndToEnd, AnOnlineJobEngravesThePictureTheWifiLinkEngraves) {
    engravesAsOverWifi(o::mode_zx, "Online engraving has been completed");
}

TEST_F(BluezEndToEnd, TheFirmwareImageGoesOverAndSuccessRestartsTheSearch) {
    // One version below the model's: the machine asks for an update.
    startDouble({QStringLiteral("--version"), QString::number(sim::expectedVersion(1) - 1)});
    startDriver();
    b().intfind(true);
    ASSERT_TRUE(waitFor([&] { return b().findClient(machineAddr) != nullptr; }, 30000));
    b().selectclient(machineAddr);
    // Checked without running the event loop: the offer comes from comparing the advertised
    // version during selectclient(), before any connection.
    ASSERT_TRUE(bapp().m.isopen) << "no update offered";
    bapp().m.nobtn();
    // An odd length, so the image can't be split evenly into chunks of an even size and the end of
    // the transfer is covered too.
    std::vector<std::uint8_t> image(100001);
    // The bytes wrap at 256 (3, 34, 65 and so on, with 282 becoming 26 at index 9). Neighbours
    // always differ, so lost or shifted data changes the content.
    for (std::size_t i = 0; i < image.size(); ++i) image[i] = std::uint8_t(i * 31 + 3);
    image[0] = 0xE9;
    bapp().u.intota(image, "fw.bin");
    // otaing is 1 once the transfer has been accepted and 3 after success, and must be back at 0
    // when the panel has closed.
    ASSERT_EQ(bapp().u.otaing, 1);
    ASSERT_TRUE(waitFor([&] { return bapp().u.otaing == 3; }, 180000)) << "otaing " << bapp().u.otaing;
    EXPECT_EQ(bapp().widgets.get<Label>("progresstext").text(), "The upgrade is successful, the system is restarting");
    EXPECT_EQ(bapp().widgets.get<Label>("progressbfbtext").text(), "100%");
    bapp().u.progressok.press();
    ASSERT_TRUE(waitFor([&] { return !bapp().u.progressf.visible(); }, 30000)) << "the panel stays open";
    EXPECT_EQ(bapp().u.otaing, 0);
    EXPECT_FALSE(b().connected);
    // The restarting machine is searched for afresh and found again.
    EXPECT_TRUE(waitFor([&] { return b().findClient(machineAddr) != nullptr; }, 30000));
}

TEST_F(BluezEndToEnd, ALinkDropDuringADownloadReconnectsAndTheDownloadGoesOn) {
    startDouble({QStringLiteral("--drop-after-chunks"), QStringLiteral("5")});
    startDriver();
    bleOnline();
    // Much larger than the 24 by 16 picture of the comparison runs, so that there is still data to
    // send when the link goes after five chunks.
    addPictureTo(bapp(), 120, 90);
    bapp().u.play(o::mode_lxauto);
    ASSERT_TRUE(waitFor([&] { return !b().connected; }, 120000)) << "the link never dropped";
    // Looked at right after the drop, while the download is still unfinished: losing the link must
    // not be taken for the end of the job.
    EXPECT_FALSE(bleStatusSays("Offline engraving has been completed"));
    ASSERT_TRUE(waitFor([&] { return b().connected; }, 60000)) << "the link does not come back on its own";
    const std::optional<BleResult> r = waitResult(1, 180000);
    ASSERT_TRUE(r) << "the machine never ended the job";
    EXPECT_EQ(r->summary.value(QStringLiteral("outcome")).toString(), QStringLiteral("completed"))
        << r->summary.value(QStringLiteral("detail")).toString().toStdString();
    // Equality with the app's own list shows that the resumed download neither lost points nor
    // sent some twice.
    EXPECT_EQ(r->summary.value(QStringLiteral("points")).toInteger(), qint64(bapp().f.list.size()));
    // Read once without waiting. By now job 1 has ended, and a reconnection that started the job
    // afresh would have been given number 2.
    EXPECT_FALSE(readResult(2)) << "the same job, not a new one";
    EXPECT_TRUE(waitFor([&] { return bleStatusSays("Offline engraving has been completed"); }, 30000))
        << bapp().u.zttext.text();
}

TEST_F(BluezEndToEnd, ALinkDropDuringAnOnlineJobReportsSuccessOnlyWhenTheMachineFinished) {
    startDouble({QStringLiteral("--drop-after-packets"), QStringLiteral("3")});
    startDriver();
    bleOnline();
    addPictureTo(bapp(), 48, 32);
    bapp().u.play(o::mode_zx);
    ASSERT_TRUE(waitFor([&] { return !b().connected; }, 120000)) << "the link never dropped";
    // The double writes a result for an aborted job as well, so this wait ends whichever way the
    // job went.
    const std::optional<BleResult> r = waitResult(1, 180000);
    ASSERT_TRUE(r) << "the machine never ended the job";
    // Whether the machine gets through the job after the drop depends on real time, so both
    // outcomes are accepted. What is tested is that the app's message agrees with the machine's
    // result.
    const bool finished = r->summary.value(QStringLiteral("outcome")).toString() == QLatin1String("completed");
    if (finished) {
        // Completed has to mean that every point in the app's list was engraved, not just that the
        // job stopped.
        EXPECT_EQ(r->summary.value(QStringLiteral("engraved")).toInteger(), qint64(bapp().f.list.size()));
        EXPECT_TRUE(waitFor([&] { return bleStatusSays("Online engraving has been completed"); }, 30000))
            << bapp().u.zttext.text();
    } else {
        // Heard again, the machine reports itself idle; only then is the app's word final.
        ASSERT_TRUE(waitFor([&] { return b().connected && b().nowclient && b().nowclient->zt == zt::ztide; }, 60000));
        EXPECT_FALSE(bleStatusSays("Online engraving has been completed")) << bapp().u.zttext.text();
    }
}

}  // namespace

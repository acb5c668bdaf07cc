// orvex-cli --link ble as a user runs it, a process of its own against the
// BlueZ double on this run's private bus: it lists the machine by its
// address, prints its status and engraves a picture offline.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include "bluez/bus_environment.h"
#include "platform/picture.h"
#include "platform/posix/png_jpeg_codec.h"

using namespace orvex;
using namespace orvex::testing;

namespace {

// Starts the command line and the double as two child processes that meet only on the bus, and
// judges them by exit status, printed text and the result file. SetUp() starts a fresh double for
// each test of the fixture, with its results in the test's temporary folder. cli() then runs one
// command to its end and hands back a CliRun, whose exitCode stays -1 unless the command ended
// normally. A derived fixture changes how the double is started through doubleArgs(). The last
// test runs the double without the fixture and checks how it answers its options.
struct CliRun {
    int exitCode = -1;
    QString out, err;
};

class CliOverBle : public ::testing::Test {
protected:
    // Declared before bluez so that it is destroyed after it: the double is stopped before the
    // folder it writes its results to is removed.
    QTemporaryDir dir;
    BusProgram bluez;

    // SetUp() calls this, not the constructor, so an override in a derived fixture takes effect.
    virtual QStringList doubleArgs() const { return {}; }
    void SetUp() override {
        // GTEST_SKIP() returns from SetUp() and the test body is not run, so a machine without
        // dbus-daemon reports skipped tests, not failed ones.
        if (busAddress().isEmpty()) GTEST_SKIP() << "no D-Bus daemon here: " << busProblem().toStdString();
        ASSERT_TRUE(dir.isValid());
        QString why;
        // start() returns true only after the double has printed its ready line, so a command run
        // by a test cannot come too early for it.
        ASSERT_TRUE(bluez.start(QStringLiteral(ORVEX_BLUEZ_DOUBLE),
                                QStringList{QStringLiteral("--out"), dir.filePath(QStringLiteral("results"))} + doubleArgs(),
                                busAddress(), &why))
            << why.toStdString();
    }
    // The command line with this run's bus in its environment (main() set it).
    CliRun cli(const QStringList& args, int ms = 300000) {
        QProcess p;
        p.start(QStringLiteral(ORVEX_CLI), args);
        CliRun r;
        // A command over its limit, five minutes by default, is killed and waited for, so what it
        // printed can still be read. ADD_FAILURE() fails the test but does not return, so the
        // caller still gets a result.
        if (!p.waitForFinished(ms)) {
            p.kill();
            p.waitForFinished();
            ADD_FAILURE() << "orvex-cli did not end";
        }
        // exitCode() has a meaning only after a normal exit; a crashed or killed command gives -1,
        // which none of the tests expects.
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = QString::fromUtf8(p.readAllStandardOutput());
        r.err = QString::fromUtf8(p.readAllStandardError());
        return r;
    }
};

TEST_F(CliOverBle, DiscoverListsTheMachineByItsAddress) {
    const CliRun r = cli({QStringLiteral("discover"), QStringLiteral("--link"), QStringLiteral("ble"),
                       QStringLiteral("--seconds"), QStringLiteral("3")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("\tOrvex Q1\tQ1\t"))) << r.out.toStdString();
    // The tab and the line end hold the address to a whole field, the last on its line.
    EXPECT_TRUE(r.out.contains(QStringLiteral("\tC4:DE:E2:10:20:30\n"))) << r.out.toStdString();
}

TEST_F(CliOverBle, StatusConnectsAndPrintsTheMachinesReports) {
    // The address is in lower case here and in upper case in the engraving test, so the command
    // has to find the machine by either spelling.
    const CliRun r = cli({QStringLiteral("status"), QStringLiteral("--link"), QStringLiteral("ble"),
                       QStringLiteral("--machine"), QStringLiteral("c4:de:e2:10:20:30"), QStringLiteral("--seconds"),
                       QStringLiteral("4")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("connected\t"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("\nstate=idle "))) << r.out.toStdString();
}

TEST_F(CliOverBle, EngraveSendsAPictureOfflineAndTheMachineEngravesItAll) {
    PicturePtr pic = makePicture(12, 8, PixelLayout::RGBA32);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 12; ++x) {
            std::uint8_t* px = pic->pixel(x, y);
            // A ramp from left to right: x = 0 gives 0 and x = 11 gives 198, so the value fits a
            // byte and no column is pure white.
            px[0] = px[1] = px[2] = std::uint8_t(x * 18);
            px[3] = 255;
        }
    PngJpegCodec codec;
    const std::vector<std::uint8_t> png = codec.encodePng(*pic);
    QFile f(dir.filePath(QStringLiteral("small.png")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(reinterpret_cast<const char*>(png.data()), qint64(png.size()));
    // Closing writes out what is still buffered; the command reads the file from another process.
    f.close();
    const CliRun r = cli({QStringLiteral("engrave"), f.fileName(), QStringLiteral("--link"), QStringLiteral("ble"),
                       QStringLiteral("--machine"), QStringLiteral("C4:DE:E2:10:20:30"), QStringLiteral("--mode"),
                       QStringLiteral("offline"), QStringLiteral("--time"), QStringLiteral("3")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE((r.out + r.err).contains(QStringLiteral("Offline engraving has been completed"))) << r.err.toStdString();
    // The double was started for this test alone, so its first job is the one just sent.
    QFile json(QDir(dir.filePath(QStringLiteral("results"))).filePath(QStringLiteral("job-0001.json")));
    ASSERT_TRUE(json.open(QIODevice::ReadOnly)) << "the machine wrote no result";
    const QJsonObject s = QJsonDocument::fromJson(json.readAll()).object();
    EXPECT_EQ(s.value(QStringLiteral("outcome")).toString(), QStringLiteral("completed"));
    // A missing key reads as 0, so without this check the comparison below would pass on 0 == 0.
    EXPECT_GT(s.value(QStringLiteral("points")).toInt(), 0);
    EXPECT_EQ(s.value(QStringLiteral("engraved")).toInt(), s.value(QStringLiteral("points")).toInt());
}

TEST_F(CliOverBle, OtherVerbsRefuseTheBluetoothLink) {
    const CliRun r = cli({QStringLiteral("pause"), QStringLiteral("--link"), QStringLiteral("ble"),
                       QStringLiteral("--machine"), QStringLiteral("C4:DE:E2:10:20:30")});
    // The double runs and answers to this address in the other tests, so the refusal comes from
    // the verb and not from a missing machine.
    EXPECT_EQ(r.exitCode, 2);
}

class CliOverBleTwoMachines : public CliOverBle {
protected:
    // SetUp() puts these after --out. The second machine's address ends one higher than the
    // first's, 31 after 30.
    QStringList doubleArgs() const override { return {QStringLiteral("--machines"), QStringLiteral("2")}; }
};

TEST_F(CliOverBleTwoMachines, DiscoverListsEachMachineTheDoubleRuns) {
    const CliRun r = cli({QStringLiteral("discover"), QStringLiteral("--link"), QStringLiteral("ble"),
                          QStringLiteral("--seconds"), QStringLiteral("3")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("\tC4:DE:E2:10:20:30\n"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("\tC4:DE:E2:10:20:31\n"))) << r.out.toStdString();
}

TEST(BluezDoubleProgram, HelpExitsZeroAndABadOptionExitsTwo) {
    struct Case {
        QStringList args;
        int exitCode;
    };
    for (const Case& c : {Case{{QStringLiteral("--help")}, 0}, Case{{QStringLiteral("--bogus")}, 2},
                          Case{{QStringLiteral("--machines"), QStringLiteral("0")}, 2},
                          Case{{QStringLiteral("--mtu"), QStringLiteral("big")}, 2},
                          Case{{QStringLiteral("--port"), QStringLiteral("3333")}, 2},
                          Case{{QStringLiteral("--loss"), QStringLiteral("200")}, 2}}) {
        QProcess p;
        p.start(QStringLiteral(ORVEX_BLUEZ_DOUBLE), c.args);
        // The wait also catches a double that accepts a bad option and goes on serving, since it
        // would not end within the 60 seconds.
        ASSERT_TRUE(p.waitForFinished(60000)) << c.args.join(' ').toStdString();
        EXPECT_EQ(p.exitCode(), c.exitCode) << c.args.join(' ').toStdString();
    }
}

}  // namespace

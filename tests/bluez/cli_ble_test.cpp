// orvex-cli --link ble as a user runs it, a process of its own against the
// BlueZ double on this run's private bus: it lists the machine by its
// address, prints its status, engraves a picture offline, renames and locks
// the machine for good through the settings panel, restarts it, reads its
// records and updates its firmware.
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
#include "sim/options.h"

using namespace orvex;
using namespace orvex::testing;

namespace {

// Starts a fresh double for each fixture test, runs the command-line program against it as a child
// process, and judges the run by its exit code, its two output streams and the files the double
// leaves. SetUp() passes the double a results folder inside the test's temporary folder, and the
// derived fixtures change nothing but its extra options. Several cli() calls within one test talk
// to the same running double, so a name, code or counter changed by one call is visible to the
// next. The last test needs neither bus nor fixture, as it checks how the double itself answers
// its options.
struct CliRun {
    int exitCode = -1;
    QString out, err;
};

class CliOverBle : public ::testing::Test {
protected:
    // Declared before the double on purpose: members are destroyed in reverse order, so the double
    // is stopped before the folder it writes its results to is removed.
    QTemporaryDir dir;
    BusProgram bluez;

    // SetUp() calls this, not a constructor, so the override of a derived fixture is the one that
    // runs.
    virtual QStringList doubleArgs() const { return {}; }
    void SetUp() override {
        // Skipping in SetUp() also keeps the test body from running, so a computer without a bus
        // daemon reports skips instead of failures.
        if (busAddress().isEmpty()) GTEST_SKIP() << "no D-Bus daemon here: " << busProblem().toStdString();
        ASSERT_TRUE(dir.isValid());
        QString why;
        // A fatal failure here ends SetUp() and the body is not run, so no test waits on a double
        // that never got ready. The reason is read after start() has filled it.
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
        // The limit is five minutes unless the caller gives another. The failure is recorded with
        // ADD_FAILURE because the ASSERT macros return without a value and cannot be used in a
        // function that returns a CliRun.
        if (!p.waitForFinished(ms)) {
            p.kill();
            p.waitForFinished();
            ADD_FAILURE() << "orvex-cli did not end";
        }
        // A killed or crashed process has no meaningful exit code, so it is given -1, which
        // matches none of the codes the tests expect (0, 2 and 4).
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
    // The tabs on both sides make this a match on whole fields: a longer name that merely contains
    // this one would fail.
    EXPECT_TRUE(r.out.contains(QStringLiteral("\tOrvex Q1\tQ1\t"))) << r.out.toStdString();
    // The newline pins the address as the last field of its line.
    EXPECT_TRUE(r.out.contains(QStringLiteral("\tC4:DE:E2:10:20:30\n"))) << r.out.toStdString();
}

TEST_F(CliOverBle, StatusConnectsAndPrintsTheMachinesReports) {
    // The address is in lower case here, while discover prints it in upper case, so this run also
    // needs the lookup to ignore case.
    const CliRun r = cli({QStringLiteral("status"), QStringLiteral("--link"), QStringLiteral("ble"),
                       QStringLiteral("--machine"), QStringLiteral("c4:de:e2:10:20:30"), QStringLiteral("--seconds"),
                       QStringLiteral("4")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("connected\t"))) << r.out.toStdString();
    // The leading line break requires the report to begin a line of its own after the "connected"
    // one, and the trailing space ends the value, so a longer state name would not match.
    EXPECT_TRUE(r.out.contains(QStringLiteral("\nstate=idle "))) << r.out.toStdString();
}

TEST_F(CliOverBle, EngraveSendsAPictureOfflineAndTheMachineEngravesItAll) {
    PicturePtr pic = makePicture(12, 8, PixelLayout::RGBA32);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 12; ++x) {
            std::uint8_t* px = pic->pixel(x, y);
            // A grey ramp from left to right: column 0 gives 0 and column 11 gives 11 * 18 = 198,
            // so the value stays within a byte and each column has its own shade.
            px[0] = px[1] = px[2] = std::uint8_t(x * 18);
            px[3] = 255;
        }
    PngJpegCodec codec;
    const std::vector<std::uint8_t> png = codec.encodePng(*pic);
    QFile f(dir.filePath(QStringLiteral("small.png")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(reinterpret_cast<const char*>(png.data()), qint64(png.size()));
    // Closing writes out what QFile still buffers; the child process opens the file by name and
    // would otherwise find it short.
    f.close();
    const CliRun r = cli({QStringLiteral("engrave"), f.fileName(), QStringLiteral("--link"), QStringLiteral("ble"),
                       QStringLiteral("--machine"), QStringLiteral("C4:DE:E2:10:20:30"), QStringLiteral("--mode"),
                       QStringLiteral("offline"), QStringLiteral("--time"), QStringLiteral("3")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Both streams are searched, so the test does not depend on which one carries the message.
    EXPECT_TRUE((r.out + r.err).contains(QStringLiteral("Offline engraving has been completed"))) << r.err.toStdString();
    // This is the folder SetUp() gave the double with --out. The double is new for this test, so
    // its first job is number 1.
    QFile json(QDir(dir.filePath(QStringLiteral("results"))).filePath(QStringLiteral("job-0001.json")));
    ASSERT_TRUE(json.open(QIODevice::ReadOnly)) << "the machine wrote no result";
    const QJsonObject s = QJsonDocument::fromJson(json.readAll()).object();
    EXPECT_EQ(s.value(QStringLiteral("outcome")).toString(), QStringLiteral("completed"));
    // Needed for the next check to mean anything: toInt() gives 0 for a missing field, and 0
    // engraved of 0 points would pass as equal.
    EXPECT_GT(s.value(QStringLiteral("points")).toInt(), 0);
    EXPECT_EQ(s.value(QStringLiteral("engraved")).toInt(), s.value(QStringLiteral("points")).toInt());
}

TEST_F(CliOverBle, APermanentNameAndAccessCodeHoldAfterARestartAndTheCountersGrow) {
    const QString machine = QStringLiteral("C4:DE:E2:10:20:30");
    const QStringList ble{QStringLiteral("--link"), QStringLiteral("ble"), QStringLiteral("--machine"), machine};
    // Takes the link options as an argument because the second reading has to add the access code.
    // Output that is not JSON, or has no "data" object, comes back as an empty object.
    auto counters = [&](const QStringList& link) {
        const CliRun data = cli(QStringList{QStringLiteral("data")} + link);
        EXPECT_EQ(data.exitCode, 0) << data.err.toStdString();
        return QJsonDocument::fromJson(data.out.toUtf8()).object().value(QStringLiteral("data")).toObject();
    };
    // Read before anything is changed, as the last checks compare against these values. An empty
    // object stops the test here, since its counters would all read as 0.
    const QJsonObject before = counters(ble);
    ASSERT_FALSE(before.isEmpty());
    QFile changes(dir.filePath(QStringLiteral("name.json")));
    ASSERT_TRUE(changes.open(QIODevice::WriteOnly));
    changes.write(R"({"machine_name": "Shed Q1", "access_code": "2468"})");
    changes.close();
    const CliRun set = cli(QStringList{QStringLiteral("settings"), QStringLiteral("set"), changes.fileName(),
                                       QStringLiteral("--permanent")} + ble);
    ASSERT_EQ(set.exitCode, 0) << set.err.toStdString();
    EXPECT_TRUE(set.out.contains(QStringLiteral("Permanently save settings"))) << set.out.toStdString();
    const QStringList withCode = ble + QStringList{QStringLiteral("--code"), QStringLiteral("2468")};

    // Sent without the code and before the restart, to show that the code applies at once. If this
    // refused command restarted the machine all the same, the boot counter below would have grown
    // by 2.
    const CliRun refused = cli(QStringList{QStringLiteral("command"), QStringLiteral("restart")} + ble);
    EXPECT_EQ(refused.exitCode, 4) << "the new code is in force: " << refused.err.toStdString();
    const CliRun restart = cli(QStringList{QStringLiteral("command"), QStringLiteral("restart")} + withCode);
    EXPECT_EQ(restart.exitCode, 0) << restart.err.toStdString();
    // Discovery is run without the code, so a locked machine must still be listed, now under its
    // new name.
    const CliRun found = cli({QStringLiteral("discover"), QStringLiteral("--link"), QStringLiteral("ble"),
                              QStringLiteral("--seconds"), QStringLiteral("3")});
    EXPECT_EQ(found.exitCode, 0) << found.err.toStdString();
    EXPECT_TRUE(found.out.contains(QStringLiteral("\tShed Q1\tQ1\t"))) << found.out.toStdString();

    // The same refusal as before, this time after the restart: the code has to survive it and to
    // protect reading as well as commands.
    const CliRun locked = cli(QStringList{QStringLiteral("settings"), QStringLiteral("get")} + ble);
    EXPECT_EQ(locked.exitCode, 4) << "the machine asks for its new code: " << locked.err.toStdString();
    // The output must contain the access code itself for the comparison below, hence the extra
    // option.
    const CliRun get = cli(QStringList{QStringLiteral("settings"), QStringLiteral("get"), QStringLiteral("--show-secrets")} +
                           withCode);
    ASSERT_EQ(get.exitCode, 0) << get.err.toStdString();
    const QJsonObject settings = QJsonDocument::fromJson(get.out.toUtf8()).object();
    EXPECT_EQ(settings.value(QStringLiteral("machine_name")).toString(), QStringLiteral("Shed Q1")) << get.out.toStdString();
    EXPECT_TRUE(settings.value(QStringLiteral("saved_permanently")).toBool());
    EXPECT_EQ(settings.value(QStringLiteral("access_code")).toString(), QStringLiteral("2468")) << get.out.toStdString();

    const QJsonObject after = counters(withCode);
    const QString boots = QStringLiteral("dbootcount"), saves = QStringLiteral("dsavecount");
    // The growth is exact, not just greater: one accepted restart and one permanent save took
    // place between the two readings.
    EXPECT_EQ(after.value(boots).toInt(), before.value(boots).toInt() + 1) << "the restart is counted";
    EXPECT_EQ(after.value(saves).toInt(), before.value(saves).toInt() + 1) << "the save is counted";
}

TEST_F(CliOverBle, FirmwareAlsoGoesToAMachineThatDoesNotAskForIt) {
    // The odd length means that a transfer in blocks of any even size ends with a short last
    // block.
    QByteArray image(100001, 0);
    // The conversion to char keeps the low byte: i = 36 gives 253 and i = 37 gives 260, stored as
    // 4. As 7 is odd, 256 consecutive bytes are all different.
    for (int i = 0; i < image.size(); ++i) image[i] = char(i * 7 + 1);
    // Must come after the loop, which writes 1 to this position.
    image[0] = char(0xE9);
    QFile f(dir.filePath(QStringLiteral("fw.bin")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(image);
    f.close();
    const CliRun r = cli({QStringLiteral("firmware"), f.fileName(), QStringLiteral("--link"), QStringLiteral("ble"),
                          QStringLiteral("--machine"), QStringLiteral("C4:DE:E2:10:20:30"), QStringLiteral("--seconds"),
                          QStringLiteral("120")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("The upgrade is successful"))) << r.out.toStdString();
}

// One version below the model's: the machine asks for an update.
class CliOverBleOldFirmware : public CliOverBle {
protected:
    QStringList doubleArgs() const override {
        // Worked out from the simulator's own table, so the double stays one version behind when
        // the expected version is raised.
        return {QStringLiteral("--version"), QString::number(sim::expectedVersion(1) - 1)};
    }
};

TEST_F(CliOverBleOldFirmware, FirmwareGoesToTheMachineOverTheLink) {
    QByteArray image(100001, 0);
    // Another byte pattern than in the test above: i = 9 gives 282, stored as 26.
    for (int i = 0; i < image.size(); ++i) image[i] = char(i * 31 + 3);
    image[0] = char(0xE9);
    QFile f(dir.filePath(QStringLiteral("fw.bin")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(image);
    f.close();
    const CliRun r = cli({QStringLiteral("firmware"), f.fileName(), QStringLiteral("--link"), QStringLiteral("ble"),
                          QStringLiteral("--machine"), QStringLiteral("C4:DE:E2:10:20:30")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("The upgrade is successful"))) << r.out.toStdString();
}

TEST_F(CliOverBle, OtherVerbsRefuseTheBluetoothLink) {
    const CliRun r = cli({QStringLiteral("pause"), QStringLiteral("--link"), QStringLiteral("ble"),
                       QStringLiteral("--machine"), QStringLiteral("C4:DE:E2:10:20:30")});
    // A refusal of the command line itself ends with 2, distinct from the 4 that a missing access
    // code gives.
    EXPECT_EQ(r.exitCode, 2);
}

// Runs the double with two machines, whose addresses differ in the last byte, so a list that
// merged them or stopped at the first would fail.
class CliOverBleTwoMachines : public CliOverBle {
protected:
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
    // The option --machines is accepted with 2 by the fixture above, so its case here is about the
    // value 0 and not the name. Each case starts a process of its own.
    for (const Case& c : {Case{{QStringLiteral("--help")}, 0}, Case{{QStringLiteral("--bogus")}, 2},
                          Case{{QStringLiteral("--machines"), QStringLiteral("0")}, 2},
                          Case{{QStringLiteral("--mtu"), QStringLiteral("big")}, 2},
                          Case{{QStringLiteral("--port"), QStringLiteral("3333")}, 2},
                          Case{{QStringLiteral("--loss"), QStringLiteral("200")}, 2}}) {
        QProcess p;
        p.start(QStringLiteral(ORVEX_BLUEZ_DOUBLE), c.args);
        // A double that accepted a bad option could go on serving without end; the wait turns that
        // into a failure after a minute, and the remaining cases are not run.
        ASSERT_TRUE(p.waitForFinished(60000)) << c.args.join(' ').toStdString();
        EXPECT_EQ(p.exitCode(), c.exitCode) << c.args.join(' ').toStdString();
    }
}

}  // namespace

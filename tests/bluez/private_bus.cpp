/*
 * Runs a dbus-daemon and the programs that use it as child processes, and reports a start as good
 * only once the child has said so on its standard output. PrivateBus writes a configuration into
 * its temporary folder, starts the daemon on a socket there and keeps the address it prints. That
 * address is handed to BusProgram::start(), which puts it into its child's environment. Both
 * stop() methods act only on a process that is not yet ended, so calling them again, as the
 * destructors do, does no harm.
 */
#include "private_bus.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcessEnvironment>
#include <QStandardPaths>

namespace orvex::testing {

// Each step that fails writes its reason through why without a null check, so the caller must pass
// a string.
bool PrivateBus::start(QString* why) {
    const QString exe = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (exe.isEmpty()) {
        *why = QStringLiteral("dbus-daemon is not installed");
        return false;
    }
    if (!dir_.isValid()) {
        *why = QStringLiteral("no temporary folder");
        return false;
    }
    const QString socket = dir_.filePath(QStringLiteral("bus"));
    QFile conf(dir_.filePath(QStringLiteral("bus.conf")));
    if (!conf.open(QIODevice::WriteOnly)) {
        *why = QStringLiteral("cannot write the bus configuration");
        return false;
    }
    // A system bus in kind (so the double may own org.bluez) that lets its
    // two clients, the double and the app under test, do anything.
    conf.write(QStringLiteral(
                   "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                   " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                   "<busconfig>\n  <type>system</type>\n  <listen>unix:path=%1</listen>\n"
                   "  <auth>EXTERNAL</auth>\n  <policy context=\"default\">\n    <allow user=\"*\"/>\n"
                   "    <allow own=\"*\"/>\n    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                   "    <allow receive_sender=\"*\"/>\n  </policy>\n</busconfig>\n")
                   .arg(socket)
                   .toUtf8());
    // The daemon reads this file as it starts, so the buffered text has to be on disk first.
    conf.close();
    // Separate channels keep error text out of the line read as the address and leave it for the
    // failure message.
    daemon_.setProcessChannelMode(QProcess::SeparateChannels);
    // With --nofork the daemon stays this process's own child, so stop() can end it and its state
    // tells whether it still runs.
    daemon_.start(exe, {QStringLiteral("--config-file=") + conf.fileName(), QStringLiteral("--nofork"),
                        QStringLiteral("--nopidfile"), QStringLiteral("--print-address")});
    if (!daemon_.waitForStarted(10000)) {
        *why = QStringLiteral("dbus-daemon did not start: ") + daemon_.errorString();
        return false;
    }
    // It prints its address once it listens.
    QDeadlineTimer deadline(20000);
    // Ends on a full line, on the daemon's exit or after 20 seconds; the check below tells the
    // first from the others. The wait is at least 1 ms, even if the deadline passes between the
    // test and the call.
    while (!daemon_.canReadLine() && daemon_.state() == QProcess::Running && !deadline.hasExpired())
        daemon_.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())));
    if (!daemon_.canReadLine()) {
        *why = QStringLiteral("dbus-daemon gave no address: ") + QString::fromLocal8Bit(daemon_.readAllStandardError());
        return false;
    }
    address_ = QString::fromLocal8Bit(daemon_.readLine()).trimmed();
    return !address_.isEmpty();
}

void PrivateBus::stop() {
    // Asks first and kills after 5 seconds. The last wait reaps a killed child and returns at once
    // if the child has already ended.
    if (daemon_.state() != QProcess::NotRunning) {
        daemon_.terminate();
        if (!daemon_.waitForFinished(5000)) daemon_.kill();
        daemon_.waitForFinished(5000);
    }
}

bool BusProgram::start(const QString& program, const QStringList& args, const QString& busAddress, QString* why) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Set in a copy of the environment, so only the child sees this address.
    env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), busAddress);
    proc_.setProcessEnvironment(env);
    proc_.setProcessChannelMode(QProcess::SeparateChannels);
    proc_.start(program, args);
    if (!proc_.waitForStarted(10000)) {
        *why = program + QStringLiteral(" did not start: ") + proc_.errorString();
        return false;
    }
    QDeadlineTimer deadline(20000);
    while (proc_.state() == QProcess::Running && !deadline.hasExpired()) {
        // Takes every buffered line before waiting again: waitForReadyRead() waits for new output
        // and would sit on a ready line that had already arrived. Other lines are dropped.
        while (proc_.canReadLine()) {
            if (QString::fromLocal8Bit(proc_.readLine()).trimmed() == QLatin1String("ready")) return true;
        }
        proc_.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())));
    }
    *why = program + QStringLiteral(" never said it was ready: ") + QString::fromLocal8Bit(proc_.readAllStandardError());
    return false;
}

void BusProgram::stop() {
    if (proc_.state() != QProcess::NotRunning) {
        proc_.terminate();
        if (!proc_.waitForFinished(5000)) proc_.kill();
        proc_.waitForFinished(5000);
    }
}

}  // namespace orvex::testing

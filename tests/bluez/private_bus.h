#pragma once
// A D-Bus daemon of the test's own, of the system bus's kind, on a socket in
// a temporary folder: the BlueZ double owns org.bluez there and the Qt
// Bluetooth central is pointed at it. Nothing of the machine's own buses is
// touched.
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace orvex::testing {

class PrivateBus {
public:
    PrivateBus() = default;
    ~PrivateBus() { stop(); }
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    // Starts the daemon; false with the reason when it cannot run here.
    bool start(QString* why);
    void stop();
    // The address to hand over in DBUS_SYSTEM_BUS_ADDRESS.
    const QString& address() const { return address_; }

private:
    QTemporaryDir dir_;
    QProcess daemon_;
    QString address_;
};

// A helper program started with the bus address in its environment, which
// says "ready" on a line of its own once it serves.
class BusProgram {
public:
    ~BusProgram() { stop(); }
    bool start(const QString& program, const QStringList& args, const QString& busAddress, QString* why);
    void stop();
    QProcess& process() { return proc_; }

private:
    QProcess proc_;
};

}  // namespace orvex::testing

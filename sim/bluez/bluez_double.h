#pragma once
// A stand-in for the BlueZ daemon on a private D-Bus bus: one powered
// adapter and the simulated machines as LE devices with one GATT service,
// presented through the object paths, interfaces and signals the Qt
// Bluetooth central reads. Only what that central uses is implemented.
#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QMap>
#include <QString>
#include <QVariantMap>
#include <memory>
#include <vector>

#include "sim/bluez/peripheral.h"

namespace orvex::bluez {

// Our own packet service and characteristic.
inline constexpr const char* kServiceUuid = "0000ffe0-0000-1000-8000-00805f9b34fb";
inline constexpr const char* kCharacteristicUuid = "0000ffe1-0000-1000-8000-00805f9b34fb";

struct DoubleCounters {
    int discoveryStarts = 0;
    int connects = 0;
    int disconnects = 0;
    int writes = 0;
    int notifications = 0;
    int linkDrops = 0;
};

class BluezDouble : public QDBusVirtualObject {
    Q_OBJECT
public:
    explicit BluezDouble(QDBusConnection bus, QObject* parent = nullptr);
    ~BluezDouble() override;

    // Owns "org.bluez" and registers the object tree; false with a reason.
    bool publish(QString* why);
    void addMachine(Peripheral* p);  // not owned
    // Re-advertises every machine that is not connected (RSSI and data
    // refreshed while discovery runs), as a radio would.
    void advertise();
    const DoubleCounters& counters() const { return counters_; }

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
    struct Device {
        Peripheral* p = nullptr;
        QString path;
        bool connected = false;
        bool resolved = false;
        bool notifying = false;
        bool announced = false;  // InterfacesAdded sent since the last removal
    };

    Device* deviceAt(const QString& path, QString* rest);
    QVariantMap adapterProps() const;
    QVariantMap deviceProps(const Device& d) const;
    QVariantMap serviceProps(const Device& d) const;
    QVariantMap characteristicProps(const Device& d) const;
    QVariantMap descriptorProps(const Device& d) const;
    QVariantMap propsOf(const QString& path, const QString& iface, bool* found);

    bool handleProperties(const QDBusMessage& m);
    bool handleAdapter(const QDBusMessage& m);
    bool handleDevice(Device& d, const QDBusMessage& m);
    bool handleGatt(Device& d, const QString& rest, const QDBusMessage& m);

    void connectDevice(Device& d);
    void disconnectDevice(Device& d, bool byMachine);
    void propertiesChanged(const QString& path, const QString& iface, const QVariantMap& changed);
    void interfacesAdded(const QString& path, const QMap<QString, QVariantMap>& ifaces);
    void interfacesRemoved(const QString& path, const QStringList& ifaces);
    void announce(Device& d);

    QDBusConnection bus_;
    QString adapterPath_ = QStringLiteral("/org/bluez/hci0");
    bool powered_ = true;
    bool discovering_ = false;
    std::vector<std::unique_ptr<Device>> devices_;
    DoubleCounters counters_;
};

}  // namespace orvex::bluez

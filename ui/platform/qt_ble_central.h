#pragma once
// The Bluetooth LE central on Qt Bluetooth: BlueZ on Linux, the system's
// stack on Android. Every callback is delivered from the event loop, never
// from inside a call, as the link expects.
#include <QBluetoothDeviceInfo>
#include <QHash>
#include <QLowEnergyController>
#include <QLowEnergyService>
#include <QObject>
#include <QPointer>
#include <memory>

#include "platform/ble_central.h"

class QBluetoothDeviceDiscoveryAgent;

namespace orvex {

class QtBleCentral final : public QObject, public BleCentral {
    Q_OBJECT
public:
    explicit QtBleCentral(QObject* parent = nullptr);
    ~QtBleCentral() override;

    void setListener(BleCentralListener* listener) override { listener_ = listener; }
    void initialise() override;
    void setScanModeLowLatency() override {}      // Qt scans at its own rate
    void setConnectionPriorityHigh() override {}  // no Qt call for it
    void startScan() override;
    void stopScan() override;
    void connect(const std::string& addr) override;
    void requestMtu(const std::string& addr, int mtu) override;
    void subscribe(const std::string& addr, const std::string& service, const std::string& characteristic) override;
    void unsubscribe(const std::string& addr, const std::string& service, const std::string& characteristic) override;
    void write(const std::string& addr, const std::string& service, const std::string& characteristic,
               const std::uint8_t* data, std::size_t len, bool withResponse) override;
    void disconnect(const std::string& addr) override;

private:
    struct Link {
        std::string addr;
        QPointer<QLowEnergyController> controller;
        std::vector<QPointer<QLowEnergyService>> services;
        int servicesPending = 0;
        std::vector<QLowEnergyService*> settled;  // services whose details are in (or failed)
        bool characteristicsReported = false;
        std::string lastCharacteristic;
        bool reported = false;  // onConnected sent
        bool ended = false;     // onDisconnected sent
    };

    void found(const QBluetoothDeviceInfo& info);
    void servicesFound(Link& link);
    void serviceReady(Link& link, QLowEnergyService* service);
    void ended(Link& link);
    QLowEnergyService* serviceOf(Link& link, const std::string& service, QLowEnergyCharacteristic* ch,
                                 const std::string& characteristic);
    int grantedMtu(const Link& link, const std::string& characteristic) const;
    template <typename F>
    void later(F f) {
        QMetaObject::invokeMethod(this, std::move(f), Qt::QueuedConnection);
    }

    BleCentralListener* listener_ = nullptr;
    QBluetoothDeviceDiscoveryAgent* agent_ = nullptr;
    QHash<QString, QBluetoothDeviceInfo> seen_;
    std::unique_ptr<Link> link_;  // one machine at a time
};

}  // namespace orvex

/*
 * Drives one Bluetooth LE connection at a time through Qt and reports each stage to listener_.
 * Scanning fills seen_, and connect() can reach just the addresses found there, so a device must
 * have been advertised first. Once connected, the services are discovered, the details of each are
 * fetched in parallel, and serviceReady() reports the characteristics together when the last one
 * has settled. Drops, failed attempts and replaced links all end in ended(), which frees link_ and
 * tells the listener. On desktop Linux, BlueZ is also asked over D-Bus for the MTU and the table
 * order.
 */
#include "platform/qt_ble_central.h"

#include <algorithm>

#include <QBluetoothDeviceDiscoveryAgent>
#include <QBluetoothLocalDevice>
#include <QBluetoothUuid>

#if defined(Q_OS_LINUX) && !defined(Q_OS_ANDROID)
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
// Switches on the BlueZ lookups. Android defines Q_OS_LINUX as well, hence the second test above.
#define ORVEX_BLUEZ_MTU 1
#endif

namespace orvex {
namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

std::vector<std::uint8_t> manufacturerBytes(const QBluetoothDeviceInfo& info) {
    // The link reads the record as it is on the air: company id first.
    const QMultiHash<quint16, QByteArray> all = info.manufacturerData();
    if (all.isEmpty()) return {};
    // 0xA534 is preferred when several records are present; otherwise the first key the hash lists
    // is taken, in no fixed order.
    const quint16 id = all.contains(0xA534) ? quint16(0xA534) : all.keys().front();
    const QByteArray data = all.value(id);
    // The id goes low byte first: 0xA534 becomes 0x34, 0xA5, followed by the record's data.
    std::vector<std::uint8_t> out{std::uint8_t(id & 0xFF), std::uint8_t(id >> 8)};
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

#ifdef ORVEX_BLUEZ_MTU
using InterfaceMap = QMap<QString, QVariantMap>;
using ManagedObjects = QMap<QDBusObjectPath, InterfaceMap>;

// BlueZ settles the MTU itself and Qt's D-Bus backend does not report it;
// the characteristic's MTU property holds it.
int bluezMtu(const QString& addr, const QString& charUuid) {
    qDBusRegisterMetaType<InterfaceMap>();
    qDBusRegisterMetaType<ManagedObjects>();
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.bluez"), QStringLiteral("/"),
                                                       QStringLiteral("org.freedesktop.DBus.ObjectManager"),
                                                       QStringLiteral("GetManagedObjects"));
    // Blocks the calling thread for up to 3000 ms. A timeout or a D-Bus error comes back as a
    // message that is not a reply, and the result is then -1, meaning unknown.
    const QDBusMessage r = QDBusConnection::systemBus().call(call, QDBus::Block, 3000);
    if (r.type() != QDBusMessage::ReplyMessage || r.arguments().isEmpty()) return -1;
    ManagedObjects objects;
    r.arguments().at(0).value<QDBusArgument>() >> objects;
    QString device;
    for (auto it = objects.cbegin(); it != objects.cend(); ++it) {
        const QVariantMap d = it.value().value(QStringLiteral("org.bluez.Device1"));
        if (d.value(QStringLiteral("Address")).toString().compare(addr, Qt::CaseInsensitive) == 0)
            device = it.key().path();
    }
    if (device.isEmpty()) return -1;
    for (auto it = objects.cbegin(); it != objects.cend(); ++it) {
        // The added slash limits the match to objects below this device; it leaves out the device
        // itself and any path that merely begins with the same text.
        if (!it.key().path().startsWith(device + QLatin1Char('/'))) continue;
        const QVariantMap c = it.value().value(QStringLiteral("org.bluez.GattCharacteristic1"));
        if (c.value(QStringLiteral("UUID")).toString().compare(charUuid, Qt::CaseInsensitive) != 0) continue;
        bool ok = false;
        const int mtu = c.value(QStringLiteral("MTU")).toInt(&ok);
        // A characteristic without a readable MTU property leaves ok false, and the search goes on
        // to the next match.
        if (ok) return mtu;
    }
    return -1;
}

// The device's characteristics in the order of its GATT table: BlueZ names
// each object after its handle (service0010/char0011, four hex digits), so
// the object paths sorted are the table's order.
std::vector<std::pair<QString, QString>> bluezGattOrder(const QString& addr) {
    std::vector<std::pair<QString, QString>> out;
    qDBusRegisterMetaType<InterfaceMap>();
    qDBusRegisterMetaType<ManagedObjects>();
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.bluez"), QStringLiteral("/"),
                                                       QStringLiteral("org.freedesktop.DBus.ObjectManager"),
                                                       QStringLiteral("GetManagedObjects"));
    // Waits like bluezMtu(), up to 3000 ms. An empty list tells serviceReady() that no order is
    // known.
    const QDBusMessage r = QDBusConnection::systemBus().call(call, QDBus::Block, 3000);
    if (r.type() != QDBusMessage::ReplyMessage || r.arguments().isEmpty()) return out;
    ManagedObjects objects;
    r.arguments().at(0).value<QDBusArgument>() >> objects;
    QString device;
    for (auto it = objects.cbegin(); it != objects.cend(); ++it) {
        const QVariantMap d = it.value().value(QStringLiteral("org.bluez.Device1"));
        if (d.value(QStringLiteral("Address")).toString().compare(addr, Qt::CaseInsensitive) == 0)
            device = it.key().path();
    }
    if (device.isEmpty()) return out;
    // Services and characteristics are collected first and joined afterwards, so the join does not
    // depend on which of them the map yields first.
    QMap<QString, QString> services;  // path -> UUID
    std::vector<std::pair<QString, QString>> chars;  // path, UUID
    for (auto it = objects.cbegin(); it != objects.cend(); ++it) {
        const QString path = it.key().path();
        if (!path.startsWith(device + QLatin1Char('/'))) continue;
        const QVariantMap sv = it.value().value(QStringLiteral("org.bluez.GattService1"));
        if (!sv.isEmpty()) services.insert(path, sv.value(QStringLiteral("UUID")).toString());
        const QVariantMap c = it.value().value(QStringLiteral("org.bluez.GattCharacteristic1"));
        if (!c.isEmpty()) chars.emplace_back(path, c.value(QStringLiteral("UUID")).toString());
    }
    // Plain text order equals handle order because the hex digits have a fixed width:
    // service0010/char0011, then service0010/char0014, then service0020/char0021.
    std::sort(chars.begin(), chars.end());
    for (const auto& [path, uuid] : chars) {
        // A characteristic's parent is its path up to the last slash. One whose service is not in
        // the map is left out. Both UUIDs are lowered because serviceReady() compares them as
        // lower-case text.
        const QString service = services.value(path.left(path.lastIndexOf(QLatin1Char('/'))));
        if (!service.isEmpty()) out.emplace_back(service.toLower(), uuid.toLower());
    }
    return out;
}
#endif

}  // namespace

QtBleCentral::QtBleCentral(QObject* parent) : QObject(parent) {}

QtBleCentral::~QtBleCentral() {
    if (link_ && link_->controller) link_->controller->disconnectFromDevice();
}

void QtBleCentral::initialise() {
    later([this] {
        // Checked when the deferred call runs, not when it was queued, since the listener may have
        // changed in between.
        if (!listener_) return;
        if (QBluetoothLocalDevice::allDevices().isEmpty()) {
            listener_->onInitError("No Bluetooth adapter");
            return;
        }
        // The agent is made once and kept. Connecting its signals again on a second initialise()
        // would report each advertisement twice.
        if (!agent_) {
            agent_ = new QBluetoothDeviceDiscoveryAgent(this);
            agent_->setLowEnergyDiscoveryTimeout(0);  // scan until told to stop
            QObject::connect(agent_, &QBluetoothDeviceDiscoveryAgent::deviceDiscovered, this, &QtBleCentral::found);
            // A device already found announces new data, such as a changed signal strength, as an
            // update, so updates take the same path as first sightings.
            QObject::connect(agent_, &QBluetoothDeviceDiscoveryAgent::deviceUpdated, this,
                             [this](const QBluetoothDeviceInfo& info, QBluetoothDeviceInfo::Fields) { found(info); });
        }
        listener_->onInitialised();
    });
}

void QtBleCentral::found(const QBluetoothDeviceInfo& info) {
    const QString addr = info.address().toString();
    // A later sighting replaces the earlier one. The key is the address text passed to the
    // listener, and connect() needs it back in the same form.
    seen_.insert(addr, info);
    const auto bytes = manufacturerBytes(info);
    if (listener_) listener_->onAdvertisement(addr.toStdString(), info.name().toStdString(), info.rssi(), bytes);
}

void QtBleCentral::startScan() {
    if (!agent_) return;
    // start() does nothing on an agent that is already scanning, so a running scan is stopped to
    // get a fresh one.
    if (agent_->isActive()) agent_->stop();
    agent_->start(QBluetoothDeviceDiscoveryAgent::LowEnergyMethod);
}

void QtBleCentral::stopScan() {
    if (agent_ && agent_->isActive()) agent_->stop();
}

void QtBleCentral::connect(const std::string& addr) {
    if (link_) {
        if (link_->addr == addr && link_->controller) return;  // already under way
        // Another address, or a link that has lost its controller, replaces the current link; the
        // listener hears of the old one's end through ended().
        ended(*link_);
    }
    auto info = seen_.find(qs(addr));
    if (info == seen_.end()) {
        // An address that was not seen is answered like a failed connection, so the caller has one
        // outcome to handle.
        later([this, addr] { if (listener_) listener_->onDisconnected(addr); });
        return;
    }
    link_ = std::make_unique<Link>();
    link_->addr = addr;
    auto* c = QLowEnergyController::createCentral(info.value(), this);
    link_->controller = c;
    // The raw pointer serves as an identity: each handler compares it with link_ before using it,
    // so a signal from an earlier connection does not touch the present link.
    Link* link = link_.get();
    QObject::connect(c, &QLowEnergyController::connected, this, [this, link, c] {
        if (link_.get() != link) return;
        link->reported = true;
        if (listener_) listener_->onConnected(link->addr);
        // Uses the captured c, not link->controller, because the listener may have ended the link
        // inside onConnected(). The controller goes by deleteLater(), so it still exists here.
        c->discoverServices();
    });
    QObject::connect(c, &QLowEnergyController::discoveryFinished, this, [this, link] {
        if (link_.get() == link) servicesFound(*link);
    });
    QObject::connect(c, &QLowEnergyController::disconnected, this, [this, link] {
        if (link_.get() == link) ended(*link);
    });
    QObject::connect(c, &QLowEnergyController::errorOccurred, this, [this, link](QLowEnergyController::Error) {
        // A connection that cannot be made or breaks ends like a drop.
        if (link_.get() == link) ended(*link);
    });
    c->connectToDevice();
}

void QtBleCentral::servicesFound(Link& link) {
    const QList<QBluetoothUuid> uuids = link.controller->services();
    // The full count is set before any discovery starts, so a service that settles early cannot
    // bring it to zero while others wait. With three services of which one gets no object, two are
    // left to wait for.
    link.servicesPending = int(uuids.size());
    for (const QBluetoothUuid& u : uuids) {
        QLowEnergyService* s = link.controller->createServiceObject(u, this);
        if (!s) {
            --link.servicesPending;
            continue;
        }
        link.services.emplace_back(s);
        Link* l = &link;
        QObject::connect(s, &QLowEnergyService::stateChanged, this, [this, l, s](QLowEnergyService::ServiceState st) {
            if (link_.get() == l && st == QLowEnergyService::RemoteServiceDiscovered) serviceReady(*l, s);
        });
        QObject::connect(s, &QLowEnergyService::errorOccurred, this, [this, l, s](QLowEnergyService::ServiceError) {
            // A service whose details cannot be had offers nothing; the others still count.
            if (link_.get() == l) serviceReady(*l, s);
        });
        QObject::connect(s, &QLowEnergyService::characteristicChanged, this,
                         [this, l](const QLowEnergyCharacteristic& ch, const QByteArray& v) {
                             if (link_.get() != l || !listener_) return;
                             listener_->onNotification(l->addr, ch.uuid().toString(QUuid::WithoutBraces).toStdString(),
                                                       std::vector<std::uint8_t>(v.begin(), v.end()));
                         });
        // Reading values during discovery can stall it for good on BlueZ;
        // the link needs none of them.
        s->discoverDetails(QLowEnergyService::SkipValueDiscovery);
    }
    // Covers a device with no usable service, for which no signal would come. If the count already
    // reached zero inside the loop, characteristicsReported makes this call do nothing.
    if (link.servicesPending <= 0) serviceReady(link, nullptr);
}

void QtBleCentral::serviceReady(Link& link, QLowEnergyService* service) {
    // Reported once every service's details are in, in the machine's table
    // order, never in the order parallel discoveries finish: the link takes
    // the last characteristic reported.
    if (service) {
        // A service counts once. Its error signal can fire again long after discovery, for example
        // on a failed write, and must not lower the count a second time.
        if (std::find(link.settled.begin(), link.settled.end(), service) != link.settled.end()) return;
        link.settled.push_back(service);
        --link.servicesPending;
    }
    if (link.servicesPending > 0 || link.characteristicsReported) return;
    link.characteristicsReported = true;
    struct Found {
        std::string service, characteristic;
    };
    std::vector<Found> all;
    for (const auto& s : link.services) {
        // Services that settled through an error are skipped here, so they add no characteristics.
        if (!s || s->state() != QLowEnergyService::RemoteServiceDiscovered) continue;
        const std::string su = s->serviceUuid().toString(QUuid::WithoutBraces).toLower().toStdString();
        for (const QLowEnergyCharacteristic& ch : s->characteristics())
            all.push_back({su, ch.uuid().toString(QUuid::WithoutBraces).toLower().toStdString()});
    }
    // Elsewhere the order is the controller's list of services, each in its own order.
#ifdef ORVEX_BLUEZ_MTU
    const auto order = bluezGattOrder(qs(link.addr));
    auto rank = [&](const Found& f) {
        for (std::size_t i = 0; i < order.size(); ++i)
            if (order[i].first.toStdString() == f.service && order[i].second.toStdString() == f.characteristic)
                return i;
        // A characteristic missing from the table ranks after all known ones: with five entries
        // the known ranks are 0 to 4 and this gives 5. The stable sort keeps such ties in the
        // controller's order.
        return order.size();
    };
    // With no order from BlueZ the controller's order stands.
    if (!order.empty())
        std::stable_sort(all.begin(), all.end(), [&](const Found& a, const Found& b) { return rank(a) < rank(b); });
#endif
    if (!listener_) return;
    // Stored before the callbacks, since the listener may answer them with requestMtu(), which
    // asks for this characteristic's MTU.
    if (!all.empty()) link.lastCharacteristic = all.back().characteristic;
    for (const Found& f : all) listener_->onCharacteristic(link.addr, f.service, f.characteristic);
}

QLowEnergyService* QtBleCentral::serviceOf(Link& link, const std::string& service, QLowEnergyCharacteristic* ch,
                                           const std::string& characteristic) {
    const QBluetoothUuid su(qs(service));
    const QBluetoothUuid cu(qs(characteristic));
    for (auto& s : link.services) {
        if (!s || s->serviceUuid() != su) continue;
        *ch = s->characteristic(cu);
        // Several services can share a UUID, so the search goes on until one really has the
        // characteristic. On nullptr, *ch must not be used.
        if (ch->isValid()) return s;
    }
    return nullptr;
}

// Takes the first positive answer from the controller, then from BlueZ where that is built in,
// then 23. A controller that reports 247 gives 247; -1 from both gives 23.
int QtBleCentral::grantedMtu(const Link& link, const std::string& characteristic) const {
    int mtu = link.controller ? link.controller->mtu() : -1;
#ifdef ORVEX_BLUEZ_MTU
    if (mtu <= 0) mtu = bluezMtu(qs(link.addr), qs(characteristic));
#else
    (void)characteristic;
#endif
    // Android asks for the largest MTU on its own and Qt reports it there.
    return mtu > 0 ? mtu : 23;  // the ATT default when nothing says otherwise
}

// The size asked for is ignored: nothing is negotiated here, and the listener is told the MTU
// already in force. The link is checked inside the deferred call because it may have ended by
// then.
void QtBleCentral::requestMtu(const std::string& addr, int) {
    later([this, addr] {
        if (!link_ || link_->addr != addr || !listener_) return;
        // The MTU of the characteristic the link takes: the last one reported.
        listener_->onMtu(addr, grantedMtu(*link_, link_->lastCharacteristic));
    });
}

void QtBleCentral::subscribe(const std::string& addr, const std::string& service, const std::string& characteristic) {
    if (!link_ || link_->addr != addr) return;
    QLowEnergyCharacteristic ch;
    QLowEnergyService* s = serviceOf(*link_, service, &ch, characteristic);
    if (!s) return;
    const auto cccd = ch.descriptor(QBluetoothUuid::DescriptorType::ClientCharacteristicConfiguration);
    // Notifications start when the machine's configuration descriptor is written. A characteristic
    // without that descriptor is left alone, and the listener is not told.
    if (cccd.isValid()) s->writeDescriptor(cccd, QLowEnergyCharacteristic::CCCDEnableNotification);
}

void QtBleCentral::unsubscribe(const std::string& addr, const std::string& service,
                               const std::string& characteristic) {
    if (!link_ || link_->addr != addr) return;
    QLowEnergyCharacteristic ch;
    QLowEnergyService* s = serviceOf(*link_, service, &ch, characteristic);
    // Beyond what subscribe() checks, the service must still be in the discovered state, which it
    // loses when the connection goes.
    if (!s || s->state() != QLowEnergyService::RemoteServiceDiscovered) return;
    const auto cccd = ch.descriptor(QBluetoothUuid::DescriptorType::ClientCharacteristicConfiguration);
    if (cccd.isValid()) s->writeDescriptor(cccd, QLowEnergyCharacteristic::CCCDDisable);
}

void QtBleCentral::write(const std::string& addr, const std::string& service, const std::string& characteristic,
                         const std::uint8_t* data, std::size_t len, bool withResponse) {
    if (!link_ || link_->addr != addr) return;
    QLowEnergyCharacteristic ch;
    QLowEnergyService* s = serviceOf(*link_, service, &ch, characteristic);
    if (!s) return;
    // QByteArray copies the bytes, so the caller may reuse its buffer on return. They go out as a
    // single write; fitting them to the MTU is up to the caller.
    s->writeCharacteristic(ch, QByteArray(reinterpret_cast<const char*>(data), qsizetype(len)),
                           withResponse ? QLowEnergyService::WriteWithResponse
                                        : QLowEnergyService::WriteWithoutResponse);
}

void QtBleCentral::disconnect(const std::string& addr) {
    if (!link_ || link_->addr != addr) return;
    // With a connection up or in progress, the controller's disconnected signal leads to ended().
    // An unconnected controller would send no such signal, so the link is ended directly.
    if (link_->controller && link_->controller->state() != QLowEnergyController::UnconnectedState)
        link_->controller->disconnectFromDevice();
    else
        ended(*link_);
}

void QtBleCentral::ended(Link& link) {
    if (link.ended) return;
    link.ended = true;
    // Copied because resetting link_ below destroys the link, and its address with it.
    const std::string addr = link.addr;
    for (auto& s : link.services)
        if (s) s->deleteLater();
    if (link.controller) {
        // Signals are cut before the deferred delete, so the dying controller cannot call back.
        // deleteLater() is needed because this may be running inside one of the controller's own
        // signals.
        link.controller->disconnect(this);
        link.controller->deleteLater();
    }
    if (link_.get() == &link) link_.reset();
    // Told after link_ is empty, so a listener that calls connect() again from onDisconnected()
    // starts from a clear state.
    later([this, addr] { if (listener_) listener_->onDisconnected(addr); });
}

}  // namespace orvex

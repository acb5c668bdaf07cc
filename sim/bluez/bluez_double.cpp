/*
 * Plays the BlueZ daemon on a D-Bus connection, so that a central written against org.bluez can
 * scan for, connect to and talk to simulated machines. Calls to the object tree arrive in one
 * message handler, which sorts them by interface and path and passes them to the adapter, device
 * or GATT handlers. Those change a few flags per device (announced, connected, resolved,
 * notifying), call into the peripheral, and send signals for what changed. Traffic from the
 * machine comes back through two hooks set when it is added. Property maps are built afresh from
 * these flags whenever they are asked for.
 */
#include "sim/bluez/bluez_double.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QStringList>

namespace orvex::bluez {
namespace {

using InterfaceMap = QMap<QString, QVariantMap>;
using ManagedObjects = QMap<QDBusObjectPath, InterfaceMap>;
using ManufacturerMap = QMap<quint16, QDBusVariant>;

const QString kProps = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kObjectManager = QStringLiteral("org.freedesktop.DBus.ObjectManager");
const QString kIntrospectable = QStringLiteral("org.freedesktop.DBus.Introspectable");
const QString kAdapter = QStringLiteral("org.bluez.Adapter1");
const QString kDevice = QStringLiteral("org.bluez.Device1");
const QString kService = QStringLiteral("org.bluez.GattService1");
const QString kChar = QStringLiteral("org.bluez.GattCharacteristic1");
const QString kDesc = QStringLiteral("org.bluez.GattDescriptor1");
// Paths below a device's own path. deviceAt hands back the remainder of a path in this same form,
// leading slash included, so the two can be compared directly.
const QString kServiceSuffix = QStringLiteral("/service0010");
const QString kCharSuffix = QStringLiteral("/service0010/char0011");
const QString kDescSuffix = QStringLiteral("/service0010/char0011/desc0013");
// The standard client characteristic configuration descriptor, through which a central turns
// notifications on and off.
const char* kCccdUuid = "00002902-0000-1000-8000-00805f9b34fb";

// Services a machine lists before its packet service, in handle order; the
// second's UUID sorts after the packet service's, so an order by UUID or by
// which discovery ends first shows.
struct OtherService {
    const char* path;
    const char* uuid;
    const char* charPath;
    const char* charUuid;
};
// Property lookup, GetManagedObjects, connecting and disconnecting all walk this table, so an
// entry added here appears in each of them. Paths are relative to the device.
const OtherService kOtherServices[] = {
    {"/service0001", "00001800-0000-1000-8000-00805f9b34fb", "/service0001/char0002",
     "00002a00-0000-1000-8000-00805f9b34fb"},  // generic access: the device name
    {"/service0006", "0000fff0-0000-1000-8000-00805f9b34fb", "/service0006/char0007",
     "0000fff1-0000-1000-8000-00805f9b34fb"},  // a vendor's own
};

// Makes a deep copy, so the result may outlive the vector; an empty vector gives an empty array.
QByteArray toBytes(const std::vector<std::uint8_t>& v) {
    return QByteArray(reinterpret_cast<const char*>(v.data()), static_cast<qsizetype>(v.size()));
}

// Returns true so that a handler can end with "return reply(...)": true tells Qt the message was
// dealt with. Without args it answers a method that returns nothing.
bool reply(const QDBusConnection& c, const QDBusMessage& m, const QVariantList& args = {}) {
    QDBusMessage r = m.createReply(args);
    c.send(r);
    return true;
}

// An error reply also counts as handled, hence true. With false Qt would send an error of its own
// for the same call.
bool fail(const QDBusConnection& c, const QDBusMessage& m, const QString& name, const QString& text) {
    c.send(m.createErrorReply(name, text));
    return true;
}

}  // namespace

BluezDouble::BluezDouble(QDBusConnection bus, QObject* parent) : QDBusVirtualObject(parent), bus_(bus) {
    // Qt can put these map types into a message only once they are registered, so this comes
    // before any signal or reply is built.
    qDBusRegisterMetaType<InterfaceMap>();
    qDBusRegisterMetaType<ManagedObjects>();
    qDBusRegisterMetaType<ManufacturerMap>();
}

BluezDouble::~BluezDouble() {
    bus_.unregisterObject(QStringLiteral("/"), QDBusConnection::UnregisterTree);
    bus_.unregisterService(QStringLiteral("org.bluez"));
}

// On failure the reason goes into why, which must not be null, and the steps already done stay in
// place until the destructor undoes them.
bool BluezDouble::publish(QString* why) {
    if (!bus_.isConnected()) {
        *why = QStringLiteral("no D-Bus system bus: ") + bus_.lastError().message();
        return false;
    }
    // SubPath routes calls for every path below the root to handleMessage, so devices and GATT
    // objects need no registration of their own.
    if (!bus_.registerVirtualObject(QStringLiteral("/"), this, QDBusConnection::SubPath)) {
        *why = QStringLiteral("cannot register the object tree: ") + bus_.lastError().message();
        return false;
    }
    // The name is taken last: a client that waits for org.bluez to appear then finds the object
    // tree already answering.
    if (!bus_.registerService(QStringLiteral("org.bluez"))) {
        *why = QStringLiteral("cannot own org.bluez: ") + bus_.lastError().message();
        return false;
    }
    return true;
}

// Adding a machine puts nothing on the bus; it first shows in the next advertise() while discovery
// is on. The peripheral is held by pointer and its hooks point back here, so it has to stay alive
// while this object uses it.
void BluezDouble::addMachine(Peripheral* p) {
    auto d = std::make_unique<Device>();
    d->p = p;
    QString addr = QString::fromStdString(p->address()).toUpper();
    // The address aa:bb:cc:dd:ee:ff becomes the path ending /dev_AA_BB_CC_DD_EE_FF, since a D-Bus
    // path may not contain colons.
    d->path = adapterPath_ + QStringLiteral("/dev_") + addr.replace(QLatin1Char(':'), QLatin1Char('_'));
    // The hooks keep this plain pointer. It stays valid when devices_ grows, because the Device
    // lives on the heap and only its owner is moved.
    Device* raw = d.get();
    p->notifyHook = [this, raw](const std::vector<std::uint8_t>& bytes) {
        // What the machine sends without a link or a subscription is dropped here and not counted.
        if (!raw->connected || !raw->notifying) return;
        ++counters_.notifications;
        propertiesChanged(raw->path + kCharSuffix, kChar, {{QStringLiteral("Value"), toBytes(bytes)}});
    };
    // A drop by the machine counts twice over: in linkDrops here and in disconnects inside
    // disconnectDevice. Without a link it does nothing.
    p->dropHook = [this, raw] {
        if (raw->connected) {
            ++counters_.linkDrops;
            disconnectDevice(*raw, true);
        }
    };
    devices_.push_back(std::move(d));
}

// Once the flag is set, advertise() sends only property changes for this device and
// GetManagedObjects lists it. RemoveDevice clears it again.
void BluezDouble::announce(Device& d) {
    interfacesAdded(d.path, {{kDevice, deviceProps(d)}});
    d.announced = true;
}

// One round of advertising: a device not yet announced gets InterfacesAdded with all its
// properties, a known one gets PropertiesChanged with its current signal strength and manufacturer
// data.
void BluezDouble::advertise() {
    if (!discovering_) return;
    for (auto& d : devices_) {
        if (d->connected) continue;  // a connected machine stops advertising
        if (!d->announced) {
            announce(*d);
            continue;
        }
        ManufacturerMap md;
        auto adv = d->p->advertisement();
        // The first two bytes are the company id, low byte first, and become the map's key; the
        // rest is the value. Bytes 34 12 AA give key 0x1234 with value AA. Fewer than two bytes
        // leave the map empty.
        if (adv.size() >= 2) {
            md.insert(static_cast<quint16>(adv[0] | (adv[1] << 8)),
                      QDBusVariant(toBytes(std::vector<std::uint8_t>(adv.begin() + 2, adv.end()))));
        }
        // The cast to qint16 matters: the D-Bus type follows the C++ type, and BlueZ gives RSSI as
        // a 16-bit integer.
        propertiesChanged(d->path, kDevice,
                          {{QStringLiteral("RSSI"), QVariant::fromValue(static_cast<qint16>(d->p->rssi()))},
                           {QStringLiteral("ManufacturerData"), QVariant::fromValue(md)}});
    }
}

// Finds the device that a path belongs to and leaves the part after the device's path in rest:
// empty for the device itself, /service0010/char0011 for its packet characteristic. When no device
// matches, rest is left untouched.
BluezDouble::Device* BluezDouble::deviceAt(const QString& path, QString* rest) {
    for (auto& d : devices_) {
        // The slash in the prefix test keeps one device's path from matching another that merely
        // begins with the same text.
        if (path == d->path || path.startsWith(d->path + QLatin1Char('/'))) {
            *rest = path.mid(d->path.size());
            return d.get();
        }
    }
    return nullptr;
}

// A fixed identity; only Powered and Discovering follow the double's state.
QVariantMap BluezDouble::adapterProps() const {
    return {{QStringLiteral("Address"), QStringLiteral("00:1A:7D:DA:71:13")},
            {QStringLiteral("AddressType"), QStringLiteral("public")},
            {QStringLiteral("Name"), QStringLiteral("orvex-double")},
            {QStringLiteral("Alias"), QStringLiteral("orvex-double")},
            {QStringLiteral("Class"), QVariant::fromValue(quint32(0))},
            {QStringLiteral("Powered"), powered_},
            {QStringLiteral("Discoverable"), false},
            {QStringLiteral("Pairable"), false},
            {QStringLiteral("Discovering"), discovering_},
            {QStringLiteral("UUIDs"), QStringList{}}};
}

// Used for the first announcement as well as for later reads, so name, signal strength and
// manufacturer data are those of the moment of the call. UUIDs lists the packet service even
// before a connection, when no GATT object is up yet.
QVariantMap BluezDouble::deviceProps(const Device& d) const {
    ManufacturerMap md;
    auto adv = d.p->advertisement();
    if (adv.size() >= 2) {
        md.insert(static_cast<quint16>(adv[0] | (adv[1] << 8)),
                  QDBusVariant(toBytes(std::vector<std::uint8_t>(adv.begin() + 2, adv.end()))));
    }
    return {{QStringLiteral("Address"), QString::fromStdString(d.p->address()).toUpper()},
            {QStringLiteral("AddressType"), QStringLiteral("public")},
            {QStringLiteral("Name"), QString::fromStdString(d.p->name())},
            {QStringLiteral("Alias"), QString::fromStdString(d.p->name())},
            {QStringLiteral("Adapter"), QVariant::fromValue(QDBusObjectPath(adapterPath_))},
            {QStringLiteral("Paired"), false},
            {QStringLiteral("Trusted"), false},
            {QStringLiteral("Blocked"), false},
            {QStringLiteral("LegacyPairing"), false},
            {QStringLiteral("Connected"), d.connected},
            {QStringLiteral("ServicesResolved"), d.resolved},
            {QStringLiteral("RSSI"), QVariant::fromValue(static_cast<qint16>(d.p->rssi()))},
            {QStringLiteral("ManufacturerData"), QVariant::fromValue(md)},
            {QStringLiteral("ServiceData"), QVariant::fromValue(QVariantMap{})},
            {QStringLiteral("UUIDs"), QStringList{QString::fromLatin1(kServiceUuid)}}};
}

QVariantMap BluezDouble::serviceProps(const Device& d) const {
    return {{QStringLiteral("UUID"), QString::fromLatin1(kServiceUuid)},
            {QStringLiteral("Primary"), true},
            {QStringLiteral("Device"), QVariant::fromValue(QDBusObjectPath(d.path))}};
}

namespace {
QVariantMap otherServiceProps(const QString& device, const OtherService& o) {
    return {{QStringLiteral("UUID"), QString::fromLatin1(o.uuid)},
            {QStringLiteral("Primary"), true},
            {QStringLiteral("Device"), QVariant::fromValue(QDBusObjectPath(device))}};
}
// Readable only and always empty. The MTU is that of the machine's link, the same as on the packet
// characteristic.
QVariantMap otherCharacteristicProps(const QString& device, const OtherService& o, int mtu) {
    return {{QStringLiteral("UUID"), QString::fromLatin1(o.charUuid)},
            {QStringLiteral("Service"), QVariant::fromValue(QDBusObjectPath(device + QLatin1String(o.path)))},
            {QStringLiteral("Value"), QByteArray()},
            {QStringLiteral("Flags"), QStringList{QStringLiteral("read")}},
            {QStringLiteral("MTU"), QVariant::fromValue(static_cast<quint16>(mtu))}};
}
}  // namespace

// Value stays empty here: received bytes reach the central only in the PropertiesChanged signals
// sent by the notify hook, not by reading the property.
QVariantMap BluezDouble::characteristicProps(const Device& d) const {
    return {{QStringLiteral("UUID"), QString::fromLatin1(kCharacteristicUuid)},
            {QStringLiteral("Service"), QVariant::fromValue(QDBusObjectPath(d.path + kServiceSuffix))},
            {QStringLiteral("Value"), QByteArray()},
            {QStringLiteral("Notifying"), d.notifying},
            {QStringLiteral("Flags"), QStringList{QStringLiteral("read"), QStringLiteral("write-without-response"),
                                                  QStringLiteral("write"), QStringLiteral("notify")}},
            {QStringLiteral("MTU"), QVariant::fromValue(static_cast<quint16>(d.p->mtu()))}};
}

QVariantMap BluezDouble::descriptorProps(const Device& d) const {
    return {{QStringLiteral("UUID"), QString::fromLatin1(kCccdUuid)},
            {QStringLiteral("Characteristic"), QVariant::fromValue(QDBusObjectPath(d.path + kCharSuffix))},
            {QStringLiteral("Value"), QByteArray()}};
}

// Shared by Get, GetAll and Set. The found flag separates an interface that is absent at this path
// from one with no properties. GATT paths are found only while the device is resolved, in step
// with the objects announced on the bus.
QVariantMap BluezDouble::propsOf(const QString& path, const QString& iface, bool* found) {
    *found = true;
    if (path == adapterPath_ && iface == kAdapter) return adapterProps();
    QString rest;
    if (Device* d = deviceAt(path, &rest)) {
        if (rest.isEmpty() && iface == kDevice) return deviceProps(*d);
        if (d->resolved && rest == kServiceSuffix && iface == kService) return serviceProps(*d);
        if (d->resolved && rest == kCharSuffix && iface == kChar) return characteristicProps(*d);
        if (d->resolved && rest == kDescSuffix && iface == kDesc) return descriptorProps(*d);
        for (const OtherService& o : kOtherServices) {
            if (d->resolved && rest == QLatin1String(o.path) && iface == kService) return otherServiceProps(d->path, o);
            if (d->resolved && rest == QLatin1String(o.charPath) && iface == kChar)
                return otherCharacteristicProps(d->path, o, d->p->mtu());
        }
    }
    *found = false;
    return {};
}

// The base class demands this override; handleMessage answers Introspect calls with the same empty
// text.
QString BluezDouble::introspect(const QString&) const {
    return QString();
}

// The three standard interfaces are tested first because they may be called on any object, while
// Adapter1 and Device1 methods belong to one kind of path. What nothing takes ends in
// UnknownMethod.
bool BluezDouble::handleMessage(const QDBusMessage& m, const QDBusConnection& c) {
    const QString iface = m.interface();
    const QString path = m.path();
    // The snapshot holds the adapter, the announced devices and, for resolved ones, their GATT
    // objects. A central that starts late thus sees what the InterfacesAdded signals would have
    // told it.
    if (iface == kObjectManager && m.member() == QLatin1String("GetManagedObjects")) {
        ManagedObjects all;
        all.insert(QDBusObjectPath(adapterPath_), {{kAdapter, adapterProps()}});
        for (auto& d : devices_) {
            if (!d->announced) continue;
            all.insert(QDBusObjectPath(d->path), {{kDevice, deviceProps(*d)}});
            if (!d->resolved) continue;
            for (const OtherService& o : kOtherServices) {
                all.insert(QDBusObjectPath(d->path + QLatin1String(o.path)), {{kService, otherServiceProps(d->path, o)}});
                all.insert(QDBusObjectPath(d->path + QLatin1String(o.charPath)),
                           {{kChar, otherCharacteristicProps(d->path, o, d->p->mtu())}});
            }
            all.insert(QDBusObjectPath(d->path + kServiceSuffix), {{kService, serviceProps(*d)}});
            all.insert(QDBusObjectPath(d->path + kCharSuffix), {{kChar, characteristicProps(*d)}});
            all.insert(QDBusObjectPath(d->path + kDescSuffix), {{kDesc, descriptorProps(*d)}});
        }
        return reply(c, m, {QVariant::fromValue(all)});
    }
    if (iface == kIntrospectable) return reply(c, m, {QString()});
    if (iface == kProps) return handleProperties(m);
    if (path == adapterPath_ && iface == kAdapter) return handleAdapter(m);
    QString rest;
    if (Device* d = deviceAt(path, &rest)) {
        if (rest.isEmpty() && iface == kDevice) return handleDevice(*d, m);
        if (!rest.isEmpty()) return handleGatt(*d, rest, m);
    }
    return fail(c, m, QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"),
                QStringLiteral("not offered by this double: ") + iface + QLatin1Char('.') + m.member());
}

bool BluezDouble::handleProperties(const QDBusMessage& m) {
    // value() yields an invalid QVariant for a missing argument, so a call without arguments has
    // an empty interface name and ends in the InvalidArgs reply below.
    const QVariantList args = m.arguments();
    const QString iface = args.value(0).toString();
    bool found = false;
    QVariantMap props = propsOf(m.path(), iface, &found);
    if (!found) {
        return fail(bus_, m, QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"),
                    QStringLiteral("no such interface here: ") + iface);
    }
    if (m.member() == QLatin1String("GetAll")) return reply(bus_, m, {props});
    const QString name = args.value(1).toString();
    if (m.member() == QLatin1String("Get")) {
        if (!props.contains(name)) {
            return fail(bus_, m, QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"),
                        QStringLiteral("no such property: ") + name);
        }
        // Get returns a D-Bus variant, so the value is wrapped in QDBusVariant; GetAll needs no
        // such step for its map.
        return reply(bus_, m, {QVariant::fromValue(QDBusVariant(props.value(name)))});
    }
    // Only the adapter's Powered changes anything. Setting another property of a known interface
    // is answered with success and has no effect.
    if (m.member() == QLatin1String("Set")) {
        if (iface == kAdapter && name == QLatin1String("Powered")) {
            powered_ = qvariant_cast<QDBusVariant>(args.value(2)).variant().toBool();
            propertiesChanged(adapterPath_, kAdapter, {{name, powered_}});
        }
        return reply(bus_, m);
    }
    return fail(bus_, m, QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"), m.member());
}

// Discovery is a single flag, not a count per client: one StopDiscovery ends it however many times
// it was started.
bool BluezDouble::handleAdapter(const QDBusMessage& m) {
    const QString member = m.member();
    if (member == QLatin1String("SetDiscoveryFilter")) return reply(bus_, m);
    if (member == QLatin1String("GetDiscoveryFilters")) {
        return reply(bus_, m, {QStringList{QStringLiteral("Transport"), QStringLiteral("RSSI")}});
    }
    if (member == QLatin1String("StartDiscovery")) {
        ++counters_.discoveryStarts;
        reply(bus_, m);
        // A repeated start is counted and answered, but Discovering is signalled only when it
        // really changes.
        if (!discovering_) {
            discovering_ = true;
            propertiesChanged(adapterPath_, kAdapter, {{QStringLiteral("Discovering"), true}});
        }
        // An immediate round, so that machines show up without waiting for the next call of
        // advertise().
        advertise();
        return true;
    }
    if (member == QLatin1String("StopDiscovery")) {
        reply(bus_, m);
        if (discovering_) {
            discovering_ = false;
            propertiesChanged(adapterPath_, kAdapter, {{QStringLiteral("Discovering"), false}});
        }
        return true;
    }
    if (member == QLatin1String("RemoveDevice")) {
        const QString target = qvariant_cast<QDBusObjectPath>(m.arguments().value(0)).path();
        for (auto& d : devices_) {
            // A connected device is left alone, and the call succeeds whether or not anything
            // matched. A removed device is announced anew, with InterfacesAdded, by the next
            // advertise() during discovery.
            if (d->path == target && d->announced && !d->connected) {
                d->announced = false;
                interfacesRemoved(d->path, {kDevice});
            }
        }
        return reply(bus_, m);
    }
    return fail(bus_, m, QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"), member);
}

bool BluezDouble::handleDevice(Device& d, const QDBusMessage& m) {
    if (m.member() == QLatin1String("Connect")) {
        // connectDevice sends its signals first, so ServicesResolved goes out ahead of the reply
        // to Connect. Connecting twice succeeds without a second connection event.
        if (!d.connected) connectDevice(d);
        return reply(bus_, m);
    }
    if (m.member() == QLatin1String("Disconnect")) {
        if (d.connected) disconnectDevice(d, false);
        return reply(bus_, m);
    }
    return fail(bus_, m, QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"), m.member());
}

bool BluezDouble::handleGatt(Device& d, const QString& rest, const QDBusMessage& m) {
    const QString member = m.member();
    // Covers every GATT call, so the machine never receives a write without a link.
    if (!d.connected) {
        return fail(bus_, m, QStringLiteral("org.bluez.Error.NotConnected"), QStringLiteral("Not Connected"));
    }
    if (rest == kCharSuffix) {
        if (member == QLatin1String("ReadValue")) return reply(bus_, m, {QByteArray()});
        if (member == QLatin1String("WriteValue")) {
            const QByteArray value = m.arguments().value(0).toByteArray();
            ++counters_.writes;
            // The reply goes out before the machine sees the bytes. A notification that it sends
            // from within written() then follows the reply on the bus.
            reply(bus_, m);
            d.p->written(std::vector<std::uint8_t>(value.begin(), value.end()));
            return true;
        }
        if (member == QLatin1String("StartNotify") || member == QLatin1String("StopNotify")) {
            // The old value is kept so that subscribed() is called only on the change from off to
            // on; a second StartNotify does not repeat it.
            const bool was = d.notifying;
            d.notifying = member == QLatin1String("StartNotify");
            reply(bus_, m);
            propertiesChanged(d.path + kCharSuffix, kChar, {{QStringLiteral("Notifying"), d.notifying}});
            if (d.notifying && !was) d.p->subscribed();
            return true;
        }
    }
    if (rest == kDescSuffix) {
        if (member == QLatin1String("ReadValue")) {
            // The length is given because the bytes contain zeros: without it the array would end
            // at the first one, giving one byte for on and none for off.
            return reply(bus_, m, {QByteArray(d.notifying ? "\x01\x00" : "\x00\x00", 2)});
        }
        if (member == QLatin1String("WriteValue")) {
            const QByteArray value = m.arguments().value(0).toByteArray();
            const bool was = d.notifying;
            // The two low bits ask for notifications and for indications; either one turns sending
            // on. 01 00 and 02 00 switch it on, 00 00 and an empty value switch it off.
            d.notifying = !value.isEmpty() && (value[0] & 0x03) != 0;
            reply(bus_, m);
            if (d.notifying && !was) d.p->subscribed();
            return true;
        }
    }
    return fail(bus_, m, QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"), member);
}

// Callers check that the device is not connected yet; nothing here tests it.
void BluezDouble::connectDevice(Device& d) {
    ++counters_.connects;
    d.connected = true;
    propertiesChanged(d.path, kDevice, {{QStringLiteral("Connected"), true}});
    // The machine learns of the link before its MTU is read for the characteristics announced
    // below.
    d.p->connected();
    // The GATT objects go up before ServicesResolved: the central takes one
    // snapshot of them when it sees that flag.
    d.resolved = true;
    // These go up before the packet service and in table order, each service ahead of its
    // characteristic.
    for (const OtherService& o : kOtherServices) {
        interfacesAdded(d.path + QLatin1String(o.path), {{kService, otherServiceProps(d.path, o)}});
        interfacesAdded(d.path + QLatin1String(o.charPath), {{kChar, otherCharacteristicProps(d.path, o, d.p->mtu())}});
    }
    interfacesAdded(d.path + kServiceSuffix, {{kService, serviceProps(d)}});
    interfacesAdded(d.path + kCharSuffix, {{kChar, characteristicProps(d)}});
    interfacesAdded(d.path + kDescSuffix, {{kDesc, descriptorProps(d)}});
    propertiesChanged(d.path, kDevice, {{QStringLiteral("ServicesResolved"), true}});
}

// Undoes connectDevice, for a Disconnect call and for a drop by the machine alike. Callers make
// sure that the device is connected.
void BluezDouble::disconnectDevice(Device& d, bool byMachine) {
    ++counters_.disconnects;
    (void)byMachine;
    // Cleared first, so the notify hook lets nothing more through while the objects are taken
    // down.
    d.notifying = false;
    if (d.resolved) {
        d.resolved = false;
        propertiesChanged(d.path, kDevice, {{QStringLiteral("ServicesResolved"), false}});
        // Objects go from the innermost outwards, so no descriptor or characteristic is left on
        // the bus without its parent.
        interfacesRemoved(d.path + kDescSuffix, {kDesc});
        interfacesRemoved(d.path + kCharSuffix, {kChar});
        interfacesRemoved(d.path + kServiceSuffix, {kService});
        for (const OtherService& o : kOtherServices) {
            interfacesRemoved(d.path + QLatin1String(o.charPath), {kChar});
            interfacesRemoved(d.path + QLatin1String(o.path), {kService});
        }
    }
    d.connected = false;
    propertiesChanged(d.path, kDevice, {{QStringLiteral("Connected"), false}});
    // Called last, with connected already false: should the machine use either hook from in here,
    // the hook does nothing, and the disconnection is not run twice.
    d.p->disconnected();
}

// The signal comes from the object whose property changed, with the interface as its first
// argument. The empty list at the end names invalidated properties; there are none, because the
// new values are sent along.
void BluezDouble::propertiesChanged(const QString& path, const QString& iface, const QVariantMap& changed) {
    QDBusMessage s = QDBusMessage::createSignal(path, kProps, QStringLiteral("PropertiesChanged"));
    s << iface << changed << QStringList{};
    bus_.send(s);
}

// Object manager signals come from the root, where BlueZ has its manager; the object concerned is
// named in the first argument.
void BluezDouble::interfacesAdded(const QString& path, const InterfaceMap& ifaces) {
    QDBusMessage s = QDBusMessage::createSignal(QStringLiteral("/"), kObjectManager, QStringLiteral("InterfacesAdded"));
    s << QVariant::fromValue(QDBusObjectPath(path)) << QVariant::fromValue(ifaces);
    bus_.send(s);
}

// Takes interface names alone, as the properties go with the object. The caller updates its own
// flags, so that later lookups agree with the signal.
void BluezDouble::interfacesRemoved(const QString& path, const QStringList& ifaces) {
    QDBusMessage s =
        QDBusMessage::createSignal(QStringLiteral("/"), kObjectManager, QStringLiteral("InterfacesRemoved"));
    s << QVariant::fromValue(QDBusObjectPath(path)) << ifaces;
    bus_.send(s);
}

}  // namespace orvex::bluez

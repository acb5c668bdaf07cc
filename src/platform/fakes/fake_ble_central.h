#pragma once
// A Bluetooth LE central for tests and benchmarks, with peripherals in the
// same process. Nothing happens on its own: advance(ms) moves its clock and
// delivers what is due, in order, to the listener and the peripherals.
// Named failure modes: a refused or shrunk MTU, latency, lost or duplicated
// writes and notifications, a dropped link, a refused initialisation, and a
// connection interval that lets only so many writes through.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/ble_central.h"
#include "platform/ble_link_side.h"

namespace orvex {

class FakeBleCentral;

// The machine's side as the fake central sees it.
class FakeBlePeripheral {
public:
    virtual ~FakeBlePeripheral() = default;
    virtual std::string address() const = 0;
    virtual std::string name() const = 0;
    virtual int rssi() const { return -50; }
    // The MTU it grants when asked for one.
    virtual int grantMtu(int asked) const { return asked; }
    // Manufacturer-specific data of its advertisement; empty: not advertising.
    virtual std::vector<std::uint8_t> advertisement() const = 0;
    // (service, characteristic) in the order they are reported.
    virtual std::vector<std::pair<std::string, std::string>> characteristics() const = 0;
    virtual void onConnected(FakeBleCentral& central, std::int64_t nowMs) = 0;
    virtual void onDisconnected(std::int64_t nowMs) = 0;
    virtual void onSubscribed(std::int64_t /*nowMs*/) {}
    virtual void onWrite(const std::uint8_t* data, std::size_t len, std::int64_t nowMs) = 0;
    // Its own timers.
    virtual void poll(std::int64_t /*nowMs*/) {}
};

struct FakeBleCounters {
    std::uint64_t writes = 0;           // writes the app asked for
    std::uint64_t writesDelivered = 0;  // copies that reached the peripheral
    std::uint64_t writesLost = 0;
    std::uint64_t writesDuplicated = 0;
    std::uint64_t writeBytes = 0;       // bytes that reached the peripheral
    std::uint64_t notifications = 0;    // notifications the peripheral sent
    std::uint64_t notificationsDelivered = 0;
    std::uint64_t notificationsLost = 0;
    std::uint64_t notificationsDuplicated = 0;
    std::uint64_t advertisements = 0;
    std::uint64_t connects = 0;
    std::uint64_t drops = 0;            // links dropped without being asked
    std::uint64_t mtuRequests = 0;
};

class FakeBleCentral final : public BleCentral, public BleLinkSide {
public:
    explicit FakeBleCentral(std::uint64_t seed = 7) : random_(seed) {}

    // --- BleCentral
    void setListener(BleCentralListener* l) override { listener_ = l; }
    void initialise() override;
    void setScanModeLowLatency() override { lowLatency = true; }
    void setConnectionPriorityHigh() override { highPriority = true; }
    void startScan() override;
    void stopScan() override { scanning_ = false; }
    void connect(const std::string& addr) override;
    void requestMtu(const std::string& addr, int mtu) override;
    void subscribe(const std::string& addr, const std::string& service, const std::string& characteristic) override;
    void unsubscribe(const std::string& addr, const std::string& service,
                     const std::string& characteristic) override;
    void write(const std::string& addr, const std::string& service, const std::string& characteristic,
               const std::uint8_t* data, std::size_t len, bool withResponse) override;
    void disconnect(const std::string& addr) override;

    // --- the test's side
    void addPeripheral(FakeBlePeripheral& p) { peripherals_.push_back(&p); }
    // A peripheral notifies the connected app (through the failure modes).
    void notify(FakeBlePeripheral& from, const std::vector<std::uint8_t>& bytes);
    // Moves the clock on, delivering what is due and polling the peripherals.
    void advance(int ms);
    std::int64_t now() const { return now_; }
    // Drops the link now, as a radio fade would; the app hears it.
    void dropLink() override;
    // BleLinkSide: the connected peripheral notifies.
    void notifyCentral(const std::vector<std::uint8_t>& bytes) override;
    // Drops the link when the peripheral has received this many writes in all.
    void dropAfterWrites(std::uint64_t writes) { dropAtWrites_ = writes; }

    // Failure modes and settings.
    bool failInit = false;
    std::string initError = "Bluetooth is off";
    std::optional<int> grantedMtu;  // the MTU reported whatever was asked; none: the one asked for
    int latencyMs = 5;              // each event's way across
    double writeLossPct = 0, writeDupPct = 0;
    double notifyLossPct = 0, notifyDupPct = 0;
    int advertiseEveryMs = 100;
    bool refuseConnect = false;     // connecting fails after connectTimeoutMs
    int connectTimeoutMs = 2000;
    // Connection interval in microseconds and writes per interval; 0: no limit.
    int connectionIntervalUs = 0;
    int writesPerInterval = 1;

    bool lowLatency = false, highPriority = false;
    bool scanning() const { return scanning_; }
    const std::string& connectedAddr() const { return connected_; }
    bool subscribed() const { return subscribed_; }
    const FakeBleCounters& counters() const { return counters_; }
    // Every write the app asked for, as asked, in order.
    std::vector<std::vector<std::uint8_t>> written;
    bool keepWritten = true;
    int lastMtuAsked = 0;

private:
    struct Event {
        std::int64_t dueUs;
        std::uint64_t seq;
        std::function<void()> run;
    };
    void at(std::int64_t dueUs, std::function<void()> run);
    bool draw(double pct);
    FakeBlePeripheral* find(const std::string& addr) const;
    void endLink(bool asked);

    BleCentralListener* listener_ = nullptr;
    std::vector<FakeBlePeripheral*> peripherals_;
    std::vector<Event> events_;
    std::uint64_t seq_ = 0;
    std::int64_t now_ = 0;    // ms
    std::int64_t nowUs_ = 0;  // µs
    std::int64_t nextAdvertUs_ = 0;
    std::int64_t nextWriteSlotUs_ = 0;
    int slotWrites_ = 0;
    bool initialised_ = false;
    bool scanning_ = false;
    std::string connected_;
    std::uint64_t linkGen_ = 0;  // events of an ended link are dropped
    bool subscribed_ = false;
    std::optional<std::uint64_t> dropAtWrites_;
    std::mt19937_64 random_;
    FakeBleCounters counters_;
};

}  // namespace orvex

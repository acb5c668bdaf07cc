#pragma once
// The Bluetooth LE central the link drives: initialise, scan for
// advertisements, connect with characteristic discovery, ask for an MTU,
// subscribe, write and disconnect. Every outcome comes back through the
// listener, always on the main thread and never from inside a call: a
// driver delivers the platform's callbacks between ticks.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace orvex {

class BleCentralListener {
public:
    virtual ~BleCentralListener() = default;
    // Exactly one of these two follows initialise().
    virtual void onInitialised() = 0;
    virtual void onInitError(const std::string& message) = 0;
    // One advertisement heard while scanning: the manufacturer-specific data
    // (advertising record type 255) and the signal strength in dBm.
    virtual void onAdvertisement(const std::string& addr, const std::string& name, int rssi,
                                 const std::vector<std::uint8_t>& manufacturerData) = 0;
    virtual void onConnected(const std::string& addr) = 0;
    // Once per characteristic found after a connection.
    virtual void onCharacteristic(const std::string& addr, const std::string& service,
                                  const std::string& characteristic) = 0;
    // The MTU in force after requestMtu.
    virtual void onMtu(const std::string& addr, int mtu) = 0;
    // One notification: one whole packet.
    virtual void onNotification(const std::string& addr, const std::string& characteristic,
                                const std::vector<std::uint8_t>& bytes) = 0;
    // Whenever a connection ends, asked for or not, and when one cannot be made.
    virtual void onDisconnected(const std::string& addr) = 0;
};

class BleCentral {
public:
    virtual ~BleCentral() = default;
    virtual void setListener(BleCentralListener* listener) = 0;

    // As central only.
    virtual void initialise() = 0;
    virtual void setScanModeLowLatency() = 0;
    virtual void setConnectionPriorityHigh() = 0;
    // No service filter; the list of peripherals already seen is cleared, so
    // every advertisement is reported.
    virtual void startScan() = 0;
    virtual void stopScan() = 0;
    virtual void connect(const std::string& addr) = 0;
    virtual void requestMtu(const std::string& addr, int mtu) = 0;
    virtual void subscribe(const std::string& addr, const std::string& service, const std::string& characteristic) = 0;
    virtual void unsubscribe(const std::string& addr, const std::string& service,
                             const std::string& characteristic) = 0;
    // One write of the whole buffer.
    virtual void write(const std::string& addr, const std::string& service, const std::string& characteristic,
                       const std::uint8_t* data, std::size_t len, bool withResponse) = 0;
    virtual void disconnect(const std::string& addr) = 0;
};

// A central for builds without a Bluetooth stack: initialisation fails with
// a message that says so, and nothing else ever happens.
class UnavailableBleCentral final : public BleCentral {
public:
    void setListener(BleCentralListener* l) override { listener_ = l; }
    void initialise() override { pending_ = true; }
    // Delivers the pending failure; drivers call it between ticks.
    void deliver() {
        if (pending_ && listener_) {
            pending_ = false;
            listener_->onInitError("Bluetooth LE is not available in this build");
        }
    }
    void setScanModeLowLatency() override {}
    void setConnectionPriorityHigh() override {}
    void startScan() override {}
    void stopScan() override {}
    void connect(const std::string&) override {}
    void requestMtu(const std::string&, int) override {}
    void subscribe(const std::string&, const std::string&, const std::string&) override {}
    void unsubscribe(const std::string&, const std::string&, const std::string&) override {}
    void write(const std::string&, const std::string&, const std::string&, const std::uint8_t*, std::size_t,
               bool) override {}
    void disconnect(const std::string&) override {}

private:
    BleCentralListener* listener_ = nullptr;
    bool pending_ = false;
};

}  // namespace orvex

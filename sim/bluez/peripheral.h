#pragma once
// What the BlueZ double needs of a simulated machine: its advertisement and
// one packet characteristic that is written to and notifies.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace orvex::bluez {

class Peripheral {
public:
    virtual ~Peripheral() = default;
    // Upper case, as BlueZ spells addresses ("AA:BB:CC:DD:EE:FF").
    virtual std::string address() const = 0;
    virtual std::string name() const = 0;
    virtual int rssi() const = 0;
    // Manufacturer-specific data as it goes on the air: company id (two
    // bytes, low first) followed by the data.
    virtual std::vector<std::uint8_t> advertisement() const = 0;
    // The ATT MTU the link settles on.
    virtual int mtu() const = 0;

    virtual void connected() = 0;
    virtual void disconnected() = 0;
    // The central turned notifications on.
    virtual void subscribed() {}
    virtual void written(const std::vector<std::uint8_t>& bytes) = 0;
    // Simulated time for the machine behind the peripheral.
    virtual void advance(int ms) = 0;

    // Set by the double: a notification to the central, and the machine
    // dropping the link on its own.
    std::function<void(const std::vector<std::uint8_t>&)> notifyHook;
    std::function<void()> dropHook;
};

}  // namespace orvex::bluez

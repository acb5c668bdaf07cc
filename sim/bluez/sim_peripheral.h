#pragma once
// A simulated engraver's Bluetooth LE side presented to the BlueZ double:
// its advertisement and packet characteristic, with the double as its end
// of the link. Time is what the caller hands to advance().
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ble_link_side.h"
#include "sim/ble_machine.h"
#include "sim/bluez/peripheral.h"

namespace orvex::bluez {

class SimPeripheral final : public Peripheral, private BleLinkSide {
public:
    // The MTU the double reports when the machine sets no limit of its own.
    static constexpr int stackMtu = 517;

    explicit SimPeripheral(sim::BleSimMachine& machine) : machine_(machine) {}

    std::string address() const override;
    std::string name() const override { return machine_.name(); }
    int rssi() const override { return machine_.rssi(); }
    std::vector<std::uint8_t> advertisement() const override { return machine_.advertisement(); }
    int mtu() const override { return machine_.grantMtu(stackMtu); }

    void connected() override { machine_.attach(*this, now_); }
    void disconnected() override { machine_.onDisconnected(now_); }
    void subscribed() override { machine_.onSubscribed(now_); }
    void written(const std::vector<std::uint8_t>& bytes) override {
        machine_.onWrite(bytes.data(), bytes.size(), now_);
    }
    void advance(int ms) override {
        now_ += ms;
        machine_.poll(now_);
    }

    sim::BleSimMachine& machine() { return machine_; }

private:
    // BleLinkSide, through the hooks the double set.
    void notifyCentral(const std::vector<std::uint8_t>& bytes) override {
        if (notifyHook) notifyHook(bytes);
    }
    void dropLink() override {
        if (dropHook) dropHook();
    }

    sim::BleSimMachine& machine_;
    std::int64_t now_ = 0;
};

}  // namespace orvex::bluez

#pragma once
// orvex-cli's road to Bluetooth LE: the Qt Bluetooth central the app uses,
// with the Qt event loop it needs turned inside the command line's own
// loop. Only a build with Qt Bluetooth has it.
#include <memory>

#include "platform/ble_central.h"

namespace orvex::cli {

class BleStack {
public:
    virtual ~BleStack() = default;
    virtual BleCentral& central() = 0;
    // Handles what Qt has waiting (D-Bus replies and signals, timers).
    virtual void pump() = 0;
};

// Whether this build reaches Bluetooth LE at all.
bool bleBuilt();
// The stack; null in a build without Qt Bluetooth.
std::unique_ptr<BleStack> makeBleStack();

}  // namespace orvex::cli

#pragma once
// The peripheral's end of a Bluetooth LE link, as a simulated machine holds
// it while connected: notify the central, or let the link fall as a radio
// fade would. The fake central and the BlueZ double each provide one.
#include <cstdint>
#include <vector>

namespace orvex {

class BleLinkSide {
public:
    virtual ~BleLinkSide() = default;
    // One notification of the packet characteristic to the connected central.
    virtual void notifyCentral(const std::vector<std::uint8_t>& bytes) = 0;
    // Ends the link unasked; the central hears it.
    virtual void dropLink() = 0;
};

}  // namespace orvex

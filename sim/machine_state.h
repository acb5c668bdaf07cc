#pragma once
// What the simulated machine is doing: its state, the job figures it reports,
// and the switches its machine commands flip.
#include <array>
#include <cstdint>

namespace orvex::sim {

enum class LaserPointer { Off, Weak, Medium, Strong };

struct MachineState {
    std::uint8_t zt = 0;       // 0..6, the machine states shared by both links
    std::uint8_t jobMode = 0;  // mode of the job concerned
    std::uint16_t progress = 0;  // hundredths of a percent, 15 bits on the wire
    bool isdownsp = false;       // the speed is a download speed
    std::uint32_t dktime = 0;    // engraving clock in tenths of a second
    std::uint16_t sytime = 0;    // remaining seconds
    std::uint16_t speed = 0;     // 12 bits on the wire
    std::uint8_t netstate = 0;

    bool fan = false;
    LaserPointer laser = LaserPointer::Off;
    std::uint8_t laserLevel = 0;  // the level byte of a weak or medium pointer
    int calibrations = 0;

    // Frame preview: its mode and box (min x, min y, max x, max y, middle x, middle y).
    std::uint8_t previewMode = 0;
    std::array<std::uint16_t, 6> previewBox{};

    // Back to how the machine wakes up; the network mode is a setting, kept.
    void powerOn() {
        const std::uint8_t net = netstate;
        *this = MachineState{};
        netstate = net;
    }
};

}  // namespace orvex::sim

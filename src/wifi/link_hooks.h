#pragma once
// Where the WiFi link hands over to parts that live elsewhere: job control,
// job transfer, firmware update, the settings panel, the work area and the
// Bluetooth LE link. Each owner sets its hooks when it is built; an unset
// hook gives the behaviour noted beside it.
#include <cstddef>
#include <cstdint>
#include <functional>

namespace orvex {

struct WifiHooks {
    // --- job control
    // Answer to the play request; the machine's state is already stored and shown. Unset: nothing.
    std::function<void(std::uint8_t state)> playAnswer;
    // New machine requests 9 (play online), 11 (play offline), 13 (send the
    // preview frame again), from the connected machine. Unset: nothing.
    std::function<void(std::uint8_t code)> machineAsksToPlay;
    // The preview mode the work area would send (previewvalue). Unset: 0.
    std::function<int()> previewMode;

    // --- job and firmware data
    // Machine requests 10 (points) and 12 (image chunk), repeats included:
    // fills the answer (code in answer[0], payload from byte 11) and returns
    // its length. Unset: the stop code, as for a job the application does not hold.
    std::function<std::uint16_t(std::uint8_t code, const std::uint8_t* data, std::size_t len, std::uint8_t* answer)>
        jobData;
    // New machine request 18 with the update's outcome. Unset: nothing.
    std::function<void(std::uint8_t outcome)> firmwareOutcome;

    // --- settings panel
    // Answer to getsetting: sub-command and the record image (at most 252 or 132 bytes). Unset: nothing.
    std::function<void(std::uint8_t sub, const std::uint8_t* image, std::size_t n)> settingsReceived;
    // Answer to fac (the factory readings), the whole datagram. Unset: nothing.
    std::function<void(const std::uint8_t* data, std::size_t len)> factoryAnswer;
    // A machine was connected to: reset the panel's menus. Unset: nothing.
    std::function<void()> resetSettingsMenus;

    // --- work area
    // Load the model's stored job parameters (readconfig). Unset: nothing.
    std::function<void(std::uint8_t model)> loadModelParams;
    // Scroll the work area to its top-left corner. Unset: nothing.
    std::function<void()> workAreaHome;
    // The clock label shows the work area's time estimate. Unset: false.
    std::function<bool()> showsTimeEstimate;

    // --- Bluetooth LE link
    // Stop the Bluetooth LE search and drop its list (WiFi takes over). Unset: nothing.
    std::function<void()> stopBleSearch;
    // The Bluetooth LE link is connected. Unset: false.
    std::function<bool()> bleConnected;
    // The access-code box was filled in while that link is active: the
    // entered code's encoded form, for its selected machine. Unset: the box closes.
    std::function<void(std::uint16_t encoded)> bleCheckAccessCode;
};

}  // namespace orvex

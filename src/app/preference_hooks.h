#pragma once
// Where the machine buttons and the application's preferences hand over to
// parts that live elsewhere: the Bluetooth LE link, the settings panel and
// the manual viewer. Each owner sets its hooks when the App is composed; an
// unset hook gives the behaviour noted beside it.
#include <cstddef>
#include <cstdint>
#include <functional>

namespace orvex {

struct PreferenceHooks {
    // --- Bluetooth LE link
    // A machine command's payload (the bytes after the command code) in that
    // link's frame; true when it went out. Unset: nothing is sent.
    std::function<bool(std::uint8_t code, const std::uint8_t* payload, std::size_t n)> bleMachineCommand;
    // Start the Bluetooth LE search with a cleared list. Unset: the status
    // line says that link is not available in this build.
    std::function<void()> startBleSearch;

    // --- settings panel
    // Try mode: open the settings panel without a machine (its menus reset
    // and its texts in the current language). Unset: the status line says
    // the panel is not available in this build.
    std::function<void()> openSettingsWithoutMachine;

    // --- manual viewer
    // Show the manual screen. Unset: the status line says the manual is not
    // available in this build.
    std::function<void()> openManual;
};

}  // namespace orvex

#pragma once
// Quitting and restarting go to the driver, which owns the event loop and
// the application context; the settings page of a desktop app is the
// folder its preference file lives in.
#include <QString>
#include <functional>

#include "platform/device.h"

namespace orvex {

class QtLifecycle final : public AppLifecycle {
public:
    QtLifecycle(std::function<void()> quit, std::function<void()> restart, QString settingsFolder)
        : quit_(std::move(quit)), restart_(std::move(restart)), settingsFolder_(std::move(settingsFolder)) {}

    void quit() override { quit_(); }
    void restart() override { restart_(); }
    void openAppSettings() override;

private:
    std::function<void()> quit_;
    std::function<void()> restart_;
    QString settingsFolder_;
};

}  // namespace orvex

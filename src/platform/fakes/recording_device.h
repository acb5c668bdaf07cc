/*
 * Replaces the device services with objects that only store what they are told. Nothing vibrates,
 * plays or quits, so a test can run the core and then compare the public fields with what it
 * expects.
 */
#pragma once
// Device services that remember what they were asked; the tests' platform.
#include <string>
#include <vector>

#include "platform/device.h"

namespace orvex {

class RecordingVibrator final : public Vibrator {
public:
    // Durations in milliseconds, in call order.
    std::vector<int> calls;
    void vibrate(int ms) override { calls.push_back(ms); }
};

class RecordingSound final : public SoundPlayer {
public:
    std::vector<std::string> played;
    void play(const std::string& s) override { played.push_back(s); }
};

class RecordingScreen final : public ScreenServices {
public:
    // Stays 0 until the core first sets a rate.
    int frameRate = 0;
    bool sleepAllowed = true;
    Orientation orientation = Orientation::Automatic;
    bool fullScreen = false;
    bool statusBarVisible = false;
    // Repeats are kept: setting 30 twice leaves two entries, which shows needless calls that
    // frameRate alone would hide.
    std::vector<int> frameRateHistory;
    void setTargetFrameRate(int fps) override { frameRate = fps; frameRateHistory.push_back(fps); }
    void setSleepAllowed(bool a) override { sleepAllowed = a; }
    void setOrientation(Orientation o) override { orientation = o; }
    void setFullScreen(bool on) override { fullScreen = on; }
    bool isFullScreen() const override { return fullScreen; }
    void setStatusBarVisible(bool v) override { statusBarVisible = v; }
};

// Each call only adds to a count and returns, so code after quit() or restart() still runs in a
// test.
class RecordingLifecycle final : public AppLifecycle {
public:
    int quits = 0;
    int restarts = 0;
    int settingsPages = 0;
    void quit() override { ++quits; }
    void restart() override { ++restarts; }
    void openAppSettings() override { ++settingsPages; }
};

}  // namespace orvex

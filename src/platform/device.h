#pragma once
// Device services the core asks for; the drivers supply real ones.
#include <string>

namespace orvex {

class Vibrator {
public:
    virtual ~Vibrator() = default;
    virtual void vibrate(int milliseconds) = 0;
};

class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    // Names the sound: "complete" (a job or update finished).
    virtual void play(const std::string& sound) = 0;
};

enum class Orientation { Automatic = 0, Portrait = 1, PortraitUpsideDown = 2, LandscapeRight = 3, LandscapeLeft = 4 };

class ScreenServices {
public:
    virtual ~ScreenServices() = default;
    virtual void setTargetFrameRate(int fps) = 0;
    // False keeps the screen awake; true lets the system setting apply.
    virtual void setSleepAllowed(bool allowed) = 0;
    virtual void setOrientation(Orientation o) = 0;
    virtual void setFullScreen(bool on) = 0;
    // Whether the application fills the screen now.
    virtual bool isFullScreen() const { return false; }
    virtual void setStatusBarVisible(bool visible) = 0;
};

// Leaving, restarting and the system's settings page of this application.
class AppLifecycle {
public:
    virtual ~AppLifecycle() = default;
    virtual void quit() = 0;
    // Start again from the first screen (after a language choice or a reset).
    virtual void restart() = 0;
    virtual void openAppSettings() = 0;
};

}  // namespace orvex

#pragma once
// Device services a desktop does not have.
#include <string>

#include "platform/device.h"

namespace orvex {

// Desktops do not vibrate.
class DesktopVibrator final : public Vibrator {
public:
    void vibrate(int) override {}
};

// Without a multimedia module there is no sound output to use; the
// completion is already told on the status line. Plays are counted so a
// caller can see they were asked for.
class SilentSoundPlayer final : public SoundPlayer {
public:
    void play(const std::string& sound) override {
        ++plays_;
        last_ = sound;
    }
    int plays() const { return plays_; }
    const std::string& last() const { return last_; }

private:
    int plays_ = 0;
    std::string last_;
};

}  // namespace orvex

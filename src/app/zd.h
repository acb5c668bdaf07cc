#pragma once
#include "platform/device.h"

namespace orvex {

// Button presses vibrate for the preference time when vibration is on.
class zd {
public:
    explicit zd(Vibrator* v) : vibrator_(v) {}
    void Vibrate(int milliseconds) {
        if (vibrator_ && milliseconds > 0) vibrator_->vibrate(milliseconds);
    }

private:
    Vibrator* vibrator_;
};

}  // namespace orvex

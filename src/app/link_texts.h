#pragma once
// Texts of the WiFi link shown from more than one place.
#include "app/text.h"

namespace orvex {

inline const Text kOtaNoAnswer{"初始化升级未响应,无法升级", "Initialization upgrade not responding,unable to upgrade"};

}  // namespace orvex

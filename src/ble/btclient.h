#pragma once
// One machine found over Bluetooth LE, keyed by its address. It carries the
// same status fields as a WiFi machine, so both links share the routines
// that show them.
#include <string>

#include "wifi/client.h"

namespace orvex {

struct btclient : client {
    std::string addr;  // as the central reports it
};

}  // namespace orvex

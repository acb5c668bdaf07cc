#pragma once
// One machine as a line of text: id, name, model, firmware, state, battery,
// signal and endpoint, separated by tabs.
#include <string>

#include "cli/json_text.h"
#include "wifi/client.h"

namespace orvex::cli {

std::string stateName(int zt);
// Tabs, line breaks and other control characters in a machine's name become spaces.
std::string oneLine(const std::string& s);
std::string machineLine(const client& c);
// The same with another endpoint (a Bluetooth LE address).
std::string machineLine(const client& c, const std::string& endpoint);
std::string machineHeader();
// The same fields as one JSON object (texts made UTF-8).
Json machineJson(const client& c, const std::string& endpoint);

}  // namespace orvex::cli

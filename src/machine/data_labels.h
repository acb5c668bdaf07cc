#pragma once
// The texts of the data page, in Chinese or English, from the two records.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "machine/data_record.h"

namespace orvex {

struct DataPageInput {
    FactoryRecord factory;
    DataRecord data;
    int model = 0;                // byte 3 of the last settings image
    bool connected = false;       // a machine is connected
    std::uint16_t firmware = 0;   // its firmware version
    std::string ip;               // its IPv4 address on WiFi; empty otherwise
};

// (label name, text) in the order the page fills them.
std::vector<std::pair<std::string, std::string>> dataPageTexts(const DataPageInput& in, int language);

// The voltage check's reading as shown.
std::string voltageCheckText(std::uint32_t adjiao);

}  // namespace orvex

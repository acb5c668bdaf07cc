#pragma once
// The machine's 48-byte factory record and 76-byte data record of usage
// counters, in the 132-byte image a getsetting 1 answer carries.
#include <array>
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <optional>

#include "machine/settings_record.h"

namespace orvex {

inline constexpr std::size_t dataimagelen = 132;

struct FactoryRecord {
    std::uint32_t rid = 0x1000000;  // serial number
    std::uint32_t mac = 0;          // network number
    std::uint16_t scday = 0;        // bits 9..15 year - 2000, 5..8 month, 0..4 day
    std::uint16_t color = 0;        // bits 0..4 of the low byte: the colour index
    std::uint16_t power = 0;        // bits 0..13 full-power value, 14..15 power class
    std::uint16_t xcenterstp = 30000, ycenterstp = 30000;
    std::uint16_t xl500stp = 930, xr500stp = 930;
    std::int8_t leftp = 0, rightp = 0, upp = 0, downp = 0;
    std::uint16_t advconver = 737;  // voltage calibration
    std::uint16_t re510 = 0;        // temperature calibration
    std::uint8_t da85 = 0;
    std::uint8_t pcb_version = 0;
    std::array<std::uint8_t, 16> unread{};  // bytes 32..47, kept for the round trip

    std::uint8_t qcolor() const { return std::uint8_t(color & 0x1F); }
    std::uint16_t power100() const { return std::uint16_t(power & 0x3FFF); }
    // 0, 1, 2; a stored 3 counts as 2.
    std::uint8_t powermode() const { return std::uint8_t(std::min(2, power >> 14)); }
    int year() const { return scday >> 9; }
    int month() const { return (scday >> 5) & 0x0F; }
    int day() const { return scday & 0x1F; }

    bool operator==(const FactoryRecord&) const = default;
};

// Times in tenths of a second.
struct DataRecord {
    std::uint32_t dbootcount = 0;
    std::uint32_t dbatstartuptime = 0;
    std::uint32_t dpowerstartuptime = 0;
    std::uint32_t dbatdktime = 0;
    std::uint32_t dpowerdktime = 0;
    std::uint32_t dlaserontime = 0;
    std::uint32_t dbatcdtime = 0;
    std::uint32_t dmotorxstp = 0;  // 20000 a metre
    std::uint32_t dmotorystp = 0;  // 10000 a metre
    // 24-bit counters.
    std::uint32_t dzxdkcount = 0;
    std::uint32_t dlxdkcount = 0;
    std::uint32_t dpreviewcount = 0;
    std::uint32_t dsavecount = 0;
    std::uint32_t delxcount = 0;
    std::uint32_t desdcount = 0;
    std::uint32_t dbtncount = 0;
    std::uint32_t dbatbootcount = 0;
    std::uint32_t dlaseroncount = 0;  // 32-bit
    std::uint32_t dedatacount = 0;    // 24-bit
    std::array<std::uint8_t, 9> unread{};  // bytes 67..75

    bool operator==(const DataRecord&) const = default;
};

using FactoryBytes = std::array<std::uint8_t, 48>;
using DataBytes = std::array<std::uint8_t, 76>;

FactoryRecord factoryFromBytes(const std::uint8_t* record48);
FactoryBytes factoryToBytes(const FactoryRecord& r);
// 24-bit counters keep their low 24 bits.
DataRecord dataFromBytes(const std::uint8_t* record76);
DataBytes dataToBytes(const DataRecord& r);

struct DataImage {
    std::uint32_t iddata = 0;
    std::uint32_t crcdata = 0;
    FactoryRecord factory;
    DataRecord data;
};

// A short image or one whose checksum over bytes 8..131 does not match is
// refused with the reason.
std::optional<DataImage> readDataImage(const std::uint8_t* image, std::size_t n, ImageRefusal* refusal = nullptr);
std::array<std::uint8_t, dataimagelen> writeDataImage(std::uint32_t id, const FactoryRecord& f, const DataRecord& d);

}  // namespace orvex

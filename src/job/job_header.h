#pragma once
// The job headers sent before a transfer: the online header (code 9) and the
// offline header (code 11) in its short form (SD-card operations) and its
// block-table form. All fields are little-endian.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "job/job_image.h"
#include "job/machine_values.h"

namespace orvex {

// Points per online packet on each link.
inline constexpr int wifipacketpoints = 200;
inline constexpr int blepacketpoints = 34;
// The packet index travels in 16 bits.
inline constexpr std::int64_t maxpacketcount = 65535;

inline constexpr std::size_t onlineheaderlen = 17;
inline constexpr std::size_t offlineshortlen = 2;
// Block-table form: 33 fixed bytes, then 8 per block.
inline constexpr std::size_t offlinefixedlen = 33;
inline constexpr std::size_t offlinecrcfrom = 5;  // the CRC covers the rest of the header
// A single block this short is engraved from the machine's memory.
inline constexpr int rammaxlength = 24576;

constexpr std::size_t offlineheaderlen(int blockcount) { return offlinefixedlen + 8 * std::size_t(blockcount); }

// Packets of an online job: the entries divided by the packet size, rounded up.
constexpr std::int64_t packetcountfor(std::size_t entries, int perpacket) {
    return (std::int64_t(entries) + perpacket - 1) / perpacket;
}

// The mode an automatic offline start takes: memory (0) for one short block,
// else the cache (1).
std::uint8_t autolxmode(const JobImage& image);

// Where the machine puts the job: the items' box and the point it centres on.
struct JobPlacement {
    int minx = 0, miny = 0, maxx = 0, maxy = 0;
    int middlex = 0, middley = 0;
};

std::array<std::uint8_t, onlineheaderlen> onlineheader(std::size_t entries, int packetcount, int middlex, int middley,
                                                       const MachineValues& v);

std::array<std::uint8_t, offlineshortlen> offlineshortheader(std::uint8_t mode, int previewvalue);

// The block-table form for modes 0..2 from a built image; the CRC is written last.
std::vector<std::uint8_t> offlineheader(std::uint8_t mode, std::size_t entries, const JobImage& image,
                                        const JobPlacement& place, const MachineValues& v);

}  // namespace orvex

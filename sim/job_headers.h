#pragma once
// The job headers as the machine reads them: the online header, and the
// offline header's block-table form with every check a machine makes before
// it accepts a download.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "sim/job_params.h"

namespace orvex::sim {

constexpr std::size_t pointsPerPacket = 200;
constexpr std::size_t chunkBytes = 1024;
// What the machine's buffers hold.
constexpr std::size_t maxBlockPoints = 13107;
constexpr std::size_t maxBlockStored = 24576;
constexpr std::size_t maxBlocks = 128;
constexpr std::size_t maxImageBytes = 1769472;
// Memory takes one short block; anything longer goes through the cache.
constexpr std::size_t memoryBytes = 24576;

struct OnlineHeader {
    std::uint32_t count = 0;  // entries, markers included
    std::uint16_t packetcount = 0;
    std::uint16_t middlex = 0, middley = 0;
    JobParams params;
};

// Null reason when the 17 payload bytes describe a job the machine can pull.
struct OnlineRead {
    OnlineHeader header;
    const char* fault = nullptr;
};
// `packetPoints`: the points per packet of the link the header came over.
OnlineRead readOnlineHeader(std::span<const std::uint8_t> payload, std::size_t packetPoints = pointsPerPacket);

struct BlockEntry {
    std::uint16_t smallsize = 0;  // coded length; 0 = stored plain
    std::uint16_t bigpsize = 0;   // points
    std::uint32_t crc = 0;
    std::size_t offset = 0;       // in the image
    std::size_t stored() const { return smallsize ? smallsize : 5 * std::size_t(bigpsize); }
};

struct OfflineHeader {
    std::uint8_t mode = 0;
    std::uint32_t crc = 0;
    std::uint32_t count = 0;
    std::uint32_t imageLength = 0;
    std::uint16_t minx = 0, miny = 0, maxx = 0, maxy = 0, middlex = 0, middley = 0;
    JobParams params;
    std::vector<BlockEntry> blocks;
    // The payload from its checksum on: two headers that agree here name the same file.
    std::vector<std::uint8_t> identity;
};

struct OfflineRead {
    OfflineHeader header;
    const char* fault = nullptr;
    bool crcFault = false;
};
// The block-table form (modes 0, 1, 2) from its payload (datagram byte 11 on).
OfflineRead readOfflineHeader(std::span<const std::uint8_t> payload);

}  // namespace orvex::sim

/*
 * Parses the two job headers and reports the first fault found as text, with a null fault meaning
 * the header is accepted. The length is tested before the fields behind it are read. The offline
 * reader then checks the checksum, builds the block table while adding up offsets and points, and
 * compares those sums with the totals the header claims. Fields may already be filled in when a
 * fault is returned, so callers must look at the fault first.
 */
#include "sim/job_headers.h"

#include "protocol/bytes.h"
#include "protocol/crc.h"

namespace orvex::sim {

OnlineRead readOnlineHeader(std::span<const std::uint8_t> p, std::size_t packetPoints) {
    OnlineRead r;
    if (p.size() < 17) {
        r.fault = "online header shorter than 17 bytes";
        return r;
    }
    OnlineHeader& h = r.header;
    h.count = rd24(p.data());
    h.packetcount = rd16(p.data() + 3);
    h.middlex = rd16(p.data() + 5);
    h.middley = rd16(p.data() + 7);
    h.params = readHeaderParams(p.data() + 9);
    // The packet count must be the point count rounded up: 401 points at 200 per packet need 3.
    if (h.count == 0)
        r.fault = "online header with no points";
    else if (h.packetcount != (h.count + packetPoints - 1) / packetPoints)
        r.fault = "online packet count does not match the point count";
    return r;
}

OfflineRead readOfflineHeader(std::span<const std::uint8_t> p) {
    OfflineRead r;
    OfflineHeader& h = r.header;
    if (p.size() < 33) {
        r.fault = "offline header shorter than 33 bytes";
        return r;
    }
    h.mode = p[0];
    const std::size_t b = p[5];
    if (h.mode > 2) {
        r.fault = "offline header for a mode without a block table";
        return r;
    }
    if (b == 0 || b > maxBlocks) {
        r.fault = "offline header without blocks";
        return r;
    }
    // Each block adds 8 bytes, two sizes of 2 and a checksum of 4, so 2 blocks make 49.
    if (p.size() != 33 + 8 * b) {
        r.fault = "offline header length does not match its block count";
        return r;
    }
    h.crc = rd32(p.data() + 1);
    if (crc::getcrc(p.data(), 5, p.size() - 5) != h.crc) {
        r.fault = "offline header checksum is wrong";
        r.crcFault = true;
        return r;
    }
    h.count = rd24(p.data() + 6);
    h.imageLength = rd24(p.data() + 9);
    h.minx = rd16(p.data() + 12);
    h.miny = rd16(p.data() + 14);
    h.maxx = rd16(p.data() + 16);
    h.maxy = rd16(p.data() + 18);
    h.middlex = rd16(p.data() + 20);
    h.middley = rd16(p.data() + 22);
    h.params = readHeaderParams(p.data() + 24);
    // The mode byte is left out, so the same file offered under another mode keeps its identity.
    h.identity.assign(p.begin() + 1, p.end());

    std::size_t offset = 0, points = 0;
    // The table is three columns, not records: with b = 2, block 1 is read from bytes 35, 39 and
    // 45.
    for (std::size_t i = 0; i < b; ++i) {
        BlockEntry e;
        e.smallsize = rd16(p.data() + 33 + 2 * i);
        e.bigpsize = rd16(p.data() + 33 + 2 * b + 2 * i);
        e.crc = rd32(p.data() + 33 + 4 * b + 4 * i);
        e.offset = offset;
        // The point limit keeps a decoded block within 5 * 13107 = 65535 bytes.
        if (e.bigpsize == 0 || e.bigpsize > maxBlockPoints || e.smallsize > maxBlockStored) {
            r.fault = "offline block table names a block the machine cannot hold";
            return r;
        }
        // Blocks start on 4-byte boundaries, so one of 1001 stored bytes moves the next on by
        // 1004.
        offset += (e.stored() + 3) & ~std::size_t(3);
        points += e.bigpsize;
        h.blocks.push_back(e);
    }
    if (offset != h.imageLength)
        r.fault = "offline image length does not match its blocks";
    else if (points != h.count)
        r.fault = "offline point count does not match its blocks";
    else if (h.imageLength > maxImageBytes)
        r.fault = "offline image larger than the machine's store";
    else if (h.mode == 0 && h.imageLength > memoryBytes)
        r.fault = "offline image too large for the machine's memory";
    return r;
}

}  // namespace orvex::sim

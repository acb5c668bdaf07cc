/*
 * Serialises job settings into the fixed byte layouts that announce a transfer. Both long headers
 * share writevalues for the machine settings, and the offline one also copies the block table of
 * an image that must already be built. Fields are narrowed by casts without range checks, so
 * callers must pass values that fit.
 */
#include "job/job_header.h"

#include "protocol/bytes.h"
#include "protocol/crc.h"

namespace orvex {

std::uint8_t autolxmode(const JobImage& image) {
    // Both conditions must hold: two short blocks still give mode 1, however small their total.
    return image.blockcount == 1 && image.allsmalllength4k <= rammaxlength ? 0 : 1;
}

namespace {

// The six machine values in the order both headers carry them.
void writevalues(std::uint8_t* p, const MachineValues& v) {
    // The two times take 16 bits each and the other four values one byte each, eight bytes in all.
    wr16(p, std::uint32_t(v.pointtime));
    wr16(p + 2, std::uint32_t(v.cuttime));
    p[4] = std::uint8_t(v.dkA);
    p[5] = std::uint8_t(v.dkpwm);
    p[6] = std::uint8_t(v.cutA);
    p[7] = std::uint8_t(v.cutpwm);
}

}  // namespace

std::array<std::uint8_t, onlineheaderlen> onlineheader(std::size_t entries, int packetcount, int middlex, int middley,
                                                       const MachineValues& v) {
    std::array<std::uint8_t, onlineheaderlen> h{};
    wr24(h.data(), std::uint32_t(entries));
    wr16(h.data() + 3, std::uint32_t(packetcount));
    wr16(h.data() + 5, std::uint32_t(middlex));
    wr16(h.data() + 7, std::uint32_t(middley));
    writevalues(h.data() + 9, v);
    return h;
}

std::array<std::uint8_t, offlineshortlen> offlineshortheader(std::uint8_t mode, int previewvalue) {
    return {mode, std::uint8_t(previewvalue)};
}

std::vector<std::uint8_t> offlineheader(std::uint8_t mode, std::size_t entries, const JobImage& image,
                                        const JobPlacement& place, const MachineValues& v) {
    const int b = image.blockcount;
    // Three blocks give 33 + 24 = 57 bytes, zeroed so that unwritten fields go out as 0.
    std::vector<std::uint8_t> h(offlineheaderlen(b), 0);
    std::uint8_t* p = h.data();
    p[0] = mode;
    p[5] = std::uint8_t(b);
    wr24(p + 6, std::uint32_t(entries));
    wr24(p + 9, std::uint32_t(image.allsmalllength4k));
    wr16(p + 12, std::uint32_t(place.minx));
    wr16(p + 14, std::uint32_t(place.miny));
    wr16(p + 16, std::uint32_t(place.maxx));
    wr16(p + 18, std::uint32_t(place.maxy));
    wr16(p + 20, std::uint32_t(place.middlex));
    wr16(p + 22, std::uint32_t(place.middley));
    writevalues(p + 24, v);
    // p[32] stays 0.
    for (int i = 0; i < b; ++i) {
        // The table is three arrays in a row, not one record per block. With three blocks the
        // coded sizes start at byte 33, the point counts at 39 and the checksums at 45. A coded
        // size of 0 tells that the block is stored plain.
        const std::size_t k = std::size_t(i);
        wr16(p + offlinefixedlen + 2 * k, std::uint32_t(image.smallsize[k]));
        wr16(p + offlinefixedlen + 2 * std::size_t(b) + 2 * k, std::uint32_t(image.bigpsize[k]));
        wr32(p + offlinefixedlen + 4 * std::size_t(b) + 4 * k, image.smallcrc[k]);
    }
    // Has to come last, since it sums everything from byte 5 to the end of the table. The mode in
    // byte 0 and the checksum's own bytes 1 to 4 stay outside it.
    wr32(p + 1, crc::getcrc(p, offlinecrcfrom, h.size() - offlinecrcfrom));
    return h;
}

}  // namespace orvex

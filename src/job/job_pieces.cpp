/*
 * Answers requests for one piece of a job, either a packet of points or a chunk of the image. Both
 * functions echo the request's number or offset, write straight to the caller's buffer, which must
 * have room for a full piece, and return the bytes written.
 */
#include "job/job_pieces.h"

#include <algorithm>
#include <cstring>

#include "protocol/bytes.h"

namespace orvex {

std::size_t writePointPacket(const PointList& l, std::size_t perPacket, const std::uint8_t* asked, std::uint8_t* at) {
    const std::size_t packets = (l.size() + perPacket - 1) / perPacket;
    // Needs a non-empty list. With 450 points at 200 per packet, a request for packet 7 gets
    // packet 2: 50 points from entry 400, 253 bytes.
    const std::size_t p = std::min<std::size_t>(rd16(asked), packets - 1);
    const std::size_t first = p * perPacket;
    const std::size_t n = std::min(perPacket, l.size() - first);
    at[0] = asked[0];  // the number as asked, even when clamped
    at[1] = asked[1];
    at[2] = std::uint8_t(n);
    std::uint8_t* xs = at + 3;
    std::uint8_t* ys = xs + 2 * n;
    std::uint8_t* ts = ys + 2 * n;
    for (std::size_t i = 0; i < n; ++i) {
        wr16(xs + 2 * i, std::uint32_t(l.listx[first + i]));
        wr16(ys + 2 * i, std::uint32_t(l.listy[first + i]));
        ts[i] = l.lists[first + i];
    }
    return 3 + 5 * n;
}

std::size_t writeImageChunk(JobImage& im, int chunkBytes, const std::uint8_t* asked, std::uint8_t* at) {
    const int total = im.allsmalllength4k;
    const int offset = int(rd24(asked));
    // Recorded before the bounds test, so a request past the end also moves it.
    im.smalldownindex = offset;
    const int c = std::min(chunkBytes, total - offset);
    if (c <= 0 || std::size_t(total) > im.allsmallbuf.size()) return 0;
    std::memcpy(at, asked, 3);
    wr16(at + 3, std::uint32_t(c));
    std::memcpy(at + 5, im.allsmallbuf.data() + offset, std::size_t(c));
    return 5 + std::size_t(c);
}

}  // namespace orvex

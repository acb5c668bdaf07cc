/*
 * Cuts a long offline header into pieces and chooses what to send after each answer.
 * makeblelongheader fills one record, which must be kept until the head has gone out, because
 * blenextpayload cuts every later payload from it.
 */
#include "job/ble_long_header.h"

#include <algorithm>

#include "job/job_header.h"

namespace orvex {

std::span<const std::uint8_t> BleLongHeader::piece(int k) const {
    if (k < 1 || k > blelxcount) return {};
    // Piece 1 starts at byte 177 and piece 2 at 353. With 19 blocks the payload is 185 bytes, so
    // piece 1 holds only the last 8.
    const std::size_t from = bleheadlen + blepiecelen * std::size_t(k - 1);
    if (from >= length) return {};
    return {blelxbuf.data() + from, std::min(blepiecelen, length - from)};
}

BleLongHeader makeblelongheader(std::span<const std::uint8_t> payload, int blockcount) {
    BleLongHeader h;
    // Checked before the copy: 128 blocks make 1057 bytes, which fits the 1460-byte buffer.
    if (!needsblepieces(blockcount) || blockcount > maxblockcount || payload.size() != offlineheaderlen(blockcount))
        return h;
    std::copy(payload.begin(), payload.end(), h.blelxbuf.begin());
    h.length = payload.size();
    const int extra = blockcount - bleoneframeblocks;
    // Rounds up: 41 blocks leave 23, giving two pieces with one block in the last.
    h.blelxcount = std::uint8_t((extra + blepieceblocks - 1) / blepieceblocks);
    h.blelxyucount = extra % blepieceblocks;
    return h;
}

std::vector<std::uint8_t> blepiecepayload(const BleLongHeader& h, int k) {
    const auto bytes = h.piece(k);
    if (bytes.empty()) return {};
    std::vector<std::uint8_t> out;
    out.reserve(1 + bytes.size());
    out.push_back(std::uint8_t(blefirstmarker + k - 1));
    out.insert(out.end(), bytes.begin(), bytes.end());
    return out;
}

std::vector<std::uint8_t> blenextpayload(const BleLongHeader& h, std::uint8_t marker) {
    if (h.blelxcount == 0 || marker < blefirstmarker || marker > blelastmarker) return {};
    const int acked = marker - blefirstmarker + 1;  // the piece this answer acknowledges
    if (acked > h.blelxcount) return {};
    if (acked == h.blelxcount) return {h.head().begin(), h.head().end()};
    return blepiecepayload(h, acked + 1);
}

}  // namespace orvex

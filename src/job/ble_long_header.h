#pragma once
// An offline header too long for one Bluetooth LE frame (more than 18
// blocks): the head (the first 177 payload bytes, mode first) goes last, and
// the block-table rest goes first in pieces of 176 bytes, each behind a piece
// marker 100, 101, ... The machine acknowledges piece k with marker 99 + k;
// the answer to the last piece brings the head.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace orvex {

inline constexpr int bleoneframeblocks = 18;      // 33 + 8 * 18 = 177 payload bytes fit one frame
inline constexpr std::size_t bleheadlen = 177;
inline constexpr std::size_t blepiecelen = 176;   // 22 blocks' worth of table
inline constexpr int blepieceblocks = 22;
inline constexpr std::uint8_t blefirstmarker = 100;
inline constexpr std::uint8_t blelastmarker = 104;  // 128 blocks need five pieces

constexpr bool needsblepieces(int blockcount) { return blockcount > bleoneframeblocks; }

struct BleLongHeader {
    std::array<std::uint8_t, 1460> blelxbuf{};  // the whole header payload
    std::uint8_t blelxcount = 0;                // pieces after the head
    int blelxyucount = 0;                       // blocks in the last piece; 0 when it is full
    std::size_t length = 0;                     // payload bytes in blelxbuf

    // Payload bytes of piece k (1 .. blelxcount), without its marker.
    std::span<const std::uint8_t> piece(int k) const;
    std::span<const std::uint8_t> head() const { return {blelxbuf.data(), bleheadlen}; }
};

// Splits a block-table header of blockcount blocks (33 + 8 * blockcount
// bytes, more than 18 blocks). A header that fits one frame, one of more than
// 128 blocks or a payload of another length gives an empty record
// (blelxcount 0).
BleLongHeader makeblelongheader(std::span<const std::uint8_t> payload, int blockcount);

// The frame payload of piece k: its marker, then its bytes; the first piece
// goes out with the header's start.
std::vector<std::uint8_t> blepiecepayload(const BleLongHeader& h, int k);
// What goes out after the machine's answer carrying marker: the next piece,
// the head after the last piece, or nothing for a marker that names no piece.
std::vector<std::uint8_t> blenextpayload(const BleLongHeader& h, std::uint8_t marker);

}  // namespace orvex

#pragma once
// A reader of offline job images written from the wire format alone, for
// machines of another make in the tests: its own CRC, its own decoder of the
// block coder's stream, and the header's block table.
#include <cstdint>
#include <optional>
#include <vector>

namespace orvex::testing::foreign {

using Bytes = std::vector<std::uint8_t>;

inline std::uint32_t mpeg2crc(const std::uint8_t* p, std::size_t n) {
    std::uint32_t r = 0xFFFFFFFF;
    for (std::size_t i = 0; i < n; ++i) {
        r ^= std::uint32_t(p[i]) << 24;
        for (int b = 0; b < 8; ++b) r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
    }
    return r;
}

inline std::uint32_t le(const std::uint8_t* p, int n) {
    std::uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = v << 8 | p[i];
    return v;
}

// The block coder's stream: groups of a control word (bit 31 set, one bit per
// item from bit 0, 1 = match) and up to 31 items. Nothing when the stream is
// damaged or ends early.
inline std::optional<Bytes> unpack(const Bytes& in, std::size_t plain) {
    Bytes out;
    out.reserve(plain);
    std::size_t i = 0;
    std::uint32_t cw = 1;
    auto have = [&](std::size_t n) { return i + n <= in.size(); };
    while (out.size() < plain) {
        if (cw == 1) {
            if (!have(4)) return std::nullopt;
            cw = le(&in[i], 4);
            i += 4;
            if (!(cw & 0x80000000u)) return std::nullopt;
        }
        const bool match = cw & 1;
        cw >>= 1;
        if (!match) {
            if (!have(1)) return std::nullopt;
            out.push_back(in[i++]);
            continue;
        }
        if (!have(1)) return std::nullopt;
        std::size_t len = 0, back = 0;
        switch (in[i] & 3) {
            case 0:
                len = 3;
                back = in[i] >> 2;
                i += 1;
                break;
            case 1:
                if (!have(2)) return std::nullopt;
                len = 3;
                back = le(&in[i], 2) >> 2;
                i += 2;
                break;
            case 2: {
                if (!have(2)) return std::nullopt;
                const std::uint32_t v = le(&in[i], 2);
                len = ((v >> 2) & 15) + 3;
                back = v >> 6;
                i += 2;
                break;
            }
            default:
                if ((in[i] & 0x7F) != 3) {
                    if (!have(3)) return std::nullopt;
                    const std::uint32_t v = le(&in[i], 3);
                    len = ((v >> 2) & 31) + 2;
                    back = v >> 7;
                    i += 3;
                } else {
                    if (!have(4)) return std::nullopt;
                    const std::uint32_t v = le(&in[i], 4);
                    len = ((v >> 7) & 255) + 3;
                    back = v >> 15;
                    i += 4;
                }
        }
        if (back == 0 || back > out.size() || out.size() + len > plain) return std::nullopt;
        for (std::size_t k = 0; k < len; ++k) out.push_back(out[out.size() - back]);
    }
    return out;
}

struct Block {
    int stored;  // coded length, 0 when plain
    int points;
    std::uint32_t crc;
};


// The image's blocks decoded back into points (x, y, type), or nothing when a
// CRC is wrong or a block does not decode.
struct Decoded {
    std::vector<std::uint32_t> x, y;
    std::vector<std::uint8_t> s;
    int crcFailures = 0;
    bool ok = true;
};

inline Decoded decodeImage(const Bytes& image, const std::vector<Block>& blocks) {
    Decoded out;
    std::size_t at = 0;
    for (const Block& b : blocks) {
        const std::size_t stored = b.stored ? std::size_t(b.stored) : 5 * std::size_t(b.points);
        if (at + stored > image.size()) {
            out.ok = false;
            return out;
        }
        if (mpeg2crc(&image[at], stored) != b.crc) ++out.crcFailures;
        const Bytes coded(image.begin() + std::ptrdiff_t(at), image.begin() + std::ptrdiff_t(at + stored));
        const std::optional<Bytes> plain = b.stored ? unpack(coded, 5 * std::size_t(b.points)) : coded;
        if (!plain) {
            out.ok = false;
            return out;
        }
        const std::size_t d = std::size_t(b.points);
        for (std::size_t k = 0; k < d; ++k) {
            out.x.push_back(le(&(*plain)[2 * k], 2));
            out.y.push_back(le(&(*plain)[2 * d + 2 * k], 2));
            out.s.push_back((*plain)[4 * d + k]);
        }
        at += (stored + 3) & ~std::size_t(3);
    }
    out.ok = out.ok && at == image.size() && out.crcFailures == 0;
    return out;
}

// The block table of an offline header payload (block-table form), after
// checking the header's own CRC; empty when either is wrong.
inline std::vector<Block> readBlockTable(const Bytes& payload, std::uint32_t& points, std::uint32_t& length) {
    std::vector<Block> blocks;
    if (payload.size() < 33) return blocks;
    const std::size_t b = payload[5];
    if (payload.size() != 33 + 8 * b || le(&payload[1], 4) != mpeg2crc(&payload[5], 28 + 8 * b)) return blocks;
    points = le(&payload[6], 3);
    length = le(&payload[9], 3);
    for (std::size_t i = 0; i < b; ++i)
        blocks.push_back({int(le(&payload[33 + 2 * i], 2)), int(le(&payload[33 + 2 * b + 2 * i], 2)),
                          le(&payload[33 + 4 * b + 4 * i], 4)});
    return blocks;
}

}  // namespace orvex::testing::foreign

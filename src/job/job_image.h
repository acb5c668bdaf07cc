#pragma once
// The offline job image: the point list cut into blocks, each coded with
// yasuo when that makes it shorter, checksummed, and laid end to end on 4-byte
// boundaries; with the per-block table sent in the offline header. The same
// buffer carries a firmware image during an update (cotabuf).
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "job/point_list.h"
#include "job/status_text.h"
#include "job/yasuo.h"

namespace orvex {

inline constexpr int defaulpoint = 13107;         // points per block: 65535 plain bytes
inline constexpr int maxblockcount = 128;
inline constexpr int maxsmalllength = 24576;      // largest coded block after padding
inline constexpr int maxalllength = 1769472;      // largest image, 1728 KiB

inline constexpr StatusText filetoolargetext{"文件太大，请使用在线在线雕刻",
                                             "The file is too large, please use online engraving"};

constexpr int round4(int n) { return (n + 3) & ~3; }

struct JobImage {
    std::vector<std::uint8_t> allsmallbuf;
    int allsmalllength4k = 0;  // bytes in use, a multiple of 4
    int allpointcount = 0;     // list entries packed
    int smalldownindex = 0;    // download position, kept by the transfer

    std::array<int, maxblockcount> bigpsize{};             // points of block i
    std::array<int, maxblockcount> smallsize{};            // coded length, 0 when stored plain
    std::array<std::uint32_t, maxblockcount> smallcrc{};   // over the stored bytes, without padding
    int blockcount = 0;

    bool lxbufisok = false;  // the image matches the current point list
    bool otabufok = false;   // the image holds the firmware image otafilename
    std::string otafilename = "no";
    std::uint32_t crcota = 0;

    YasuoEncoder encoder;  // smallbuf / smalllength of the last block

    // Bytes block i occupies before padding, and where it starts.
    int storedlength(int i) const { return smallsize[std::size_t(i)] ? smallsize[std::size_t(i)] : 5 * bigpsize[std::size_t(i)]; }
    int blockoffset(int i) const;
};

struct ClxResult {
    bool ok = false;
    std::optional<std::string> pointstext;   // new text of the point-count label
    std::optional<StatusText> message;       // shown in the message box, confirm only
};

// Builds the image from the list. With lxbufisok already set it only clears
// otabufok. Fails on an empty list, and with filetoolargetext when the image
// would exceed maxalllength or need more than maxblockcount blocks.
ClxResult clxbuf(const PointList& list, JobImage& image);

// The point-count label once the image is built.
std::string imagepointstext(int entries, int allsmalllength4k);

}  // namespace orvex

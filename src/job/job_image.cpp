/*
 * Packs the point list into independently coded blocks and fills the table that describes them.
 * clxbuf takes as many points as a block may hold, codes them, retries with fewer when the result
 * is too long, then appends the bytes and moves on. lxbufisok acts as the cache flag: it must be
 * cleared whenever the list changes, or the old image is reported as good.
 */
#include "job/job_image.h"

#include <algorithm>
#include <cstring>

#include "job/plain_block.h"
#include "protocol/crc.h"

namespace orvex {

int JobImage::blockoffset(int i) const {
    int off = 0;
    // Sums padded lengths, as clxbuf lays the blocks out: after a first block of 1001 bytes the
    // second starts at 1004.
    for (int j = 0; j < i; ++j) off += round4(storedlength(j));
    return off;
}

std::string imagepointstext(int entries, int allsmalllength4k) {
    if (entries > 100000)
        return std::to_string(entries / 1000) + "k  " + std::to_string(allsmalllength4k / 1024) + "K";
    // Tenths of a kilobyte: the remainder over 1024, not over 1000, or 1020
    // bytes would read "0.10K".
    return std::to_string(entries) + "  " + std::to_string(allsmalllength4k / 1024) + "." +
           std::to_string((allsmalllength4k % 1024) * 10 / 1024) + "K";
}

ClxResult clxbuf(const PointList& list, JobImage& image) {
    ClxResult res;
    image.otabufok = false;
    if (image.lxbufisok) {
        res.ok = true;
        return res;
    }
    const std::size_t total = list.size();
    if (total == 0) return res;
    if (total > std::size_t(maxblockcount) * defaulpoint) {
        // Beyond what 128 full blocks can carry: no part of it is built.
        res.message = filetoolargetext;
        return res;
    }
    image.allpointcount = int(total);
    // Sized for every point stored plain; padding adds at most 3 bytes to each of 128 blocks, 384
    // in total, which the extra 800 covers. The zero fill supplies the padding bytes.
    image.allsmallbuf.assign(plainbytesperpoint * total + 800, 0);
    image.blockcount = 0;
    image.allsmalllength4k = 0;
    std::vector<std::uint8_t> scratch(plainbytesperpoint * defaulpoint + yasuoformat::slack);

    std::size_t s = 0;
    for (int i = 0; i < maxblockcount && s < total; ++i) {
        int d = int(std::min<std::size_t>(total - s, defaulpoint));
        const std::uint8_t* stored = nullptr;
        int length = 0;
        for (;;) {
            const std::size_t plain = plainbytesperpoint * std::size_t(d);
            plainblock(list, s, std::size_t(d), scratch.data());
            if (!image.encoder.yasuo({scratch.data(), plain}, plain)) {
                // Coding did not pay off, so the plain bytes are kept. The 0 in smallsize marks
                // this, and storedlength then works from the point count.
                stored = scratch.data();
                length = int(plain);
                image.smallsize[std::size_t(i)] = 0;
                break;
            }
            length = int(image.encoder.smalllength());
            const int rounded = round4(length);
            if (rounded <= maxsmalllength) {
                stored = image.encoder.smallbuf();
                image.smallsize[std::size_t(i)] = length;
                break;
            }
            // Too long for the machine's block buffer: retry with fewer points,
            // scaled to the length found.
            d = std::max(1, int(float(d) / float(rounded) * float(maxsmalllength)) - 50);
        }
        // Copied at once, because stored points into scratch or the encoder's buffer, which the
        // next block reuses.
        std::memcpy(image.allsmallbuf.data() + image.allsmalllength4k, stored, std::size_t(length));
        image.bigpsize[std::size_t(i)] = d;
        // Covers the exact length without padding, while the write position below advances by the
        // padded one.
        image.smallcrc[std::size_t(i)] = crc::getcrc(stored, std::size_t(length));
        ++image.blockcount;
        image.allsmalllength4k += round4(length);
        s += std::size_t(d);
        res.pointstext = imagepointstext(image.allpointcount, image.allsmalllength4k);
        if (image.allsmalllength4k > maxalllength) {
            res.message = filetoolargetext;
            return res;
        }
    }
    // Possible even though the total passed the first check, since retries leave blocks with fewer
    // than 13107 points.
    if (s < total) {
        // The block table holds 128 entries; the rest of the list would be lost.
        res.message = filetoolargetext;
        return res;
    }
    if (image.blockcount == 0) return res;
    // Set only after the whole list is packed, so a build that stopped early is never taken for a
    // finished image.
    image.lxbufisok = true;
    res.ok = true;
    return res;
}

}  // namespace orvex

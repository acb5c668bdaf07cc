/*
 * Fills one image buffer from chunks pulled by number. begin sizes the buffer and the window,
 * request sends for chunks and records their sequence numbers, and onAnswer uses such a number to
 * find which chunk came back. A chunk's index times chunk_ is its place in the image, so the chunk
 * size must stay the same while a transfer runs.
 */
#include "sim/image_download.h"

#include <algorithm>

#include "protocol/bytes.h"
#include "protocol/o.h"
#include "sim/job_headers.h"

namespace orvex::sim {

void ImageDownload::begin(std::size_t length, int window) {
    active_ = true;
    image_.assign(length, 0);
    received_ = 0;
    // Rounds up so that a short tail gets its own piece: 2500 bytes in chunks of 1024 make 3, the
    // last of 452.
    window_.reset((length + chunk_ - 1) / chunk_, window);
}

void ImageDownload::abandon(MachineContext& ctx) {
    for (std::uint32_t n : window_.flying()) ctx.cancelRequest(n);
    active_ = false;
    image_.clear();
    received_ = 0;
    window_.clear();
}

std::size_t ImageDownload::chunkLength(std::size_t chunk) const {
    return std::min(chunk_, image_.size() - chunk * chunk_);
}

std::size_t ImageDownload::prefixBytes() const { return std::min(image_.size(), window_.prefix() * chunk_); }

void ImageDownload::request(MachineContext& ctx, std::int64_t nowMs) {
    if (!active_) return;
    while (auto chunk = window_.next(window_.pieces())) {
        std::vector<std::uint8_t> p(6);
        wr24(p.data(), std::uint32_t(image_.size()));
        wr24(p.data() + 3, std::uint32_t(*chunk * chunk_));
        const std::uint32_t n = ctx.sendToApp(o::lxdown, std::move(p), nowMs);
        if (n == 0) return;  // every slot busy: the next poll tries again
        window_.asked(*chunk, n);
    }
}

DataAnswer ImageDownload::onAnswer(std::uint32_t netcount, const std::uint8_t* d, std::size_t size,
                                   MachineContext& ctx) {
    if (!active_) return DataAnswer::NotMine;
    const auto chunk = window_.settle(netcount);
    if (!chunk) return DataAnswer::NotMine;
    if ((d[0] & 0x1F) == o::stop) {
        ++ctx.counts().stopAnswers;
        return DataAnswer::Stopped;
    }
    const std::size_t want = chunkLength(*chunk);
    // The answer must echo the offset and length asked for; size >= 16 comes first so that those
    // reads stay inside the data.
    const bool fits = (d[0] & 0x1F) == o::lxdown && size >= 16 && rd24(d + 11) == *chunk * chunk_ &&
                      rd16(d + 14) == want && size == 16 + want;
    if (!fits) {
        ++ctx.counts().badDataAnswers;
        return DataAnswer::Bad;
    }
    // A chunk already held is not copied or counted again.
    if (!window_.has(*chunk)) {
        std::copy_n(d + 16, want, image_.begin() + std::ptrdiff_t(*chunk * chunk_));
        window_.take(*chunk);
        received_ += want;
        ++ctx.counts().chunksTaken;
    }
    return DataAnswer::Taken;
}

}  // namespace orvex::sim

/*
 * Keeps a bounded number of point requests in flight and rebuilds the job's points in order,
 * whatever order the answers come in. begin sets up a transfer, request asks for packets near the
 * engraving position, onAnswer matches an answer to its request by netcount, and abandon cancels
 * what is still flying.
 */
#include "sim/point_stream.h"

#include <algorithm>

#include "protocol/bytes.h"
#include "protocol/o.h"

namespace orvex::sim {

void PointStream::begin(const OnlineHeader& h, int window) {
    active_ = true;
    total_ = h.count;
    window_ = std::max(1, window);
    pull_.reset(h.packetcount, window_);
    points_.clear();
    early_.clear();
}

void PointStream::abandon(MachineContext& ctx) {
    for (std::uint32_t n : pull_.flying()) ctx.cancelRequest(n);
    active_ = false;
    pull_.clear();
    early_.clear();
}

std::size_t PointStream::packetPoints(std::size_t packet) const {
    // With 450 points at 200 a packet, packet 2 holds 50. The packet must start within total_, or
    // the unsigned subtraction wraps.
    return std::min(perPacket_, total_ - packet * perPacket_);
}

void PointStream::request(std::size_t engraved, MachineContext& ctx, std::int64_t nowMs) {
    if (!active_) return;
    const std::size_t head = engraved / perPacket_;
    // With 450 points engraved the head is in packet 2, and a window of 4 makes the limit 7.
    const std::size_t limit = head + std::size_t(window_) + 1;
    while (auto packet = pull_.next(limit)) {
        std::vector<std::uint8_t> p(5);
        wr24(p.data(), std::uint32_t(total_));
        wr16(p.data() + 3, std::uint32_t(*packet));
        const std::uint32_t n = ctx.sendToApp(o::zxdown, std::move(p), nowMs);
        if (n == 0) return;
        pull_.asked(*packet, n);
    }
}

DataAnswer PointStream::onAnswer(std::uint32_t netcount, const std::uint8_t* d, std::size_t size,
                                 MachineContext& ctx) {
    if (!active_) return DataAnswer::NotMine;
    const auto packet = pull_.settle(netcount);
    if (!packet) return DataAnswer::NotMine;
    if ((d[0] & 0x1F) == o::stop) {
        ++ctx.counts().stopAnswers;
        return DataAnswer::Stopped;
    }
    const std::size_t want = packetPoints(*packet);
    // The size is tested before bytes 11 to 13 are read. Fifty points need exactly 14 + 250 = 264
    // bytes: all x, then all y, two bytes each, then one byte per point.
    const bool fits = (d[0] & 0x1F) == o::zxdown && size >= 14 && rd16(d + 11) == *packet && d[13] == want &&
                      size == 14 + 5 * want;
    if (!fits) {
        ++ctx.counts().badDataAnswers;
        return DataAnswer::Bad;
    }
    if (pull_.has(*packet)) return DataAnswer::Taken;
    PointList got;
    const std::uint8_t* xs = d + 14;
    const std::uint8_t* ys = xs + 2 * want;
    const std::uint8_t* ts = ys + 2 * want;
    for (std::size_t i = 0; i < want; ++i) got.push(rd16(xs + 2 * i), rd16(ys + 2 * i), ts[i]);
    pull_.take(*packet);
    ++ctx.counts().pointPacketsTaken;
    // Packets in order pass through early_ too. If 0 and 2 are in, packet 2 starts at 400 while
    // points_ holds 200, so it waits for packet 1.
    early_.emplace(*packet, std::move(got));
    // Append every packet that now follows on without a gap.
    for (auto it = early_.begin(); it != early_.end() && it->first * perPacket_ == points_.size();
         it = early_.erase(it)) {
        for (std::size_t i = 0; i < it->second.size(); ++i)
            points_.push(it->second.listx[i], it->second.listy[i], it->second.lists[i]);
    }
    return DataAnswer::Taken;
}

}  // namespace orvex::sim

#pragma once
// Pulls an online job's points from the application in packets of up to 200
// with zxdown requests: a window of them in flight, and never further ahead
// of the engraving head than the window reaches, so the machine reads at the
// pace it engraves.
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "job/point_list.h"
#include "sim/job_engine.h"
#include "sim/job_headers.h"
#include "sim/pull_window.h"

namespace orvex::sim {

class PointStream {
public:
    void begin(const OnlineHeader& header, int window);
    void abandon(MachineContext& ctx);

    // Asks for packets while the window has room and the head is near.
    void request(std::size_t engraved, MachineContext& ctx, std::int64_t nowMs);
    DataAnswer onAnswer(std::uint32_t netcount, const std::uint8_t* data, std::size_t size, MachineContext& ctx);
    // A request the link gave up: its piece will be asked for again. Whether
    // it was one of this transfer's.
    bool release(std::uint32_t netcount) { return active_ && pull_.settle(netcount).has_value(); }

    // Points per packet of the link in use (200 on WiFi).
    void setPacketPoints(std::size_t n) { perPacket_ = n; }
    std::size_t packetPointsOfLink() const { return perPacket_; }
    bool active() const { return active_; }
    std::size_t total() const { return total_; }
    // The points received so far, in job order up to the first missing packet.
    const PointList& points() const { return points_; }
    PointList takePoints() { return std::move(points_); }

private:
    std::size_t packetPoints(std::size_t packet) const;

    bool active_ = false;
    std::size_t perPacket_ = pointsPerPacket;
    std::size_t total_ = 0;
    int window_ = 1;
    PullWindow pull_;
    PointList points_;
    std::map<std::size_t, PointList> early_;  // packets that arrived ahead of a missing one
};

}  // namespace orvex::sim

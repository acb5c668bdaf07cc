#pragma once
// Pulls an image (a job or firmware) from the application in chunks of up
// to 1024 bytes with lxdown requests, a window of them in flight.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "sim/job_engine.h"
#include "sim/job_headers.h"
#include "sim/pull_window.h"

namespace orvex::sim {

class ImageDownload {
public:
    void begin(std::size_t length, int window);
    // Cancels every request in flight and forgets the image.
    void abandon(MachineContext& ctx);

    // Asks for chunks while the window has room.
    void request(MachineContext& ctx, std::int64_t nowMs);
    DataAnswer onAnswer(std::uint32_t netcount, const std::uint8_t* data, std::size_t size, MachineContext& ctx);
    // Whether a request given up by the link was one of this download's.
    // A request the link gave up: its piece will be asked for again. Whether
    // it was one of this transfer's.
    bool release(std::uint32_t netcount) { return active_ && window_.settle(netcount).has_value(); }

    // Bytes per chunk of the link in use (1024 on WiFi).
    void setChunkBytes(std::size_t n) { chunk_ = n; }
    bool active() const { return active_; }
    bool complete() const { return active_ && window_.complete(); }
    std::size_t length() const { return image_.size(); }
    std::size_t received() const { return received_; }
    // Bytes from the start of the image that have all arrived.
    std::size_t prefixBytes() const;
    std::span<const std::uint8_t> bytes() const { return image_; }
    std::vector<std::uint8_t> take() { return std::move(image_); }

private:
    std::size_t chunkLength(std::size_t chunk) const;

    bool active_ = false;
    std::size_t chunk_ = chunkBytes;
    std::vector<std::uint8_t> image_;
    std::size_t received_ = 0;
    PullWindow window_;
};

}  // namespace orvex::sim

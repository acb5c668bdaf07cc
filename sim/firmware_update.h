#pragma once
// Taking a firmware image: announced with its length and checksum, pulled
// like an offline job, checked, and the outcome reported to the application
// with the machine's own firmware request.
#include <cstdint>
#include <optional>
#include <vector>

#include "sim/image_download.h"
#include "sim/job_engine.h"

namespace orvex::sim {

// The largest image the machine's update partition takes.
constexpr std::size_t maxFirmwareBytes = 4 * 1024 * 1024;

constexpr std::uint8_t firmwareSuccess = 1;
constexpr std::uint8_t firmwareFailure = 0;

struct FirmwareReport {
    std::uint32_t length = 0;
    std::uint32_t announcedCrc = 0;
    std::uint32_t computedCrc = 0;
    bool accepted = false;
    std::vector<std::uint8_t> image;  // as received
};

class FirmwareUpdate {
public:
    FirmwareUpdate(int window, bool rejectAll) : window_(window), rejectAll_(rejectAll) {}

    bool running() const { return download_.active(); }
    // The offer: false when its length is one the machine cannot take (the
    // failure is reported at once).
    bool begin(std::uint32_t length, std::uint32_t crc, MachineContext& ctx, std::int64_t nowMs);
    void cancel(MachineContext& ctx);
    // Refuses an offer without pulling anything; the outcome goes to the
    // one that offered it.
    void refuse(MachineContext& ctx, std::int64_t nowMs, const Endpoint& offerer);

    void poll(MachineContext& ctx, std::int64_t nowMs);
    // True when the answer belonged to the update.
    bool onAnswer(std::uint32_t netcount, const std::uint8_t* data, std::size_t size, MachineContext& ctx,
                  std::int64_t nowMs);
    bool onGivenUp(std::uint32_t netcount, MachineContext& ctx, std::int64_t nowMs);

    const ImageDownload& download() const { return download_; }
    void setChunkBytes(std::size_t n) { download_.setChunkBytes(n); }
    const std::optional<FirmwareReport>& last() const { return last_; }

private:
    void finish(bool ok, MachineContext& ctx, std::int64_t nowMs);
    // Sends the outcome still to be sent; clears it once it left.
    void sendOutcome(MachineContext& ctx, std::int64_t nowMs);

    int window_;
    bool rejectAll_;
    ImageDownload download_;
    std::uint32_t length_ = 0;
    std::uint32_t crc_ = 0;
    std::int64_t lastHeardMs_ = 0;
    std::optional<FirmwareReport> last_;
    std::optional<std::uint8_t> outcome_;  // still to be sent (every slot was busy)
    std::optional<Endpoint> outcomeTo_;    // a refused offerer; else the job's application
};

}  // namespace orvex::sim

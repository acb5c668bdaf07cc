#pragma once
// The simulated engraver's job engine: play, start, pause and stop; online
// jobs streamed point packet by point packet while it engraves; offline jobs
// downloaded chunk by chunk, checked block by block and kept in memory, cache
// or on the SD card; frame previews, live and stored parameter changes and
// firmware updates. Every job leaves an EngravingResult, kept here and
// written to the output directory when there is one.
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "sim/engraving_head.h"
#include "sim/engraving_result.h"
#include "sim/firmware_update.h"
#include "sim/image_download.h"
#include "sim/job_engine.h"
#include "sim/job_headers.h"
#include "sim/options.h"
#include "sim/point_stream.h"
#include "sim/stored_job.h"

namespace orvex::sim {

class EngravingEngine final : public JobEngine {
public:
    explicit EngravingEngine(const SimOptions& options);

    Answer onRequest(const Request& request, MachineContext& ctx) override;
    void onAnswer(std::uint32_t netcount, const std::uint8_t* data, std::size_t size, std::int64_t nowMs,
                  MachineContext& ctx) override;
    void onGivenUp(std::uint32_t netcount, std::uint8_t code, std::int64_t nowMs, MachineContext& ctx) override;
    void poll(std::int64_t nowMs, MachineContext& ctx) override;
    void reset(MachineContext& ctx) override;

    // The last results, oldest first.
    static constexpr std::size_t keptResults = 8;
    const std::deque<EngravingResult>& results() const { return results_; }
    const EngravingResult* lastResult() const { return results_.empty() ? nullptr : &results_.back(); }
    int jobsSeen() const { return jobNumber_; }

    // The piece sizes of the link the machine is reached over.
    void setLinkPieces(std::size_t packetPoints, std::size_t chunk) {
        packetPoints_ = packetPoints;
        stream_.setPacketPoints(packetPoints);
        download_.setChunkBytes(chunk);
        firmware_.setChunkBytes(chunk);
    }

    bool jobRunning() const { return job_.has_value(); }
    // Entries of the running job the head has finished, and the job's points so far.
    std::size_t engravedSoFar() const { return job_ ? head_.done() : 0; }
    const JobParams* runningParams() const { return job_ ? &head_.params() : nullptr; }
    bool previewingSdFile() const { return previewingSd_; }
    // The head reached the --stop-after entry: the machine is to turn off now.
    // Asked once; the stop is spent then.
    bool takePowerOff();

    const JobStores& stores() const { return stores_; }
    const std::optional<FirmwareReport>& lastFirmware() const { return firmware_.last(); }
    bool firmwareRunning() const { return firmware_.running(); }

private:
    enum class Kind { Online, Download, Stored };

    struct Job {
        // Spelled out: clang cannot see the implicit one from inside this
        // class, and std::optional<Job> asks there.
        Job() {}
        Kind kind = Kind::Online;
        int number = 0;
        std::uint8_t mode = 0;
        std::int64_t startMs = 0;
        std::int64_t clockMs = 0;     // runs while engraving or downloading
        std::int64_t downloadMs = 0;  // time spent downloading
        std::uint64_t repeatsAtStart = 0;
        std::uint64_t resendsAtStart = 0;
        std::size_t total = 0;        // entries of the job
        PointList points;             // offline: decoded so far; online: taken from the stream at the end
        OfflineHeader header;
        std::size_t blocksChecked = 0;
        int crcPassed = 0;
        int crcFailed = 0;
        int badAnswers = 0;
        bool pausedForHeat = false;
        bool headRunning = false;     // past the download, if any
        std::int64_t lastHeardMs = 0; // the last data answer taken
    };

    Answer onlineHeader(const Request& r, MachineContext& ctx);
    Answer offlineHeader(const Request& r, MachineContext& ctx);
    Answer sdOperation(std::uint8_t mode, std::uint8_t previewMode, MachineContext& ctx, std::int64_t nowMs);
    Answer preview(const Request& r, MachineContext& ctx);
    Answer dkconfig(const Request& r, MachineContext& ctx);
    Answer firmware(const Request& r, MachineContext& ctx);

    Job& beginJob(Kind kind, std::uint8_t mode, MachineContext& ctx, std::int64_t nowMs);
    void startEngraving(const PointList& points, const JobParams& params, MachineContext& ctx);
    void runJob(std::int64_t elapsedMs, MachineContext& ctx, std::int64_t nowMs);
    void checkBlocks(MachineContext& ctx, std::int64_t nowMs);
    void downloadDone(MachineContext& ctx, std::int64_t nowMs);
    void complete(JobOutcome outcome, MachineContext& ctx, std::int64_t nowMs);
    void fail(std::uint8_t fault, std::uint8_t block, const std::string& why, MachineContext& ctx, std::int64_t nowMs);
    void badAnswer(MachineContext& ctx, std::int64_t nowMs);
    // Ends the running job: its result is kept and written, the machine is idle.
    void endJob(JobOutcome outcome, const std::string& detail, MachineContext& ctx, std::int64_t nowMs);
    void endPreview(MachineContext& ctx);
    void watchHeat(MachineContext& ctx, std::int64_t nowMs);
    void updateFigures(MachineContext& ctx, std::int64_t nowMs);
    bool sdFileInUse() const;

    // The machine's own reports, sent as soon as a slot is free.
    void tell(std::uint8_t code, std::vector<std::uint8_t> payload, MachineContext& ctx, std::int64_t nowMs);
    void flush(MachineContext& ctx, std::int64_t nowMs);
    void reportState(MachineContext& ctx, std::int64_t nowMs);

    int window_;
    std::size_t packetPoints_ = pointsPerPacket;
    std::string outDir_;

    std::optional<Job> job_;
    PointStream stream_;
    ImageDownload download_;
    EngravingHead head_;
    FirmwareUpdate firmware_;
    std::int64_t firmwareMs_ = 0;
    JobStores stores_;
    bool previewingSd_ = false;

    std::deque<EngravingResult> results_;
    int jobNumber_ = 0;
    struct Outgoing {
        std::uint8_t code;
        std::vector<std::uint8_t> payload;
    };
    std::deque<Outgoing> outbox_;
    std::optional<std::int64_t> lastMs_;
    std::int64_t nextRemainingMs_ = 0;
    std::optional<std::size_t> stopAfter_;
    bool powerOffDue_ = false;
    // How many of `available` entries the head may take before the stop.
    std::size_t untilStop(std::size_t available);
};

}  // namespace orvex::sim

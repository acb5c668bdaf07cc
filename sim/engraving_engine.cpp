/*
 * Runs the simulated machine's work: online jobs engraved while their points still arrive, offline
 * jobs downloaded block by block or taken from a store, previews, and firmware updates. Requests
 * from the application change the state in `MachineState::zt` and open a job; `poll()` then moves
 * the head, sends the data requests and refreshes the displayed figures, while `onAnswer()` and
 * `onGivenUp()` feed the transfer's results back. A job and a firmware update exclude each other,
 * since headers are refused while an update runs and offers are refused while a job exists. Each
 * job ends through `endJob()`, which empties `job_`, so callers must not touch the job afterwards.
 * Reports to the application queue in `outbox_` until a request slot takes them.
 */
#include "sim/engraving_engine.h"

#include <algorithm>

#include "protocol/bytes.h"
#include "protocol/o.h"
#include "sim/image_blocks.h"
#include "sim/machine_report.h"

namespace orvex::sim {

namespace {

// A transfer whose answers keep not fitting is given up after this many.
constexpr int maxBadAnswers = 8;
// Reports waiting for a slot; older ones go first when it overflows.
constexpr std::size_t maxOutbox = 16;
// The remaining time is recomputed at most once in this interval and holds its value in between;
// setting `nextRemainingMs_` to 0 forces a fresh figure on the next poll.
constexpr std::int64_t remainingEveryMs = 1000;

// The result is a view into the request's own bytes, so it must not outlive the request. A request
// with nothing after the header gives an empty span, which callers have to check before indexing.
std::span<const std::uint8_t> payloadOf(const Request& r) {
    if (r.size <= std::size_t(headerlen)) return {};
    return {r.data + headerlen, r.size - std::size_t(headerlen)};
}

// Progress in hundredths of a percent: 1 of 3 gives 3333, and the whole gives 10000. The cap is
// applied before the narrowing cast, so a part larger than the whole cannot wrap around.
std::uint16_t share(std::size_t part, std::size_t whole) {
    if (whole == 0) return 0;
    return std::uint16_t(std::min<std::size_t>(10000, part * 10000 / whole));
}

// The zx states belong to online jobs, whose points are still streaming in; the lx states belong
// to jobs whose points are complete in `job_->points`.
bool engraving(std::uint8_t state) { return state == zt::ztlxdking || state == zt::ztzxdking; }
bool paused(std::uint8_t state) { return state == zt::ztzxpauseing || state == zt::ztlxpauseing; }

}  // namespace

// `firmware_` is built from `window_`, and members are initialised in declaration order, so
// `window_` has to stay declared ahead of it in the class.
EngravingEngine::EngravingEngine(const SimOptions& o)
    : window_(std::clamp(o.window, 1, maxWindow)), outDir_(o.outDir), firmware_(window_, o.otaFail),
      stopAfter_(o.stopAfter) {}

// Caps how far the head may run, so that it halts exactly at the configured point. With a stop
// after 500 and 800 points available the head gets 500. `done()` is read before the head runs, so
// the power cut becomes due on the poll after the one that reached point 500.
std::size_t EngravingEngine::untilStop(std::size_t available) {
    if (!stopAfter_ || available < *stopAfter_) return available;
    if (head_.done() >= *stopAfter_) powerOffDue_ = true;
    return *stopAfter_;
}

// Reports the power cut once. Clearing `stopAfter_` as well lets jobs engraved after the restart
// run past that point.
bool EngravingEngine::takePowerOff() {
    if (!powerOffDue_) return false;
    powerOffDue_ = false;
    stopAfter_.reset();
    return true;
}

// ---------------------------------------------------------------- requests

Answer EngravingEngine::onRequest(const Request& r, MachineContext& ctx) {
    MachineState& m = ctx.machine();
    switch (r.code()) {
        case o::report_zt:
            return Answer::of(o::report_zt, {m.zt});
        case o::start:
            // Only a paused state changes here; in any other state the request just returns the
            // figures. Clearing the heat flag makes this the application's own resume, and if the
            // machine is still hot `watchHeat()` pauses it again on the next poll.
            if (m.zt == zt::ztzxpauseing) m.zt = zt::ztzxdking;
            if (m.zt == zt::ztlxpauseing) m.zt = zt::ztlxdking;
            if (job_) job_->pausedForHeat = false;
            return Answer::of(o::start, jobFiguresPayload(m));
        case o::pause:
            if (m.zt == zt::ztzxdking) m.zt = zt::ztzxpauseing;
            if (m.zt == zt::ztlxdking) m.zt = zt::ztlxpauseing;
            return Answer::of(o::pause, jobFiguresPayload(m));
        case o::stop:
            if (job_) {
                // Logged first, because `endJob()` empties `job_` and the number would be gone.
                ctx.log("job " + std::to_string(job_->number) + " stopped");
                endJob(JobOutcome::Stopped, "stopped by the application", ctx, r.nowMs);
            } else if (m.zt == zt::ztpreviewing) {
                endPreview(ctx);
            }
            return Answer::of(o::stop, jobFiguresPayload(m));
        case o::intzxdk:
            return onlineHeader(r, ctx);
        case o::intlxdk:
            return offlineHeader(r, ctx);
        case o::preview:
            return preview(r, ctx);
        case o::dkconfig:
            return dkconfig(r, ctx);
        case o::intota:
            return firmware(r, ctx);
        default:
            return Answer::ack();
    }
}

Answer EngravingEngine::onlineHeader(const Request& r, MachineContext& ctx) {
    MachineState& m = ctx.machine();
    const OnlineRead rd = readOnlineHeader(payloadOf(r), packetPoints_);
    if (rd.fault || firmware_.running()) {
        // A header the machine cannot use leaves whatever it is doing alone.
        ++ctx.counts().headersRefused;
        // Either cause refuses the header, so the fault text may be null here and is tested before
        // it is put into the string.
        ctx.refused(std::string("online header refused: ") + (rd.fault ? rd.fault : "a firmware update is running"),
                    r.nowMs);
        return Answer::of(o::intzxdk, {m.zt});
    }
    ctx.jobStartedBy(r.from);
    // The application asks the user before it replaces a running job.
    if (job_) endJob(JobOutcome::Replaced, "replaced by a new job", ctx, r.nowMs);
    endPreview(ctx);
    // The old job and the preview must be ended before this: `beginJob()` overwrites `job_`
    // without saving a result. The new state is set last, because `endJob()` and `endPreview()`
    // both put the machine back to idle.
    Job& job = beginJob(Kind::Online, o::mode_zx, ctx, r.nowMs);
    job.total = rd.header.count;
    // An online job engraves from the first packet on, so the head counts as running at once and
    // even an early stop records engraved points.
    job.headRunning = true;
    stream_.begin(rd.header, window_);
    head_.begin(rd.header.params);
    m.zt = zt::ztzxdking;
    ctx.log("job " + std::to_string(job.number) + ": online, " + std::to_string(job.total) + " points in " +
            std::to_string(rd.header.packetcount) + " packets");
    return Answer::of(o::intzxdk, {m.zt});
}

Answer EngravingEngine::offlineHeader(const Request& r, MachineContext& ctx) {
    MachineState& m = ctx.machine();
    const auto payload = payloadOf(r);
    constexpr std::uint8_t noStore = 255;  // byte 12 of a refusal: the file went nowhere
    if (payload.empty()) return Answer::of(o::intlxdk, {m.zt, noStore});
    const std::uint8_t mode = payload[0];
    // Checked ahead of the SD card modes too, so neither a download nor an SD operation can start
    // during an update.
    if (firmware_.running()) {
        ++ctx.counts().headersRefused;
        return Answer::of(o::intlxdk, {m.zt, noStore});
    }
    if (mode == o::mode_dksd || mode == o::mode_psd) {
        ctx.jobStartedBy(r.from);
        return sdOperation(mode, payload.size() > 1 ? payload[1] : 0, ctx, r.nowMs);
    }

    const OfflineRead rd = readOfflineHeader(payload);
    if (rd.fault) {
        ++ctx.counts().headersRefused;
        ctx.refused(std::string("offline header refused: ") + rd.fault, r.nowMs);
        // Unlike the refusal during a firmware update, a faulty header also sends an error event,
        // in addition to the answer.
        tell(o::fac, errorEventPayload(jobfault::header, 0, mode), ctx, r.nowMs);
        return Answer::of(o::intlxdk, {m.zt, noStore});
    }
    ctx.jobStartedBy(r.from);
    const OfflineHeader& h = rd.header;
    const Store store = storeFor(h.mode);
    if (job_) endJob(JobOutcome::Replaced, "replaced by a new job", ctx, r.nowMs);
    endPreview(ctx);
    // Looked up only after the running job has ended, so by now the machine is idle even when the
    // SD card branch turns the file down.
    if (stores_.holds(store, h)) {
        if (store == Store::SdCard) {
            ctx.refused("the SD card already holds this file", r.nowMs);
            return Answer::of(o::intlxdk, {zt::ztide, h.mode});
        }
        const StoredJob& s = *stores_.at(store);
        Job& job = beginJob(Kind::Stored, h.mode, ctx, r.nowMs);
        job.header = h;
        ctx.log("job " + std::to_string(job.number) + ": the same file is stored, engraving it");
        // Engraves with the store's own parameters rather than those in the new header, as the two
        // can differ once `setSdParams()` has been used.
        startEngraving(s.points, s.params, ctx);
        return Answer::of(o::intlxdk, {m.zt, h.mode});
    }
    Job& job = beginJob(Kind::Download, h.mode, ctx, r.nowMs);
    job.header = h;
    job.total = h.count;
    download_.begin(h.imageLength, window_);
    m.zt = zt::ztlxdowning;
    m.isdownsp = true;
    ctx.log("job " + std::to_string(job.number) + ": downloading " + std::to_string(h.imageLength) + " bytes in " +
            std::to_string(h.blocks.size()) + " blocks, mode " + std::to_string(h.mode));
    return Answer::of(o::intlxdk, {m.zt, h.mode});
}

Answer EngravingEngine::sdOperation(std::uint8_t mode, std::uint8_t previewMode, MachineContext& ctx,
                                    std::int64_t now) {
    MachineState& m = ctx.machine();
    // The same request works as a toggle, but only for a preview that came from the SD card. A box
    // preview sent by the application is replaced by the SD preview instead.
    if (mode == o::mode_psd && m.zt == zt::ztpreviewing && previewingSd_) {
        // Asked again while it runs: the SD preview stops.
        endPreview(ctx);
        return Answer::of(o::intlxdk, {m.zt, mode});
    }
    // The application asks before replacing a running job.
    if (job_) endJob(JobOutcome::Replaced, "replaced by an SD card operation", ctx, now);
    endPreview(ctx);
    const auto& sd = stores_.at(Store::SdCard);
    if (!sd) return Answer::of(o::intlxdk, {zt::ztide, mode});
    if (mode == o::mode_psd) {
        const OfflineHeader& h = sd->header;
        // The box comes from the stored file's header, so this request carries a preview mode but
        // no coordinates.
        m.previewMode = previewMode;
        m.previewBox = {h.minx, h.miny, h.maxx, h.maxy, h.middlex, h.middley};
        m.zt = zt::ztpreviewing;
        previewingSd_ = true;
        return Answer::of(o::intlxdk, {m.zt, mode});
    }
    Job& job = beginJob(Kind::Stored, mode, ctx, now);
    job.header = sd->header;
    ctx.log("job " + std::to_string(job.number) + ": engraving the SD card's file");
    startEngraving(sd->points, sd->params, ctx);
    return Answer::of(o::intlxdk, {m.zt, mode});
}

Answer EngravingEngine::preview(const Request& r, MachineContext& ctx) {
    MachineState& m = ctx.machine();
    const std::uint8_t mode = r.byte(11);
    // Values from 32 up carry the mode with 32 added: 35 selects mode 3 and leaves the box as it
    // is. Without a running preview the request changes nothing.
    if (mode >= 32) {
        // A new mode for the running preview, without a new box.
        if (m.zt == zt::ztpreviewing) m.previewMode = std::uint8_t(mode - 32);
        return Answer::of(o::preview, {m.zt});
    }
    // A box needs all six values; a job keeps the head busy.
    if (r.size < 24 || (m.zt != zt::ztide && m.zt != zt::ztpreviewing)) return Answer::of(o::preview, {m.zt});
    m.previewMode = mode;
    for (std::size_t i = 0; i < m.previewBox.size(); ++i) m.previewBox[i] = rd16(r.data + 12 + 2 * i);
    m.zt = zt::ztpreviewing;
    previewingSd_ = false;
    ctx.jobStartedBy(r.from);
    return Answer::of(o::preview, {m.zt});
}

Answer EngravingEngine::dkconfig(const Request& r, MachineContext& ctx) {
    MachineState& m = ctx.machine();
    const std::uint8_t sub = r.byte(11);
    switch (sub) {
        case o::dk_liveparams: {
            if (r.size < 20) return Answer::ack();
            // A job that is still downloading does not count as running here and gets the 0
            // answer, since `head_` has not been started with its parameters yet.
            const bool running = job_ && (engraving(m.zt) || paused(m.zt));
            if (!running) return Answer::of(o::dkconfig, {sub, 0});
            head_.setParams(readLiveParams(r.data + 12));
            ++ctx.counts().liveParamChanges;
            ctx.log("new engraving values for job " + std::to_string(job_->number) + ": " + toJson(head_.params()));
            // The new values can change the engraving time, so the remaining time is recomputed on
            // the next poll instead of waiting out the interval.
            nextRemainingMs_ = 0;
            return Answer::of(o::dkconfig, {sub, 1});
        }
        case o::dk_sdparams:
            if (r.size < 20) return Answer::ack();
            return Answer::of(o::dkconfig, {sub, stores_.setSdParams(readHeaderParams(r.data + 12))});
        case o::dk_sddelete:
            // The second byte tells the application the outcome: 0 for no file, 2 for a file in
            // use, 1 for deleted.
            if (!stores_.at(Store::SdCard)) return Answer::of(o::dkconfig, {sub, 0});
            if (sdFileInUse()) return Answer::of(o::dkconfig, {sub, 2});
            stores_.at(Store::SdCard).reset();
            ctx.log("SD card file deleted");
            return Answer::of(o::dkconfig, {sub, 1});
        default:
            return Answer::ack();
    }
}

// Kind and mode are tested together, because a stored job in another mode or a download in another
// mode does not tie up the card's file.
bool EngravingEngine::sdFileInUse() const {
    if (previewingSd_) return true;
    if (!job_) return false;
    return (job_->kind == Kind::Stored && job_->mode == o::mode_dksd) ||
           (job_->kind == Kind::Download && job_->mode == o::mode_dsd);
}

Answer EngravingEngine::firmware(const Request& r, MachineContext& ctx) {
    MachineState& m = ctx.machine();
    const std::uint8_t sub = r.byte(11);
    if (sub == 1) {
        // The offer holds a 24-bit length at byte 12 and a 32-bit checksum at byte 15, which makes
        // 19 bytes.
        if (r.size < 19) return Answer::ack();
        const std::uint32_t length = rd24(r.data + 12);
        const std::uint32_t crc = rd32(r.data + 15);
        if (job_) {
            // Never at the cost of a running job.
            ctx.refused("firmware offer refused: a job is running", r.nowMs);
            firmware_.refuse(ctx, r.nowMs, r.from);
            return Answer::of(o::intota);
        }
        endPreview(ctx);
        // The image is pulled from, and the outcome told to, the one offering it.
        ctx.jobStartedBy(r.from);
        // The machine shows the download state only if the update really began; otherwise it stays
        // as `endPreview()` left it. The answer is the same in both cases.
        if (firmware_.begin(length, crc, ctx, r.nowMs)) {
            m.zt = zt::ztlxdowning;
            m.isdownsp = true;
            m.progress = 0;
            firmwareMs_ = 0;
        }
        return Answer::of(o::intota);
    }
    if (sub == 0 && firmware_.running()) {
        firmware_.cancel(ctx);
        if (!job_) m.zt = zt::ztide;
        m.isdownsp = false;
    }
    return Answer::of(o::intota);
}

// ---------------------------------------------------------------- answers

void EngravingEngine::onAnswer(std::uint32_t netcount, const std::uint8_t* data, std::size_t size, std::int64_t nowMs,
                               MachineContext& ctx) {
    if (size < std::size_t(headerlen)) return;
    if (firmware_.running()) {
        // The update sees the answer first and may finish with it, so `running()` is asked again
        // afterwards to put the machine back to idle. An answer it does not claim falls through to
        // the job.
        if (firmware_.onAnswer(netcount, data, size, ctx, nowMs)) {
            if (!firmware_.running() && !job_) {
                ctx.machine().zt = zt::ztide;
                ctx.machine().isdownsp = false;
            }
            return;
        }
    }
    if (!job_) return;
    DataAnswer a = DataAnswer::NotMine;
    // At most one of the two transfers belongs to the current job, because `endJob()` abandons
    // both before another can begin. With neither active the answer stays `NotMine` and is
    // ignored.
    if (stream_.active())
        a = stream_.onAnswer(netcount, data, size, ctx);
    else if (download_.active())
        a = download_.onAnswer(netcount, data, size, ctx);
    switch (a) {
        case DataAnswer::NotMine:
            return;
        case DataAnswer::Taken:
            // Only accepted data moves this time forward. Answers that do not fit leave it alone,
            // so they do not extend the patience applied in `onGivenUp()`.
            job_->lastHeardMs = nowMs;
            return;
        case DataAnswer::Stopped:
            ctx.log("job " + std::to_string(job_->number) + ": the application holds another job");
            // This ends the job as stopped, not failed, so no error event goes back to the
            // application.
            endJob(JobOutcome::Stopped, "the application answered with the stop code", ctx, nowMs);
            return;
        case DataAnswer::Bad:
            badAnswer(ctx, nowMs);
            return;
    }
}

void EngravingEngine::badAnswer(MachineContext& ctx, std::int64_t nowMs) {
    // The count covers the whole job and good answers do not reset it. Eight misfits are tolerated
    // and the ninth fails the job.
    if (++job_->badAnswers > maxBadAnswers)
        fail(jobfault::badData, 0, "the application's data answers do not fit the requests", ctx, nowMs);
}

void EngravingEngine::onGivenUp(std::uint32_t netcount, std::uint8_t, std::int64_t nowMs, MachineContext& ctx) {
    if (firmware_.running() && firmware_.onGivenUp(netcount, ctx, nowMs)) {
        if (!firmware_.running() && !job_) {
            ctx.machine().zt = zt::ztide;
            ctx.machine().isdownsp = false;
        }
        return;
    }
    // A netcount that neither transfer recognises belongs to some other request, such as a report,
    // and must not affect the job.
    if (!job_ || !(stream_.release(netcount) || download_.release(netcount))) return;
    // Asked again on the next poll, unless the application has been silent too long.
    if (nowMs - job_->lastHeardMs >= transferPatienceMs)
        fail(jobfault::lostApp, 0, "the application stopped answering data requests", ctx, nowMs);
}

// ---------------------------------------------------------------- jobs

EngravingEngine::Job& EngravingEngine::beginJob(Kind kind, std::uint8_t mode, MachineContext& ctx, std::int64_t nowMs) {
    MachineState& m = ctx.machine();
    const SimCounters& c = ctx.counts();
    job_.emplace();
    job_->kind = kind;
    job_->number = ++jobNumber_;
    job_->mode = mode;
    job_->startMs = nowMs;
    job_->lastHeardMs = nowMs;
    // Baselines for counters that run on across jobs. If the sum is 7 now and 9 at the end,
    // `endJob()` credits this job with 2 repeats.
    job_->repeatsAtStart = c.duplicatesSeen + c.staleAnswers;
    job_->resendsAtStart = c.retriesSent;
    ++ctx.counts().jobsStarted;
    m.jobMode = mode;
    m.progress = 0;
    m.dktime = 0;
    m.sytime = 0;
    m.speed = 0;
    m.isdownsp = false;
    nextRemainingMs_ = 0;
    return *job_;
}

// Needs a job opened by `beginJob()`. The points are copied, since `endJob()` later moves the
// job's list into the result and the stored file must keep its own.
void EngravingEngine::startEngraving(const PointList& points, const JobParams& params, MachineContext& ctx) {
    job_->points = points;
    job_->total = points.size();
    job_->headRunning = true;
    head_.begin(params);
    MachineState& m = ctx.machine();
    m.zt = zt::ztlxdking;
    m.isdownsp = false;
    m.progress = 0;
    nextRemainingMs_ = 0;
}

void EngravingEngine::poll(std::int64_t nowMs, MachineContext& ctx) {
    // The first poll has no earlier time and counts as 0 ms, as does a clock that steps backwards,
    // so the head cannot jump or run in reverse.
    const std::int64_t elapsed = lastMs_ ? std::max<std::int64_t>(0, nowMs - *lastMs_) : 0;
    lastMs_ = nowMs;
    flush(ctx, nowMs);
    if (firmware_.running()) {
        firmwareMs_ += elapsed;
        firmware_.poll(ctx, nowMs);
        if (!firmware_.running() && !job_) {
            ctx.machine().zt = zt::ztide;
            ctx.machine().isdownsp = false;
        }
    } else {
        firmware_.poll(ctx, nowMs);  // an outcome still waiting for a slot
    }
    if (job_) {
        // Heat is checked before the head moves, so a machine that has become too hot engraves
        // nothing more in this poll.
        watchHeat(ctx, nowMs);
        runJob(elapsed, ctx, nowMs);
    }
    updateFigures(ctx, nowMs);
}

void EngravingEngine::runJob(std::int64_t elapsed, MachineContext& ctx, std::int64_t nowMs) {
    MachineState& m = ctx.machine();
    // Pauses are left out, so the job's time covers downloading and engraving only.
    if (engraving(m.zt) || m.zt == zt::ztlxdowning) job_->clockMs += elapsed;
    switch (m.zt) {
        case zt::ztzxdking: {
            // The head can only run over points that have arrived. If it catches up with the
            // stream it waits, and the job is complete only when it reaches the total announced in
            // the header.
            const std::size_t n = head_.run(stream_.points(), untilStop(stream_.points().size()), elapsed);
            ctx.counts().pointsEngraved += n;
            if (head_.done() >= job_->total) {
                complete(JobOutcome::Completed, ctx, nowMs);
                return;
            }
            stream_.request(head_.done(), ctx, nowMs);
            return;
        }
        case zt::ztzxpauseing:
            stream_.request(head_.done(), ctx, nowMs);  // fills what the window allows
            return;
        case zt::ztlxdowning:
            job_->downloadMs += elapsed;
            checkBlocks(ctx, nowMs);
            // `checkBlocks()` can fail the job and empty `job_`, so this test must come before the
            // next use of it.
            if (!job_) return;
            // Having all the bytes is not enough: each block must also have passed its check
            // before the points are stored.
            if (download_.complete() && job_->blocksChecked == job_->header.blocks.size()) {
                downloadDone(ctx, nowMs);
                return;
            }
            download_.request(ctx, nowMs);
            return;
        case zt::ztlxdking: {
            const std::size_t n = head_.run(job_->points, untilStop(job_->points.size()), elapsed);
            ctx.counts().pointsEngraved += n;
            if (head_.done() >= job_->points.size()) complete(JobOutcome::Completed, ctx, nowMs);
            return;
        }
        default:
            return;
    }
}

void EngravingEngine::checkBlocks(MachineContext& ctx, std::int64_t nowMs) {
    const auto& blocks = job_->header.blocks;
    while (job_->blocksChecked < blocks.size()) {
        const std::size_t i = job_->blocksChecked;
        const BlockEntry& e = blocks[i];
        // Data can arrive out of order, so a block is unpacked only once the unbroken run of bytes
        // from the start covers it. A block at offset 1000 with 200 stored bytes waits until that
        // run reaches 1200.
        if (e.offset + e.stored() > download_.prefixBytes()) return;
        const BlockCheck c = unpackBlock(e, download_.bytes(), job_->points);
        if (c == BlockCheck::Ok) {
            ++job_->crcPassed;
            ++ctx.counts().blockCrcPassed;
            ++job_->blocksChecked;
            continue;
        }
        const std::string why = "block " + std::to_string(i) + " " + describe(c);
        if (c == BlockCheck::CrcMismatch) {
            ++job_->crcFailed;
            ++ctx.counts().blockCrcFailed;
            fail(jobfault::blockCrc, std::uint8_t(i), why, ctx, nowMs);
        } else {
            ++job_->crcPassed;  // its checksum was right; its contents were not
            ++ctx.counts().blockCrcPassed;
            ++ctx.counts().blocksUndecodable;
            fail(jobfault::blockData, std::uint8_t(i), why, ctx, nowMs);
        }
        // `fail()` has ended the job, so `blocks` now refers to a destroyed header and another
        // turn of the loop would read it.
        return;
    }
}

void EngravingEngine::downloadDone(MachineContext& ctx, std::int64_t nowMs) {
    MachineState& m = ctx.machine();
    download_.abandon(ctx);
    const Store store = storeFor(job_->mode);
    // The points are copied, not moved: the job still needs them for engraving and for its result.
    stores_.at(store) = StoredJob{job_->header, job_->points, job_->header.params};
    ctx.log("job " + std::to_string(job_->number) + ": " + std::to_string(job_->points.size()) + " points stored");
    if (store == Store::SdCard) {
        m.progress = 10000;
        complete(JobOutcome::Stored, ctx, nowMs);
        return;
    }
    // `startEngraving()` is not needed here, as the points are already in the job. The change of
    // state is reported because it happens during a poll, with no request whose answer could carry
    // it.
    head_.begin(job_->header.params);
    job_->headRunning = true;
    m.zt = zt::ztlxdking;
    m.isdownsp = false;
    m.progress = 0;
    nextRemainingMs_ = 0;
    reportState(ctx, nowMs);
}

void EngravingEngine::complete(JobOutcome outcome, MachineContext& ctx, std::int64_t nowMs) {
    MachineState& m = ctx.machine();
    ctx.log("job " + std::to_string(job_->number) + " " + outcomeName(outcome));
    // `endJob()` leaves the progress alone, so the full value set here is still in place when the
    // report goes out. That report follows `endJob()` in order to show the machine idle.
    m.progress = 10000;
    m.dktime = std::uint32_t(job_->clockMs / 100);
    m.sytime = 0;
    endJob(outcome, "", ctx, nowMs);
    reportState(ctx, nowMs);
}

void EngravingEngine::fail(std::uint8_t fault, std::uint8_t block, const std::string& why, MachineContext& ctx,
                           std::int64_t nowMs) {
    // Copied now because the error event is built after `endJob()` has emptied `job_`.
    const std::uint8_t mode = job_->mode;
    ctx.log("job " + std::to_string(job_->number) + " failed: " + why);
    endJob(JobOutcome::Failed, why, ctx, nowMs);
    // A state report of idle would read as "completed"; the error event says what happened.
    tell(o::fac, errorEventPayload(fault, block, mode), ctx, nowMs);
}

void EngravingEngine::endJob(JobOutcome outcome, const std::string& detail, MachineContext& ctx, std::int64_t nowMs) {
    if (!job_) return;
    MachineState& m = ctx.machine();
    SimCounters& c = ctx.counts();
    Job& job = *job_;

    EngravingResult r;
    r.number = job.number;
    r.mode = job.mode;
    r.outcome = outcome;
    r.detail = detail;
    // The points have to be taken out before `stream_.abandon()` and `job_.reset()` below, which
    // drop the transfer and the job that hold them.
    r.received = job.kind == Kind::Online ? stream_.takePoints() : std::move(job.points);
    const bool engraved = job.headRunning;
    r.engraved = engraved ? std::min(head_.done(), r.received.size()) : 0;
    // The head's parameters include any live changes made during the job. A job that never reached
    // engraving, such as a failed download, falls back to its header's.
    r.params = engraved ? head_.params() : job.header.params;
    r.blocks = int(job.header.blocks.size());
    r.crcPassed = job.crcPassed;
    r.crcFailed = job.crcFailed;
    r.startMs = job.startMs;
    r.endMs = nowMs;
    r.engravingTenths = std::uint32_t(job.clockMs / 100);
    r.repeatsSeen = c.duplicatesSeen + c.staleAnswers - job.repeatsAtStart;
    r.resends = c.retriesSent - job.resendsAtStart;
    // Runs after `received` and `engraved` are final, since the raster is drawn from exactly those
    // points.
    r.raster = rasterise(r.received, r.engraved, &r.placement);

    switch (outcome) {
        case JobOutcome::Completed:
        case JobOutcome::Stored: ++c.jobsCompleted; break;
        case JobOutcome::Failed: ++c.jobsFailed; break;
        // Replaced and interrupted jobs are counted as stopped too.
        default: ++c.jobsStopped; break;
    }
    stream_.abandon(ctx);
    download_.abandon(ctx);
    job_.reset();
    m.zt = zt::ztide;
    m.isdownsp = false;
    m.speed = 0;
    m.sytime = 0;
    m.dktime = r.engravingTenths;

    if (!outDir_.empty()) {
        const std::string err = writeResult(r, outDir_);
        if (err.empty()) {
            ++c.resultsWritten;
            ctx.log("job " + std::to_string(r.number) + " written as " + resultFileStem(r.number));
        } else {
            ++c.resultWriteErrors;
            ctx.log(err);
        }
    }
    // The result is kept even if writing it failed or no output directory is set. It is moved
    // last, after the log lines have used it.
    results_.push_back(std::move(r));
    while (results_.size() > keptResults) results_.pop_front();
}

// May be called in any state: a running job or download keeps its state, because only a preview is
// turned to idle.
void EngravingEngine::endPreview(MachineContext& ctx) {
    if (ctx.machine().zt == zt::ztpreviewing) ctx.machine().zt = zt::ztide;
    previewingSd_ = false;
}

void EngravingEngine::watchHeat(MachineContext& ctx, std::int64_t nowMs) {
    MachineState& m = ctx.machine();
    // The top bit of `wendu` is the overheat flag; the rest of the value is not looked at here.
    const bool hot = (ctx.telemetry().sample().wendu & 0x8000) != 0;
    if (hot && engraving(m.zt)) {
        m.zt = m.zt == zt::ztzxdking ? zt::ztzxpauseing : zt::ztlxpauseing;
        job_->pausedForHeat = true;
        ctx.log("too hot: paused");
        reportState(ctx, nowMs);
    } else if (!hot && job_->pausedForHeat && paused(m.zt)) {
        // No report: a resumed state reads as a fresh start to the application.
        m.zt = m.zt == zt::ztzxpauseing ? zt::ztzxdking : zt::ztlxdking;
        job_->pausedForHeat = false;
        ctx.log("cooled down: engraving again");
    }
}

void EngravingEngine::updateFigures(MachineContext& ctx, std::int64_t nowMs) {
    MachineState& m = ctx.machine();
    if (firmware_.running() && !job_) {
        const ImageDownload& d = firmware_.download();
        m.progress = share(d.received(), d.length());
        m.dktime = std::uint32_t(firmwareMs_ / 100);
        // Speed in KiB per second: 204800 bytes in 2000 ms give 100. The lower bound of 1 ms
        // prevents a division by zero on the first poll.
        m.speed = std::uint16_t(std::min<std::int64_t>(4095, std::int64_t(d.received()) * 1000 / 1024 /
                                                                 std::max<std::int64_t>(1, firmwareMs_)));
        return;
    }
    // With no job the figures stay as they were, so the full progress left by `complete()` remains
    // visible after the end.
    if (!job_) return;
    m.dktime = std::uint32_t(job_->clockMs / 100);
    const bool remainingDue = nowMs >= nextRemainingMs_;
    if (remainingDue) nextRemainingMs_ = nowMs + remainingEveryMs;
    if (m.zt == zt::ztlxdowning) {
        const std::int64_t ms = std::max<std::int64_t>(1, job_->downloadMs);
        // 512000 bytes in 4000 ms are 128000 bytes per second, shown as a speed of 125. With
        // 256000 bytes left the remaining time is 2 seconds. At a rate of zero the last remaining
        // time is kept, as there is nothing to divide by.
        const std::int64_t bytesPerSecond = std::int64_t(download_.received()) * 1000 / ms;
        m.progress = share(download_.received(), download_.length());
        m.speed = std::uint16_t(std::min<std::int64_t>(4095, bytesPerSecond / 1024));
        if (remainingDue && bytesPerSecond > 0)
            m.sytime = std::uint16_t(std::min<std::int64_t>(
                65535, std::int64_t(download_.length() - download_.received()) / bytesPerSecond));
        return;
    }
    // For an online job this list holds only what has arrived so far, so the announced total is
    // passed along with it. From here on the speed is in points per second, not KiB as during a
    // download.
    const PointList& pts = job_->kind == Kind::Online ? stream_.points() : job_->points;
    m.progress = share(head_.done(), job_->total);
    m.speed = std::uint16_t(std::min<std::uint32_t>(4095, head_.pointsPerSecond()));
    if (remainingDue) m.sytime = std::uint16_t(head_.remainingSeconds(pts, job_->total));
}

// ---------------------------------------------------------------- reports

void EngravingEngine::reportState(MachineContext& ctx, std::int64_t nowMs) {
    tell(o::report_zt, stateChangePayload(ctx.machine()), ctx, nowMs);
}

void EngravingEngine::tell(std::uint8_t code, std::vector<std::uint8_t> payload, MachineContext& ctx,
                           std::int64_t nowMs) {
    // Queued even when a slot may be free, so a new report cannot overtake older ones still
    // waiting.
    outbox_.push_back({code, std::move(payload)});
    while (outbox_.size() > maxOutbox) outbox_.pop_front();
    flush(ctx, nowMs);
}

void EngravingEngine::flush(MachineContext& ctx, std::int64_t nowMs) {
    while (!outbox_.empty()) {
        // A result of 0 means the report was not taken. It stays at the front and `poll()` tries
        // it again, which keeps the reports in order.
        if (ctx.sendToApp(outbox_.front().code, outbox_.front().payload, nowMs) == 0) return;
        outbox_.pop_front();
    }
}

void EngravingEngine::reset(MachineContext& ctx) {
    // No time is passed in, so the interrupted job ends at the time of the last poll, or at 0 if
    // there was none.
    const std::int64_t now = lastMs_.value_or(0);
    if (job_) endJob(JobOutcome::Interrupted, "the machine lost power", ctx, now);
    firmware_.cancel(ctx);
    outbox_.clear();
    previewingSd_ = false;
    stores_.powerOn();
    MachineState& m = ctx.machine();
    m.zt = zt::ztide;
}

}  // namespace orvex::sim

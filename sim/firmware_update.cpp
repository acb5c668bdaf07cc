#include "sim/firmware_update.h"

#include "protocol/crc.h"
#include "protocol/o.h"

namespace orvex::sim {

bool FirmwareUpdate::begin(std::uint32_t length, std::uint32_t crc, MachineContext& ctx, std::int64_t nowMs) {
    if (download_.active()) download_.abandon(ctx);
    outcomeTo_.reset();  // the offerer is the job's application now
    length_ = length;
    crc_ = crc;
    if (length == 0 || length > maxFirmwareBytes) {
        ctx.refused("firmware offer refused: " + std::to_string(length) + " bytes", nowMs);
        finish(false, ctx, nowMs);
        return false;
    }
    ctx.log("firmware update: pulling " + std::to_string(length) + " bytes");
    download_.begin(length, window_);
    // Patience counts from the offer, so an application that never sends data is also given up in
    // time.
    lastHeardMs_ = nowMs;
    return true;
}

// Unlike a failed update, a cancelled one leaves no report, changes no counter and sends no
// outcome.
void FirmwareUpdate::cancel(MachineContext& ctx) {
    if (!download_.active()) return;
    download_.abandon(ctx);
    ctx.log("firmware update cancelled");
}

void FirmwareUpdate::refuse(MachineContext& ctx, std::int64_t nowMs, const Endpoint& offerer) {
    // Set before finish, which tries to send the outcome straight away.
    outcomeTo_ = offerer;
    length_ = 0;
    crc_ = 0;
    finish(false, ctx, nowMs);
}

void FirmwareUpdate::poll(MachineContext& ctx, std::int64_t nowMs) {
    // Comes before the check for a running download, because an unsent outcome usually outlives
    // it.
    sendOutcome(ctx, nowMs);
    if (!download_.active()) return;
    if (download_.complete()) {
        const auto bytes = download_.bytes();
        const bool ok = crc::getcrc(bytes.data(), bytes.size()) == crc_ && bytes.size() == length_;
        finish(ok, ctx, nowMs);
        return;
    }
    download_.request(ctx, nowMs);
}

bool FirmwareUpdate::onAnswer(std::uint32_t netcount, const std::uint8_t* data, std::size_t size,
                              MachineContext& ctx, std::int64_t nowMs) {
    switch (download_.onAnswer(netcount, data, size, ctx)) {
        case DataAnswer::NotMine: return false;
        case DataAnswer::Stopped:
            ctx.log("firmware update stopped by the application");
            finish(false, ctx, nowMs);
            return true;
        case DataAnswer::Taken:
            // Only accepted data renews the patience; a bad answer does not.
            lastHeardMs_ = nowMs;
            return true;
        case DataAnswer::Bad:
            return true;  // asked for again
    }
    return true;
}

bool FirmwareUpdate::onGivenUp(std::uint32_t netcount, MachineContext& ctx, std::int64_t nowMs) {
    if (!download_.release(netcount)) return false;
    // One lost request does not end the update. It fails only when no data has been accepted for
    // transferPatienceMs, and poll goes on requesting until then.
    if (nowMs - lastHeardMs_ >= transferPatienceMs) {
        ctx.log("firmware update: the application stopped answering");
        finish(false, ctx, nowMs);
    }
    return true;
}

void FirmwareUpdate::finish(bool ok, MachineContext& ctx, std::int64_t nowMs) {
    FirmwareReport r;
    r.length = length_;
    r.announcedCrc = crc_;
    if (download_.active()) {
        r.computedCrc = crc::getcrc(download_.bytes().data(), download_.bytes().size());
        r.image.assign(download_.bytes().begin(), download_.bytes().end());
        download_.abandon(ctx);
    }
    r.accepted = ok && !rejectAll_;
    if (r.accepted)
        ++ctx.counts().firmwareAccepted;
    else
        ++ctx.counts().firmwareRejected;
    // A peer can announce and fail an image once per datagram: through the gate.
    if (r.accepted)
        ctx.log("firmware image accepted");
    else
        ctx.refused("firmware image rejected", nowMs);
    outcome_ = r.accepted ? firmwareSuccess : firmwareFailure;
    last_ = std::move(r);
    sendOutcome(ctx, nowMs);
}

void FirmwareUpdate::sendOutcome(MachineContext& ctx, std::int64_t nowMs) {
    if (!outcome_) return;
    const std::uint32_t sent = outcomeTo_ ? ctx.sendToAppAt(*outcomeTo_, o::intota, {*outcome_}, nowMs)
                                          : ctx.sendToApp(o::intota, {*outcome_}, nowMs);
    // Zero means nothing was sent, so outcome and addressee both stay for the next poll.
    if (sent == 0) return;
    outcome_.reset();
    outcomeTo_.reset();
}

}  // namespace orvex::sim

/*
 * Runs the machine's socket from two calls, drain for what arrives and runTimers for what is due.
 * Each datagram read passes the hearing and loss filters, then is handled as a probe, an answer to
 * a pending request, or a request to be answered from the cache or by the handler. The machine's
 * own requests wait in pending_ until they are answered, cancelled or given up. Handlers may call
 * back into the link, so entries are taken out of pending_ before a handler is told of them.
 */
#include "sim/machine_link.h"

#include <algorithm>

#include "protocol/bytes.h"
#include "protocol/frame.h"
#include "protocol/o.h"

namespace orvex::sim {

namespace {
// Large enough that no datagram is truncated into a size that happens to
// match its length field.
constexpr std::size_t receiveCap = 65536;
// Keeps one poll bounded even if a peer floods the port.
constexpr int maxReadsPerDrain = 4096;
}  // namespace

// Sequence number 0 is what sendRequest returns on refusal, so numbering starts at 1 when 0 is
// passed in.
MachineLink::MachineLink(UdpSocketFactory& factory, FailureModes& failures, SimCounters& counters,
                         std::vector<int> retryGapsMs, std::uint32_t id, std::uint32_t firstNetcount)
    : factory_(factory),
      failures_(failures),
      counters_(counters),
      gaps_(std::move(retryGapsMs)),
      id_(id),
      netcount_(firstNetcount ? firstNetcount : 1),
      rx_(receiveCap) {}

// The new socket is stored after it has been bound, so a failed open leaves the link closed.
bool MachineLink::open(const Endpoint& local) {
    close();
    auto s = factory_.create();
    if (!s || !s->bind(local)) return false;
    s->enableBroadcast();
    socket_ = std::move(s);
    return true;
}

// Pending requests, cached answers and delayed datagrams survive a close.
void MachineLink::close() {
    if (socket_) socket_->close();
    socket_.reset();
}

Endpoint MachineLink::localEndpoint() const { return socket_ ? socket_->localEndpoint() : Endpoint{}; }

int MachineLink::nativeHandle() const { return socket_ ? socket_->nativeHandle() : -1; }

void MachineLink::drain(std::int64_t nowMs, LinkHandler& handler) {
    if (!socket_) return;
    // receive() until it reports nothing, rather than trusting available():
    // an empty datagram has size 0 and would otherwise block the queue.
    for (int reads = 0; reads < maxReadsPerDrain; ++reads) {
        Endpoint from;
        const int n = socket_->receive(rx_.data(), rx_.size(), from);
        if (n < 0) break;
        if (std::size_t(n) > rx_.size()) {
            // Cut to the buffer: refused whole, never framed from its first part.
            ++counters_.datagramsIn;
            ++counters_.invalidDropped;
            handler.onRefused("datagram larger than the buffer", from, nowMs);
            continue;
        }
        handleDatagram(rx_.data(), std::size_t(n), from, nowMs, handler);
        // The handler may have closed the link while handling this datagram.
        if (!socket_) break;
    }
}

void MachineLink::handleDatagram(const std::uint8_t* data, std::size_t size, const Endpoint& from, std::int64_t nowMs,
                                 LinkHandler& handler) {
    ++counters_.datagramsIn;
    const Hearing hearing = failures_.silent ? Hearing::Nothing : handler.hearing();
    if (hearing == Hearing::Nothing) {
        ++counters_.ignoredWhileOff;
        return;
    }
    // Loss is applied before the datagram is sorted, so a dropped one leaves no mark on the cache
    // or on pending_.
    if (failures_.dropIncoming()) {
        ++counters_.droppedByLossIn;
        return;
    }
    // Probes are single unframed bytes, so they must be picked out before the framing check below,
    // which would count them as invalid.
    if (size == 1 && (data[0] == o::find || data[0] == o::findprobe_user)) {
        if (hearing == Hearing::AnswersOnly) {
            ++counters_.ignoredWhileOff;
            return;
        }
        ++counters_.probesSeen;
        handler.onProbe(data[0], from, nowMs);
        return;
    }
    const auto h = acceptDatagram(data, size);
    if (!h) {
        ++counters_.invalidDropped;
        handler.onRefused("not a framed datagram", from, nowMs);
        return;
    }
    if (h->answer) {
        // Both the machine's id and the sequence number must match; an answer that comes after its
        // request was cancelled or given up is counted as stale.
        auto it = std::find_if(pending_.begin(), pending_.end(),
                               [&](const PendingRequest& p) { return h->id == id_ && p.netcount == h->netcount; });
        if (it == pending_.end()) {
            ++counters_.staleAnswers;
            return;
        }
        // Moved out and erased first, because the handler may send or cancel requests, which would
        // invalidate the iterator.
        const PendingRequest settled = std::move(*it);
        pending_.erase(it);
        ++counters_.answersIn;
        handler.onSettled(settled, data, size, nowMs);
        return;
    }
    if (hearing == Hearing::AnswersOnly) {
        ++counters_.ignoredWhileOff;
        return;
    }
    ++counters_.requestsByCode[h->code];
    // A repeat gets the recorded bytes without reaching the handler, so a request whose answer was
    // lost does not take effect twice. It was already counted in requestsByCode above.
    if (const auto* cached = cache_.find(h->id, h->netcount)) {
        ++counters_.duplicatesSeen;
        transmit(from, *cached, nowMs);
        return;
    }
    Request req{*h, data, size, from, nowMs};
    // Requests the handler starts now leave after this answer, as a machine
    // answers first and then asks.
    answering_ = true;
    Answer a = handler.onRequest(req);
    answering_ = false;
    // A payload too long for one datagram is cut to the space after the header.
    const std::size_t payload = std::min<std::size_t>(a.payload.size(), std::size_t(udpbuflen - headerlen));
    std::vector<std::uint8_t> out(std::size_t(headerlen) + payload);
    writeAnswerHeader(out.data(), data, a.code, std::uint16_t(out.size()));
    std::copy_n(a.payload.begin(), payload, out.begin() + headerlen);
    // Recorded before sending, so a repeat can still be answered when the failure modes swallow
    // this copy.
    cache_.record(h->id, h->netcount, out);
    transmit(from, out, nowMs);
    std::vector<std::uint32_t> held = std::move(heldBack_);
    heldBack_.clear();
    // Looked up by number, because the handler may have cancelled a request after starting it;
    // such a request is skipped.
    for (std::uint32_t n : held) {
        auto it = std::find_if(pending_.begin(), pending_.end(), [&](const PendingRequest& p) { return p.netcount == n; });
        if (it != pending_.end()) transmit(it->to, it->bytes, nowMs);
    }
    handler.afterAnswer(nowMs);
}

std::uint32_t MachineLink::sendRequest(std::uint8_t code, const std::vector<std::uint8_t>& payload, const Endpoint& to,
                                       std::int64_t nowMs) {
    // A refusal uses up no sequence number, and an oversized payload returns 0 just as a full
    // table does.
    if (pending_.size() >= maxPending || payload.size() > std::size_t(udpbuflen - headerlen)) {
        ++counters_.requestsRefused;
        return 0;
    }
    PendingRequest p;
    p.netcount = netcount_;
    p.code = std::uint8_t(code & 0x1F);
    p.to = to;
    p.bytes.resize(std::size_t(headerlen) + payload.size());
    p.bytes[0] = p.code;
    std::uint8_t idbyte[4];
    wr32(idbyte, id_);
    writeRequestHeader(p.bytes.data(), idbyte, p.netcount, std::uint16_t(p.bytes.size()));
    std::copy(payload.begin(), payload.end(), p.bytes.begin() + headerlen);
    // With no gaps configured the request is due at once, and the next runTimers gives it up
    // without a resend.
    p.nextMs = nowMs + (gaps_.empty() ? 0 : gaps_[0]);
    // Skips 0 when the counter wraps.
    if (++netcount_ == 0) netcount_ = 1;
    ++counters_.requestsSent;
    pending_.push_back(p);
    if (answering_)
        heldBack_.push_back(p.netcount);
    else
        transmit(p.to, p.bytes, nowMs);
    return p.netcount;
}

void MachineLink::cancel(std::uint32_t netcount) {
    std::erase_if(pending_, [&](const PendingRequest& p) { return p.netcount == netcount; });
}

// Stored codes were cut to five bits by sendRequest, so a code above 31 matches nothing here.
void MachineLink::cancel(std::uint8_t code, const Endpoint& to) {
    std::erase_if(pending_, [&](const PendingRequest& p) { return p.code == code && p.to == to; });
}

void MachineLink::cancelAll() { pending_.clear(); }

// The last gap is the wait before giving up, not another resend. With gaps of 100, 200 and 400, a
// request sent at 0 is resent at 100 and 300 and given up at 700.
void MachineLink::runTimers(std::int64_t nowMs, LinkHandler& handler) {
    // Reported after the loop, since a handler that sends a new request would grow pending_ and
    // invalidate the iterator.
    std::vector<PendingRequest> givenUp;
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (nowMs < it->nextMs) {
            ++it;
            continue;
        }
        ++it->timeouts;
        if (it->timeouts >= gaps_.size()) {
            givenUp.push_back(std::move(*it));
            it = pending_.erase(it);
            continue;
        }
        // Counted from the time the timeout was due, not from nowMs, so late polls do not stretch
        // the schedule.
        it->nextMs += gaps_[it->timeouts];
        ++counters_.retriesSent;
        transmit(it->to, it->bytes, nowMs);
        ++it;
    }
    for (const auto& p : givenUp) {
        ++counters_.requestsGivenUp;
        handler.onGivenUp(p, nowMs);
    }

    if (delayed_.empty()) return;
    std::vector<Delayed> due;
    std::vector<Delayed> later;
    for (auto& d : delayed_) (d.dueMs <= nowMs ? due : later).push_back(std::move(d));
    delayed_ = std::move(later);
    // Uses sendNow because the failure modes were applied when the datagram was queued; transmit
    // would delay it again.
    for (const auto& d : due) sendNow(d.to, d.bytes);
}

void MachineLink::transmit(const Endpoint& to, const std::vector<std::uint8_t>& bytes, std::int64_t nowMs) {
    // A count of 0 loses the datagram, and each copy above one is sent or delayed as a datagram of
    // its own.
    const int copies = failures_.outgoingCopies(counters_);
    for (int i = 0; i < copies; ++i) {
        if (failures_.delayMs() > 0) {
            ++counters_.delayedOut;
            delayed_.push_back({nowMs + failures_.delayMs(), to, bytes});
        } else {
            sendNow(to, bytes);
        }
    }
}

void MachineLink::sendNow(const Endpoint& to, const std::vector<std::uint8_t>& bytes) {
    // Without a socket the datagram is dropped and not counted as sent.
    if (!socket_) return;
    ++counters_.datagramsOut;
    if (!socket_->sendTo(to, bytes.data(), bytes.size())) ++counters_.sendErrors;
}

}  // namespace orvex::sim

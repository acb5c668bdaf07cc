#include "sim/ble_machine.h"

#include <algorithm>

#include "protocol/bytes.h"
#include "protocol/o.h"
#include "sim/access_code.h"
#include "sim/machine_report.h"

namespace orvex::sim {

namespace {

constexpr std::size_t headerBytes = 4;
// Has to stay below 256, because a frame states its whole length in the single byte f[3].
constexpr std::size_t maxFrame = 181;
constexpr std::size_t blePacketPoints = 34;
constexpr std::size_t bleChunkBytes = 128;
constexpr std::size_t headLength = 177;  // the head of a long offline header
constexpr std::size_t maxPending = 8;
const std::string serviceUuid = "0000ffe0-0000-1000-8000-00805f9b34fb";
const std::string packetUuid = "0000ffe1-0000-1000-8000-00805f9b34fb";

// The frame's payload in the WiFi datagram layout (from byte 11), which the
// job engine reads.
std::vector<std::uint8_t> asDatagram(const std::uint8_t* f, std::size_t len) {
    // A 6-byte frame becomes headerlen + 2 bytes. Of the frame header only the first byte is
    // carried over, so the netcount must be passed separately. len must be at least headerBytes or
    // the subtraction wraps; onWrite checks that first.
    std::vector<std::uint8_t> d(headerlen + (len - headerBytes), 0);
    d[0] = f[0];
    std::copy(f + headerBytes, f + len, d.begin() + headerlen);
    return d;
}

std::vector<std::uint8_t> makeFrame(std::uint8_t code, bool answer, std::uint16_t netcount,
                                    const std::vector<std::uint8_t>& payload) {
    std::vector<std::uint8_t> f(headerBytes + payload.size());
    // Bit 0x80 marks a frame, bit 0x40 an answer, and the low five bits hold the code: code 5
    // gives 0x85 as a request and 0xC5 as an answer.
    f[0] = std::uint8_t((code & 0x1F) | (answer ? 0xC0 : 0x80));
    f[1] = std::uint8_t(netcount);
    f[2] = std::uint8_t(netcount >> 8);
    f[3] = std::uint8_t(f.size());
    std::copy(payload.begin(), payload.end(), f.begin() + headerBytes);
    return f;
}

// The same seed gives the same first netcount, so a run can be repeated.
std::uint16_t seedFrom(std::uint64_t seed) {
    SeededRandom r(seed ^ 0xB1E5EEDull);
    return std::uint16_t(r.uniform(1, 29999));
}

}  // namespace

BleSimMachine::BleSimMachine(SimOptions options, std::string address, std::shared_ptr<MachineRecords> records)
    : options_(std::move(options)),
      address_(std::move(address)),
      failures_(options_.lossPct, options_.dupPct, options_.delayMs, options_.seed),
      telemetry_(options_),
      engine_(std::make_unique<EngravingEngine>(options_)),
      netcount_(seedFrom(options_.seed)),
      records_(records ? std::move(records) : recordsFor(options_)) {
    engine_->setLinkPieces(blePacketPoints, bleChunkBytes);
}

BleSimMachine::~BleSimMachine() = default;

std::vector<std::uint8_t> BleSimMachine::advertisement() const {
    if (!advertising) return {};
    const TelemetrySample t = telemetry_.sample();
    const std::uint16_t v = options_.effectiveVersion();
    std::vector<std::uint8_t> a(14);
    a[0] = 0x34;
    a[1] = 0xA5;
    a[2] = options_.model;
    a[3] = std::uint8_t(v & 0xFF);
    a[4] = std::uint8_t(((v >> 8) & 0x07) << 5 | (options_.color & 0x1F));
    a[5] = std::uint8_t((options_.pcb & 0x0F) << 4 | (state_.zt & 0x0F));
    a[6] = std::uint8_t((t.power & 3) | (((t.batv >> 8) & 7) << 2) | (((t.dianya >> 8) & 7) << 5));
    a[7] = std::uint8_t(t.dianya & 0xFF);
    a[8] = std::uint8_t(t.batv & 0xFF);
    a[9] = t.dianliang;
    wr16(&a[10], t.wendu);
    wr16(&a[12], records_->settings.ramRecord().safecodejm);
    return a;
}

std::vector<std::pair<std::string, std::string>> BleSimMachine::characteristics() const {
    // The packet characteristic comes last, as the application relies on.
    return {{"00001800-0000-1000-8000-00805f9b34fb", "00002a00-0000-1000-8000-00805f9b34fb"},
            {serviceUuid, packetUuid}};
}

void BleSimMachine::attach(BleLinkSide& link, std::int64_t nowMs) {
    nowMs_ = nowMs;
    central_ = &link;
    subscribed_ = false;
    everLinked_ = true;
    ++ble_.connections;
    log("connected over Bluetooth LE");
}

void BleSimMachine::onDisconnected(std::int64_t nowMs) {
    nowMs_ = nowMs;
    central_ = nullptr;
    subscribed_ = false;
    delayed_.clear();
    log("Bluetooth LE link ended");
}

void BleSimMachine::onSubscribed(std::int64_t nowMs) {
    subscribed_ = true;
    sendReport(nowMs);
}

void BleSimMachine::transmit(std::vector<std::uint8_t> frame, std::int64_t nowMs) {
    if (!central_ || !subscribed_) {
        ++counters_.suppressedOut;
        return;
    }
    // failures_ decides how many copies go out; with zero the frame is lost although the sender
    // counts it as sent.
    const int copies = failures_.outgoingCopies(counters_);
    for (int i = 0; i < copies; ++i) {
        if (failures_.delayMs() > 0) {
            ++counters_.delayedOut;
            delayed_.push_back({nowMs + failures_.delayMs(), frame});
        } else {
            ++counters_.datagramsOut;
            ++ble_.framesOut;
            central_->notifyCentral(frame);
        }
    }
}

std::uint32_t BleSimMachine::sendToApp(std::uint8_t code, std::vector<std::uint8_t> payload, std::int64_t nowMs) {
    // Data requests go out (and are lost) while the link is down, so a
    // transfer notices; the machine's reports wait for the link instead.
    const bool data = code == o::zxdown || code == o::lxdown;
    const bool up = central_ && subscribed_;
    // Refuses anything before the first link, a ninth unanswered request, and payloads over 181 -
    // 4 = 177 bytes. The result 0 tells the caller that nothing was queued.
    if (!everLinked_ || (!up && !data) || pending_.size() >= maxPending || headerBytes + payload.size() > maxFrame) {
        ++counters_.requestsRefused;
        return 0;
    }
    // Zero is skipped on wrap-around, because it means "refused" to callers and "no report
    // waiting" in reportNetcount_.
    if (netcount_ == 0) netcount_ = 1;
    const std::uint16_t n = netcount_++;
    Pending p;
    p.netcount = n;
    p.code = code;
    p.frame = makeFrame(code, false, n, payload);
    p.nextMs = nowMs + (options_.retryGapsMs.empty() ? 500 : options_.retryGapsMs[0]);
    ++counters_.requestsSent;
    transmit(p.frame, nowMs);
    pending_.push_back(std::move(p));
    return n;
}

void BleSimMachine::cancelRequest(std::uint32_t netcount) {
    std::erase_if(pending_, [&](const Pending& p) { return p.netcount == netcount; });
}

void BleSimMachine::sendReport(std::int64_t nowMs) {
    // A newer report replaces one still unanswered.
    if (reportNetcount_) cancelRequest(reportNetcount_);
    std::vector<std::uint8_t> p = statusReportPayload(state_, telemetry_.sample());
    p[0] = state_.zt;  // the whole byte: no network state on this link
    reportNetcount_ = std::uint16_t(sendToApp(o::report, std::move(p), nowMs));
    if (reportNetcount_) ++ble_.statusReports;
    // Moves on even when the report was refused, so the next try waits a full period and not just
    // until the next poll.
    nextReportMs_ = nowMs + statusEveryMs;
}

void BleSimMachine::onWrite(const std::uint8_t* f, std::size_t len, std::int64_t nowMs) {
    nowMs_ = nowMs;
    ++counters_.datagramsIn;
    ++ble_.framesIn;
    if (failures_.dropIncoming()) {
        ++counters_.droppedByLossIn;
        return;
    }
    if (len < headerBytes || (f[0] & 0x80) == 0 || f[3] != len) {
        ++counters_.invalidDropped;
        ++ble_.invalidDropped;
        return;
    }
    const std::uint8_t code = f[0] & 0x1F;
    const std::uint16_t netcount = std::uint16_t(f[1] | (f[2] << 8));
    const std::vector<std::uint8_t> d = asDatagram(f, len);
    if (f[0] & 0x40) {
        auto it = std::find_if(pending_.begin(), pending_.end(), [&](const Pending& p) { return p.netcount == netcount; });
        if (it == pending_.end()) {
            ++counters_.staleAnswers;
            return;
        }
        const Pending settled = std::move(*it);
        pending_.erase(it);
        ++counters_.answersIn;
        if (settled.netcount == reportNetcount_) reportNetcount_ = 0;
        if (settled.code == o::report || settled.code == o::fac) return;
        engine_->onAnswer(settled.netcount, d.data(), d.size(), nowMs, *this);
        if (dropAfterChunks_ && counters_.chunksTaken >= *dropAfterChunks_ && central_) {
            dropAfterChunks_.reset();
            ++ble_.drops;
            central_->dropLink();
        } else if (dropAfterPackets_ && counters_.pointPacketsTaken >= *dropAfterPackets_ && central_) {
            dropAfterPackets_.reset();
            ++ble_.drops;
            central_->dropLink();
        }
        return;
    }
    ++counters_.requestsByCode[code];
    if (const auto* cached = cache_.find(0, netcount)) {
        ++counters_.duplicatesSeen;
        transmit(*cached, nowMs);
        return;
    }
    std::vector<std::uint8_t> answer = handleRequest(code, netcount, d, nowMs);
    cache_.record(0, netcount, answer);
    transmit(std::move(answer), nowMs);
}

std::vector<std::uint8_t> BleSimMachine::handleRequest(std::uint8_t code, std::uint16_t netcount,
                                                       const std::vector<std::uint8_t>& d, std::int64_t nowMs) {
    auto answerOf = [&](const Answer& a) { return makeFrame(a.code ? a.code : code, true, netcount, a.payload); };
    if (code == o::getsetting || code == o::setsetting) {
        std::vector<std::uint8_t> p = settingsRequest(code, d);
        return makeFrame(p.empty() ? 0 : code, true, netcount, p);
    }
    if (code == o::fac && d.size() > 11 && d[11] == o::uc420) {
        const std::uint16_t reading =
            batteryCheckReading(telemetry_.sample(), telemetry_.charge().has_value(), state_.zt == zt::ztide);
        return makeFrame(code, true, netcount, {o::uc420, std::uint8_t(reading), std::uint8_t(reading >> 8)});
    }
    if (code == o::mcontrol) {
        const std::uint8_t sub = d.size() > 11 ? d[11] : 0;
        if (sub == o::mc_fan) {
            state_.fan = !state_.fan;
            return makeFrame(code, true, netcount, {sub, std::uint8_t(state_.fan ? 1 : 0)});
        }
        if (sub == o::mc_battery) return makeFrame(code, true, netcount, {sub, telemetry_.toggleBattery()});
        if (sub == o::mc_restart) {
            // After the answer: the machine's own notice, then the link drops while it boots.
            restartAtMs_ = nowMs + 300;
            noticeRestart_ = true;
        }
        return makeFrame(code, true, netcount, {sub});
    }
    if (code == o::intlxdk && d.size() > 11 && d[11] >= 100 && d[11] <= 104) {
        // A piece of a long header: the rest of the block table comes first.
        if (d[11] == 100) longHeader_.clear();
        // No header is longer than a datagram: pieces past that start over.
        if (longHeader_.size() + (d.size() - 12) > std::size_t(udpbuflen)) longHeader_.clear();
        longHeader_.insert(longHeader_.end(), d.begin() + 12, d.end());
        ++ble_.headerPieces;
        return makeFrame(code, true, netcount, {d[11], state_.zt});
    }
    if (!isJobCode(code)) {
        ++counters_.unknownAcked;
        return makeFrame(0, true, netcount, {});
    }
    Request r;
    r.header.code = code;
    r.header.netcount = netcount;
    r.nowMs = nowMs;
    std::vector<std::uint8_t> whole;
    if (code == o::intlxdk && !longHeader_.empty() && d.size() == headerlen + headLength) {
        // The head after its pieces: the whole header again.
        whole = d;
        whole.insert(whole.end(), longHeader_.begin(), longHeader_.end());
        longHeader_.clear();
        r.data = whole.data();
        r.size = whole.size();
    } else {
        r.data = d.data();
        r.size = d.size();
    }
    Answer a = engine_->onRequest(r, *this);
    // On this link the answer to an update request carries its sub-command.
    if (code == o::intota && a.payload.empty()) a.payload.push_back(d.size() > 11 ? d[11] : 0);
    // The storage outcome and the state come the other way round on this link.
    if (code == o::intlxdk && a.payload.size() >= 2) std::swap(a.payload[0], a.payload[1]);
    return answerOf(a);
}

std::vector<std::uint8_t> BleSimMachine::settingsRequest(std::uint8_t code, const std::vector<std::uint8_t>& d) {
    const std::uint8_t sub = d.size() > 11 ? d[11] : 0;
    const std::uint8_t part = d.size() > 12 ? d[12] : 0;
    SettingsStore& store = records_->settings;
    ++ble_.settingsParts;
    if (code == o::getsetting) {
        if (sub == o::getsettingfac_data) {
            const auto img = records_->usage.image(id());
            std::vector<std::uint8_t> p{sub};
            p.insert(p.end(), img.begin(), img.end());
            return p;
        }
        const auto img = store.image(id());
        std::vector<std::uint8_t> p{sub, part};
        if (part == 0) p.insert(p.end(), img.begin(), img.begin() + 132);
        else p.insert(p.end(), img.begin() + 132, img.end());
        return p;
    }
    if (sub == o::setsettingusererase) {
        store.restoreFactory();
        records_->usage.settingsSaved();
        log("factory settings restored");
        return {sub};
    }
    if (sub != o::setsettingusersd && sub != o::setsettinguserram) {
        ++counters_.unknownAcked;
        return {};
    }
    if (part == 0 && d.size() >= 13 + 120) {
        std::copy_n(d.begin() + 13, 120, settingsPart0_.begin());
        return {sub, part};
    }
    if (part != 1 || d.size() < 13 + 128) {
        ++counters_.settingsRefused;
        return {};
    }
    // The second half brings id, record CRC and record bytes 0-119; the first brought the rest.
    std::vector<std::uint8_t> whole{sub};
    whole.insert(whole.end(), d.begin() + 13, d.begin() + 13 + 128);
    whole.insert(whole.end(), settingsPart0_.begin(), settingsPart0_.end());
    if (store.set(whole.data(), whole.size(), id()) != SettingsStore::SetResult::Stored) {
        // A bare answer reports no success.
        ++counters_.settingsRefused;
        log("settings refused");
        return {};
    }
    records_->usage.settingsSaved();
    log(sub == o::setsettingusersd ? "settings saved to the SD card" : "settings saved until restart");
    return {sub, part};
}

void BleSimMachine::accountJobs() {
    for (const EngravingResult& res : engine_->results()) {
        if (res.number <= jobsAccounted_) continue;
        jobsAccounted_ = res.number;
        if (res.outcome == JobOutcome::Stored) records_->usage.job(res.mode, 0, 0, true);
        else if (res.engraved > 0) records_->usage.job(res.mode, res.engravingTenths, res.engraved, false);
    }
}

void BleSimMachine::restart(std::int64_t nowMs) {
    nowMs_ = nowMs;
    if (central_) {
        ++ble_.drops;
        central_->dropLink();
    }
    onDisconnected(nowMs);
    restartAtMs_.reset();
    pending_.clear();
    reportNetcount_ = 0;
    longHeader_.clear();
    engine_->reset(*this);
    state_.powerOn();
    records_->settings.powerOn();
    records_->usage.boot(telemetry_.power() == 0);
    log("restarted");
}

void BleSimMachine::poll(std::int64_t nowMs) {
    nowMs_ = nowMs;
    if (noticeRestart_) {
        noticeRestart_ = false;
        sendToApp(o::fac, {eventPower, eventLetterPower, powerEventRestart}, nowMs);
    }
    if (restartAtMs_ && nowMs >= *restartAtMs_) {
        restartAtMs_.reset();
        restart(nowMs);
    }
    telemetry_.advance(nowMs);
    engine_->poll(nowMs, *this);
    records_->usage.advance(nowMs, telemetry_.power(), state_.zt == zt::ztlxdking || state_.zt == zt::ztzxdking);
    accountJobs();
    if (subscribed_ && statusEveryMs > 0 && nowMs >= nextReportMs_) sendReport(nowMs);
    std::vector<Pending> givenUp;
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (nowMs < it->nextMs) {
            ++it;
            continue;
        }
        ++it->timeouts;
        if (it->timeouts >= options_.retryGapsMs.size()) {
            givenUp.push_back(std::move(*it));
            it = pending_.erase(it);
            continue;
        }
        it->nextMs += options_.retryGapsMs[it->timeouts];
        ++counters_.retriesSent;
        transmit(it->frame, nowMs);
        ++it;
    }
    for (const auto& p : givenUp) {
        ++counters_.requestsGivenUp;
        if (p.netcount == reportNetcount_) reportNetcount_ = 0;
        if (p.code != o::report && p.code != o::fac) engine_->onGivenUp(p.netcount, p.code, nowMs, *this);
    }
    if (!delayed_.empty()) {
        std::vector<Delayed> due, later;
        for (auto& dl : delayed_) (dl.dueMs <= nowMs ? due : later).push_back(std::move(dl));
        delayed_ = std::move(later);
        for (const auto& dl : due) {
            if (!central_) break;
            ++counters_.datagramsOut;
            ++ble_.framesOut;
            central_->notifyCentral(dl.frame);
        }
    }
    gate_.flush(nowMs, [this](const std::string& s) { write(s); });
}

void BleSimMachine::log(const std::string& line) {
    gate_.line(line, nowMs_, [this](const std::string& s) { write(s); });
}

void BleSimMachine::write(const std::string& line) {
    if (logSink_) logSink_("ble: " + line);
}

}  // namespace orvex::sim

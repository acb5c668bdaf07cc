/*
 * Simulates a Bluetooth LE central as a queue of timed events. Requests from the app and
 * notifications from a peripheral schedule closures with a due time in microseconds, and advance()
 * runs them in order while it moves the clock. Loss, duplication and the write slots are decided
 * when a message is sent, not when it arrives. The link generation is captured by the events that
 * belong to a link or an attempt, so moving it on cancels them. Scanning needs a completed
 * initialise(), and traffic needs an established connection.
 */
#include "platform/fakes/fake_ble_central.h"

#include <algorithm>

namespace orvex {

void FakeBleCentral::at(std::int64_t dueUs, std::function<void()> run) {
    // The sequence number breaks ties: events due at the same microsecond run in the order they
    // were queued.
    events_.push_back({dueUs, seq_++, std::move(run)});
}

bool FakeBleCentral::draw(double pct) {
    // A mode switched off takes no random number, so it does not shift the sequence the other
    // modes draw from.
    if (pct <= 0) return false;
    return std::uniform_real_distribution<double>(0, 100)(random_) < pct;
}

FakeBlePeripheral* FakeBleCentral::find(const std::string& addr) const {
    for (auto* p : peripherals_)
        if (p->address() == addr) return p;
    return nullptr;
}

void FakeBleCentral::initialise() {
    at(nowUs_ + latencyMs * 1000, [this] {
        if (!listener_) return;
        if (failInit) {
            listener_->onInitError(initError);
        } else {
            initialised_ = true;
            listener_->onInitialised();
        }
    });
}

void FakeBleCentral::startScan() {
    // A scan asked for before onInitialised is ignored, with no callback; it is not remembered for
    // later.
    if (!initialised_) return;
    scanning_ = true;
    // The first advertisement is due at once, not one interval later.
    nextAdvertUs_ = nowUs_;
}

void FakeBleCentral::connect(const std::string& addr) {
    FakeBlePeripheral* p = find(addr);
    // One link at a time: while connected, a further connect gets no callback at all.
    if (!connected_.empty()) return;
    // A new attempt cancels one still under way, because the earlier closure finds its generation
    // out of date.
    const std::uint64_t gen = ++linkGen_;
    if (!p || refuseConnect) {
        // As a platform does, the attempt ends after a while with the disconnected callback.
        at(nowUs_ + std::int64_t(connectTimeoutMs) * 1000, [this, addr, gen] {
            if (gen == linkGen_ && listener_) listener_->onDisconnected(addr);
        });
        return;
    }
    // The link exists only once this runs, so requests made before then are not sent to the
    // peripheral. The peripheral hears of the connection before the app does.
    at(nowUs_ + latencyMs * 1000, [this, p, addr, gen] {
        if (gen != linkGen_ || !listener_) return;
        connected_ = addr;
        subscribed_ = false;
        ++counters_.connects;
        p->onConnected(*this, now_);
        listener_->onConnected(addr);
        for (const auto& [s, c] : p->characteristics()) listener_->onCharacteristic(addr, s, c);
    });
}

void FakeBleCentral::requestMtu(const std::string& addr, int mtu) {
    ++counters_.mtuRequests;
    lastMtuAsked = mtu;
    const std::uint64_t gen = linkGen_;
    FakeBlePeripheral* p = find(addr);
    at(nowUs_ + latencyMs * 1000, [this, addr, mtu, gen, p] {
        if (gen != linkGen_ || connected_ != addr || !listener_) return;
        // A set grantedMtu wins over the peripheral's own answer: asked for 247 with grantedMtu
        // 23, the app hears 23.
        listener_->onMtu(addr, grantedMtu ? *grantedMtu : p ? p->grantMtu(mtu) : mtu);
    });
}

void FakeBleCentral::subscribe(const std::string& addr, const std::string&, const std::string&) {
    // Takes effect at once, without latency. One flag covers the whole link, whichever service and
    // characteristic are named.
    if (connected_ != addr) return;
    subscribed_ = true;
    if (FakeBlePeripheral* p = find(addr)) p->onSubscribed(now_);
}

void FakeBleCentral::unsubscribe(const std::string& addr, const std::string&, const std::string&) {
    if (connected_ == addr) subscribed_ = false;
}

void FakeBleCentral::write(const std::string& addr, const std::string&, const std::string&, const std::uint8_t* data,
                           std::size_t len, bool) {
    ++counters_.writes;
    std::vector<std::uint8_t> bytes(data, data + len);
    // Recorded ahead of the link check, so a write made without a connection still shows here and
    // in the writes counter.
    if (keepWritten) written.push_back(bytes);
    FakeBlePeripheral* p = find(addr);
    if (!p || connected_ != addr) return;
    // Writes take their turn in the connection's intervals.
    std::int64_t sendUs = nowUs_;
    if (connectionIntervalUs > 0) {
        // After an idle spell the slot restarts at the present, so unused intervals are not saved
        // up for a later burst.
        if (nextWriteSlotUs_ < nowUs_) {
            nextWriteSlotUs_ = nowUs_;
            slotWrites_ = 0;
        }
        // With an interval of 7500 µs, one write per interval and 5 ms latency, three writes at
        // time 0 leave at 0, 7500 and 15000 and arrive at 5000, 12500 and 20000.
        if (slotWrites_ >= writesPerInterval) {
            nextWriteSlotUs_ += connectionIntervalUs;
            slotWrites_ = 0;
        }
        sendUs = nextWriteSlotUs_;
        ++slotWrites_;
    }
    // Drawn after the slot is taken: a lost write still uses up its share of the interval.
    if (draw(writeLossPct)) {
        ++counters_.writesLost;
        return;
    }
    const int copies = draw(writeDupPct) ? 2 : 1;
    if (copies == 2) ++counters_.writesDuplicated;
    const std::uint64_t gen = linkGen_;
    for (int i = 0; i < copies; ++i) {
        // The second copy arrives 1 µs after the first, so another write sent at the same instant
        // lands between the two.
        at(sendUs + latencyMs * 1000 + i, [this, p, bytes, gen] {
            if (gen != linkGen_) return;
            ++counters_.writesDelivered;
            counters_.writeBytes += bytes.size();
            p->onWrite(bytes.data(), bytes.size(), now_);
            // The count runs over all links and includes duplicates. The trigger is cleared before
            // the drop, so it fires once.
            if (dropAtWrites_ && counters_.writesDelivered >= *dropAtWrites_) {
                dropAtWrites_.reset();
                dropLink();
            }
        });
    }
}

void FakeBleCentral::notify(FakeBlePeripheral& from, const std::vector<std::uint8_t>& bytes) {
    if (connected_ != from.address()) return;
    ++counters_.notifications;
    if (!subscribed_) return;
    if (draw(notifyLossPct)) {
        ++counters_.notificationsLost;
        return;
    }
    const int copies = draw(notifyDupPct) ? 2 : 1;
    if (copies == 2) ++counters_.notificationsDuplicated;
    const std::uint64_t gen = linkGen_;
    const std::string addr = from.address();
    for (int i = 0; i < copies; ++i) {
        at(nowUs_ + latencyMs * 1000 + i, [this, addr, bytes, gen] {
            // The subscription is checked again on arrival, so unsubscribing also discards
            // notifications already on their way.
            if (gen != linkGen_ || !listener_ || !subscribed_) return;
            ++counters_.notificationsDelivered;
            listener_->onNotification(addr, "char", bytes);
        });
    }
}

void FakeBleCentral::endLink(bool asked) {
    if (connected_.empty()) return;
    const std::string addr = connected_;
    FakeBlePeripheral* p = find(addr);
    // The link is gone before the peripheral is told, so a notification sent from its
    // onDisconnected goes nowhere.
    connected_.clear();
    subscribed_ = false;
    ++linkGen_;
    if (!asked) ++counters_.drops;
    if (p) p->onDisconnected(now_);
    // Not bound to a generation: the app hears this end even if it has begun another connect
    // meanwhile.
    at(nowUs_ + latencyMs * 1000, [this, addr] {
        if (listener_) listener_->onDisconnected(addr);
    });
}

void FakeBleCentral::disconnect(const std::string& addr) {
    if (connected_ == addr) {
        endLink(true);
        return;
    }
    // A connection still being made is abandoned; the app hears the end.
    ++linkGen_;
    at(nowUs_ + latencyMs * 1000, [this, addr] {
        if (listener_) listener_->onDisconnected(addr);
    });
}

void FakeBleCentral::dropLink() { endLink(false); }

void FakeBleCentral::notifyCentral(const std::vector<std::uint8_t>& bytes) {
    if (FakeBlePeripheral* p = find(connected_)) notify(*p, bytes);
}

void FakeBleCentral::advance(int ms) {
    // Events queued during the loop also run if due by this time. With 5 ms latency, advance(10)
    // delivers an event at 5 ms and the answer it prompts at 10 ms.
    const std::int64_t endUs = nowUs_ + std::int64_t(ms) * 1000;
    while (true) {
        // Advertisements are events of their own kind, on their own clock.
        std::int64_t nextUs = endUs + 1;
        auto it = std::min_element(events_.begin(), events_.end(), [](const Event& a, const Event& b) {
            return a.dueUs != b.dueUs ? a.dueUs < b.dueUs : a.seq < b.seq;
        });
        if (it != events_.end()) nextUs = it->dueUs;
        // On a tie the queued event goes first. With a scan begun at 0 and an interval of 100 ms,
        // advance(250) advertises at 0, 100 and 200.
        const bool advert = scanning_ && advertiseEveryMs > 0 && nextAdvertUs_ <= endUs && nextAdvertUs_ < nextUs;
        if (advert) nextUs = nextAdvertUs_;
        if (nextUs > endUs) break;
        // An overdue advertisement, as after advertiseEveryMs was 0 for a while, must not turn the
        // clock back.
        nowUs_ = std::max(nowUs_, nextUs);
        now_ = nowUs_ / 1000;
        if (advert) {
            nextAdvertUs_ += std::int64_t(advertiseEveryMs) * 1000;
            for (auto* p : peripherals_) {
                const auto data = p->advertisement();
                if (data.empty() || p->address() == connected_ || !listener_) continue;
                ++counters_.advertisements;
                listener_->onAdvertisement(p->address(), p->name(), p->rssi(), data);
            }
            continue;
        }
        // Moved out and erased before it runs, because the closure may queue more events and so
        // invalidate the iterator.
        Event e = std::move(*it);
        events_.erase(it);
        e.run();
        for (auto* p : peripherals_) p->poll(now_);
    }
    nowUs_ = endUs;
    now_ = nowUs_ / 1000;
    // Peripherals are polled at the end time even when nothing was due, so their timers keep
    // going.
    for (auto* p : peripherals_) p->poll(now_);
}

}  // namespace orvex

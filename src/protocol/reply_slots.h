#pragma once
// Pending requests waiting for their answers, and the retry schedule that
// resends them and finally gives them up.
#include <array>
#include <cstdint>
#include <cstring>
#include <span>

#include "platform/udp_socket.h"
#include "protocol/o.h"

namespace orvex {

struct ReplySlot {
    std::uint32_t netcount = 0;  // 0 = free
    std::array<std::uint8_t, udpbuflen> buf{};
    std::uint16_t len = 0;
    std::uint8_t ci = 0;     // timeouts so far
    std::uint16_t time = 0;  // periods since the last timeout or the send
    Endpoint ipport{0, uport};

    bool pending() const { return netcount != 0; }
    std::uint8_t code() const { return buf[0] & 0x1F; }
};

enum class RetryStep { Wait, Timeout, Resend, GiveUp };

// One period of the schedule for a pending slot. `replytime[ci]` is the wait
// before the next timeout; after `replyci` timeouts the request is given up.
// The first `quietTimeouts` timeouts resend only when `earlyResend` is true.
RetryStep stepRetry(ReplySlot& slot, std::span<const std::uint8_t> replytime, int replyci, int quietTimeouts,
                    bool earlyResend);

template <std::size_t N>
class ReplySlots {
public:
    std::array<ReplySlot, N> slots;

    int firstFree() const {
        for (std::size_t i = 0; i < N; ++i)
            if (!slots[i].pending()) return int(i);
        return -1;
    }
    // Frees the first slot holding `netcount` whose request went to `from`:
    // an answer counts only from where its request was sent. Its index or -1.
    int settle(std::uint32_t netcount, const Endpoint& from) {
        if (netcount == 0) return -1;
        for (std::size_t i = 0; i < N; ++i)
            if (slots[i].netcount == netcount && slots[i].ipport == from) {
                slots[i].netcount = 0;
                return int(i);
            }
        return -1;
    }
    bool noneWithCode(std::uint8_t code) const {
        for (const auto& s : slots)
            if (s.pending() && s.code() == code) return false;
        return true;
    }
    void clear(std::uint8_t code) {
        for (auto& s : slots)
            if (s.pending() && s.code() == code) s.netcount = 0;
    }
    void clearAll() {
        for (auto& s : slots) s.netcount = 0;
    }
    // One period of the schedule for every pending slot (see stepRetry;
    // `earlyResend()` is asked afresh for each): `resend(slot)` for one due
    // again, `giveUp(copy)` for one given up, once its slot is free.
    template <class EarlyResend, class Resend, class GiveUp>
    void stepRetries(std::span<const std::uint8_t> replytime, int replyci, int quietTimeouts,
                     EarlyResend earlyResend, Resend resend, GiveUp giveUp) {
        for (auto& s : slots) {
            if (!s.pending()) continue;
            switch (stepRetry(s, replytime, replyci, quietTimeouts, earlyResend())) {
                case RetryStep::Wait:
                case RetryStep::Timeout: break;
                case RetryStep::Resend: resend(s); break;
                case RetryStep::GiveUp: {
                    const ReplySlot given = s;
                    s.netcount = 0;
                    giveUp(given);
                    break;
                }
            }
        }
    }
    int pendingCount() const {
        int n = 0;
        for (const auto& s : slots) n += s.pending();
        return n;
    }
};

// Identities of the last N machine requests, so a repeat is acted on once.
// The sender's endpoint is part of the identity: a stranger repeating a
// machine's id and sequence number cannot make its real request look like a
// repeat.
template <std::size_t N>
class DuplicateRing {
public:
    std::array<std::uint32_t, N> idreed{};
    std::array<std::uint32_t, N> netcountreed{};
    std::array<Endpoint, N> ipreed{};
    std::uint8_t receiveedpoint = 0;

    // True for a request seen among the last N; otherwise records it.
    bool seenOrRecord(std::uint32_t id, std::uint32_t netcount, const Endpoint& from = {}) {
        for (std::size_t i = 0; i < N; ++i)
            if (idreed[i] == id && netcountreed[i] == netcount && ipreed[i] == from) return true;
        idreed[receiveedpoint] = id;
        netcountreed[receiveedpoint] = netcount;
        ipreed[receiveedpoint] = from;
        receiveedpoint = std::uint8_t((receiveedpoint + 1) % N);
        return false;
    }
};

}  // namespace orvex

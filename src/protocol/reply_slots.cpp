/*
 * Counts calls for a pending request and decides whether to wait, resend or give up.
 */
#include "protocol/reply_slots.h"

namespace orvex {

RetryStep stepRetry(ReplySlot& slot, std::span<const std::uint8_t> replytime, int replyci, int quietTimeouts,
                    bool earlyResend) {
    slot.time += 1;
    // Once the list runs out, its last interval repeats. replytime must not be empty, as size() -
    // 1 would wrap.
    const std::size_t idx = slot.ci < replytime.size() ? slot.ci : replytime.size() - 1;
    if (slot.time < replytime[idx]) return RetryStep::Wait;
    slot.time = 0;
    slot.ci += 1;
    if (slot.ci >= replyci) return RetryStep::GiveUp;
    // With quietTimeouts 2, replyci 5 and no earlyResend, expiries 1 and 2 give Timeout, 3 and 4
    // Resend, and the fifth GiveUp.
    if (slot.ci >= quietTimeouts + 1 || earlyResend) return RetryStep::Resend;
    return RetryStep::Timeout;
}

}  // namespace orvex

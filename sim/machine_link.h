#pragma once
// The machine's end of the WiFi link: reads its socket, tells probes, requests
// and answers apart, answers repeats from its cache, resends its own requests
// until answered, and passes everything it sends through the failure modes.
// It moves and frames bytes; what the machine does is its handler's business.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/udp_socket.h"
#include "sim/answer_cache.h"
#include "sim/counters.h"
#include "sim/exchange.h"
#include "sim/failure_modes.h"

namespace orvex::sim {

struct PendingRequest {
    std::uint32_t netcount = 0;
    std::uint8_t code = 0;
    Endpoint to;
    std::vector<std::uint8_t> bytes;
    std::int64_t nextMs = 0;   // next timeout
    std::size_t timeouts = 0;  // gaps elapsed so far
};

// What the link hears: decided by the machine's power state.
enum class Hearing { Everything, AnswersOnly, Nothing };

class LinkHandler {
public:
    virtual ~LinkHandler() = default;
    virtual Hearing hearing() const = 0;
    virtual void onProbe(std::uint8_t probe, const Endpoint& from, std::int64_t nowMs) = 0;
    // A new request; its answer is sent and cached for repeats.
    virtual Answer onRequest(const Request& request) = 0;
    // Runs once the answer to a new request has been sent.
    virtual void afterAnswer(std::int64_t /*nowMs*/) {}
    virtual void onSettled(const PendingRequest& request, const std::uint8_t* data, std::size_t size, std::int64_t nowMs) = 0;
    virtual void onGivenUp(const PendingRequest& request, std::int64_t nowMs) = 0;
    // A datagram that was not framed (or was cut) and is dropped.
    virtual void onRefused(const char* /*why*/, const Endpoint& /*from*/, std::int64_t /*nowMs*/) {}
};

class MachineLink {
public:
    static constexpr std::size_t maxPending = 8;

    MachineLink(UdpSocketFactory& factory, FailureModes& failures, SimCounters& counters, std::vector<int> retryGapsMs,
                std::uint32_t id, std::uint32_t firstNetcount);

    bool open(const Endpoint& local);
    void close();
    bool isOpen() const { return socket_ != nullptr; }
    Endpoint localEndpoint() const;
    int nativeHandle() const;

    // Reads and handles every waiting datagram.
    void drain(std::int64_t nowMs, LinkHandler& handler);
    // Resends or gives up the machine's own requests, then sends what the
    // delay mode held back and is now due.
    void runTimers(std::int64_t nowMs, LinkHandler& handler);

    // Sends a request of the machine's own; its sequence number, 0 when every slot is busy.
    std::uint32_t sendRequest(std::uint8_t code, const std::vector<std::uint8_t>& payload, const Endpoint& to,
                              std::int64_t nowMs);
    void cancel(std::uint32_t netcount);
    void cancel(std::uint8_t code, const Endpoint& to);
    void cancelAll();
    std::size_t pendingCount() const { return pending_.size(); }
    const std::vector<PendingRequest>& pending() const { return pending_; }

    // A rebooted machine remembers no request.
    void forgetRequests() { cache_.clear(); }

    std::uint32_t id() const { return id_; }
    std::uint32_t nextNetcount() const { return netcount_; }

private:
    void handleDatagram(const std::uint8_t* data, std::size_t size, const Endpoint& from, std::int64_t nowMs,
                        LinkHandler& handler);
    // Every datagram leaves through here.
    void transmit(const Endpoint& to, const std::vector<std::uint8_t>& bytes, std::int64_t nowMs);
    void sendNow(const Endpoint& to, const std::vector<std::uint8_t>& bytes);

    struct Delayed {
        std::int64_t dueMs;
        Endpoint to;
        std::vector<std::uint8_t> bytes;
    };

    UdpSocketFactory& factory_;
    FailureModes& failures_;
    SimCounters& counters_;
    std::vector<int> gaps_;
    std::uint32_t id_;
    std::uint32_t netcount_;
    std::unique_ptr<UdpSocket> socket_;
    AnswerCache cache_;
    std::vector<PendingRequest> pending_;
    std::vector<Delayed> delayed_;
    bool answering_ = false;
    std::vector<std::uint32_t> heldBack_;  // requests started while answering
    std::vector<std::uint8_t> rx_;
};

}  // namespace orvex::sim

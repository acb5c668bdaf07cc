/*
 * Tests drive a simulated machine over an in-memory network with a clock they move by hand.
 * start() must come first: it opens the machine, binds the application's socket and polls once.
 * After that a test queues datagrams with request(), repeat(), answer() or sendRaw(), lets the
 * machine act on them with poll() or advance(), and drains the replies with received(); exchange()
 * and status() join these steps. They share `now`, the time handed to the machine, and `netcount`,
 * the number the next request takes.
 */
#pragma once
// A simulated machine on the in-memory network, an application endpoint that
// talks to it, and decoders written from the wire layouts (independently of
// the simulator's own encoders).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/fakes/fake_network.h"
#include "protocol/bytes.h"
#include "protocol/frame.h"
#include "protocol/o.h"
#include "sim/sim_machine.h"

namespace orvex::sim::testing {

constexpr std::uint16_t kAppPort = 5000;
constexpr std::uint32_t kAppId = 0x44332211;

// One datagram as the application received it.
struct Received {
    std::vector<std::uint8_t> bytes;
    Endpoint from;

    // Reads 0 past the end, so first(), code() and the two kind tests also work on the empty
    // Received that exchange() returns when nothing came.
    std::uint8_t at(std::size_t i) const { return i < bytes.size() ? bytes[i] : 0; }
    std::uint8_t first() const { return at(0); }
    std::uint8_t code() const { return at(0) & 0x1F; }
    bool isAnswer() const { return (at(0) & 0xC0) == 0xC0; }
    bool isRequest() const { return (at(0) & 0xC0) == 0x80; }
    // Unlike at(), these three index unchecked and need the full 11-byte header to be there.
    std::uint32_t id() const { return rd32(&bytes[1]); }
    std::uint32_t netcount() const { return rd32(&bytes[5]); }
    std::uint16_t lengthField() const { return rd16(&bytes[9]); }
};

// The machine description of a findreply, read straight from its layout.
struct Description {
    std::uint8_t model, pcb, color, zt, netstate, power, dianliang, xinhao;
    std::uint16_t version, dianya, batv, wendu, safecodejm;
    std::string name;
};

inline Description describeFindreply(const Received& r) {
    const auto& b = r.bytes;
    Description d{};
    d.model = b[4];
    d.pcb = b[11];
    // Eleven bits: 0x34 in b[12] and 0x45 in b[13] give version 0x234, and the low five bits of
    // b[13] leave color 5.
    d.version = std::uint16_t(b[12] | ((b[13] >> 5) << 8));
    d.color = b[13] & 0x1F;
    d.zt = b[14] & 0x0F;
    d.netstate = b[14] >> 4;
    d.power = b[15] & 3;
    d.batv = std::uint16_t(b[17] | (((b[15] >> 2) & 7) << 8));
    d.dianya = std::uint16_t(b[16] | (((b[15] >> 5) & 7) << 8));
    d.dianliang = b[18];
    d.wendu = std::uint16_t(b[19] | (b[20] << 8));
    d.xinhao = b[21];
    d.safecodejm = std::uint16_t(b[22] | (b[23] << 8));
    d.name.assign(b.begin() + 25, b.begin() + 25 + b[24]);
    return d;
}

// The 27-byte status report, read straight from its layout.
struct Status {
    std::uint8_t zt, netstate, power, dianliang, xinhao;
    std::uint16_t dianya, batv, wendu, progress, sytime, speed;
    bool isdownsp;
    std::uint32_t dktime;
};

inline Status readStatus(const Received& r) {
    const auto& b = r.bytes;
    Status s{};
    s.zt = b[11] & 0x0F;
    s.netstate = b[11] >> 4;
    s.power = b[12] & 3;
    // Byte 12 carries power in bits 0-1, the top of batv in 2-4 and of dianya in 5-7: 0x25 with
    // b[14] = 0x97 and b[13] = 0xF9 gives 1, 407 and 505.
    s.batv = std::uint16_t(b[14] | (((b[12] >> 2) & 7) << 8));
    s.dianya = std::uint16_t(b[13] | (((b[12] >> 5) & 7) << 8));
    s.dianliang = b[15];
    s.wendu = std::uint16_t(b[16] | (b[17] << 8));
    s.xinhao = b[18];
    const std::uint16_t p = std::uint16_t(b[19] | (b[20] << 8));
    s.progress = p & 0x7FFF;
    s.isdownsp = (p & 0x8000) != 0;
    s.dktime = std::uint32_t(b[21] | (b[22] << 8) | ((b[23] >> 4) << 16));
    s.speed = std::uint16_t(b[26] | ((b[23] & 0x0F) << 8));
    s.sytime = std::uint16_t(b[24] | (b[25] << 8));
    return s;
}

inline std::vector<std::uint8_t> frame(std::uint8_t first, std::uint32_t id, std::uint32_t netcount,
                                       const std::vector<std::uint8_t>& payload = {}) {
    std::vector<std::uint8_t> d(11 + payload.size());
    d[0] = first;
    wr32(&d[1], id);
    wr32(&d[5], netcount);
    // The length counts the header too, so a two-byte payload gives 13.
    wr16(&d[9], std::uint32_t(d.size()));
    std::copy(payload.begin(), payload.end(), d.begin() + 11);
    return d;
}

class SimOnFakeNet : public ::testing::Test {
protected:
    FakeNetwork net;
    std::unique_ptr<SimMachine> sim;
    std::unique_ptr<UdpSocket> app;
    std::int64_t now = 1000;
    std::uint32_t netcount = 700000;
    // Must match the port that start() forces on the machine.
    Endpoint machineAt{0x7F000001, 3333};

    void start(SimOptions o = {}) {
        o.port = 3333;
        sim = std::make_unique<SimMachine>(std::move(o), net);
        ASSERT_TRUE(sim->open());
        app = net.create();
        ASSERT_TRUE(app->bind({0, kAppPort}));
        sim->poll(now);
    }

    void sendRaw(const std::vector<std::uint8_t>& d) { app->sendTo(machineAt, d.data(), d.size()); }
    void probe(std::uint8_t kind = o::find) { sendRaw({kind}); }
    // A new request of the application's; its sequence number.
    std::uint32_t request(std::uint8_t code, const std::vector<std::uint8_t>& payload = {}) {
        // The number used is returned, 700000 the first time, for matching against the answer or
        // for repeat().
        const std::uint32_t n = netcount++;
        sendRaw(frame(std::uint8_t(0x80 | code), kAppId, n, payload));
        return n;
    }
    // Takes the old number and leaves netcount alone, so the machine sees the same request again.
    void repeat(std::uint8_t code, std::uint32_t n, const std::vector<std::uint8_t>& payload = {}) {
        sendRaw(frame(std::uint8_t(0x80 | code), kAppId, n, payload));
    }
    // The application's answer to one of the machine's requests.
    void answer(const Received& machineRequest, std::uint8_t code) {
        // Echoes the machine's own id and number, not the application's, with no payload.
        sendRaw(frame(std::uint8_t(0xC0 | code), machineRequest.id(), machineRequest.netcount()));
    }

    void poll() { sim->poll(now); }
    // Moves time on in 10 ms steps, polling at each.
    void advance(std::int64_t ms) {
        // Rounds up to whole steps: advance(25) polls three times and moves time on 30 ms.
        for (std::int64_t t = 0; t < ms; t += 10) {
            now += 10;
            sim->poll(now);
        }
    }

    std::vector<Received> received() {
        std::vector<Received> out;
        std::uint8_t buf[2048];
        Endpoint from;
        // A negative result means the queue is empty; 0 is an empty datagram and is kept.
        for (int n; (n = app->receive(buf, sizeof buf, from)) >= 0;) out.push_back({{buf, buf + n}, from});
        return out;
    }
    // Polls once and returns the one datagram that came back.
    Received exchange() {
        poll();
        auto r = received();
        EXPECT_EQ(r.size(), 1u);
        return r.empty() ? Received{} : r.front();
    }
    Status status() {
        request(o::report);
        return readStatus(exchange());
    }
};

}  // namespace orvex::sim::testing

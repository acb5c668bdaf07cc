#pragma once
// An application connected to one Q1 on the fake network, with a work area
// the tests fill, and the machine's side of the job exchanges by hand.
#include <memory>
#include <vector>

#include "job/items.h"
#include "link_fixture.h"

namespace orvex::testing {

using Bytes = std::vector<std::uint8_t>;

class JobTest : public LinkTest {
protected:
    static constexpr Endpoint kMachine{0xC0A80120, 3333};
    static constexpr std::uint32_t kId = q1id(3);

    void SetUp() override {
        startApp();
        connectTo(kId, kMachine);
        h.fake.net.sent.clear();
        h.fake.vibrator.calls.clear();
    }
    client& machine() { return *app->u.nowclient; }
    void addPicture(int x = 10, int y = 10, int w = 4, int h = 3, int tone = 0) {
        app->f.listtp.push_back(testitems::solid(x, y, w, h, tone));
        app->f.listisok = false;
    }
    void addGcode() {
        app->f.listtp.push_back(testitems::gcode(0, 0, {{1, 1, 0}, {5, 1, 1}, {5, 5, 2}}));
        app->f.listisok = false;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) app->frame({});
    }
    void ticks(int n) {
        for (int i = 0; i < n; ++i) app->tick();
    }
    // Requests of this code the application sent, whole datagrams.
    std::vector<Bytes> sent(std::uint8_t code) const {
        std::vector<Bytes> out;
        for (const auto& d : h.fake.net.sent)
            if (d.bytes.size() >= 11 && d.bytes[0] == (0x80 | code)) out.push_back(d.bytes);
        return out;
    }
    std::size_t sentTotal() const { return h.fake.net.sent.size(); }
    // A request of the machine's; the answer the application sent back.
    Bytes machineAsks(std::uint8_t code, Bytes payload, std::uint32_t netcount = 0) {
        const std::size_t before = h.fake.net.sent.size();
        deliver(kMachine, frame(0x80 | code, kId, netcount ? netcount : seq++, std::move(payload)));
        if (h.fake.net.sent.size() == before) return {};
        return h.fake.net.sent.back().bytes;
    }
    static Bytes payload(const Bytes& d) { return {d.begin() + 11, d.end()}; }
    // The machine's answer to the application's pending request of this code.
    void machineAnswers(std::uint8_t code, Bytes p = {}) { answer(code, kMachine, std::move(p)); }
    int pending(std::uint8_t code) const {
        int n = 0;
        for (const auto& s : app->u.replylist.slots) n += s.pending() && s.code() == code;
        return n;
    }
};

}  // namespace orvex::testing

#pragma once
// An application on the fake network with helpers that speak for machines.
#include <gtest/gtest.h>

#include "support/app_harness.h"
#include "wire.h"

namespace orvex::testing {

constexpr std::uint32_t q1id(std::uint32_t low) { return 0x01000000u | low; }

class LinkTest : public ::testing::Test {
protected:
    AppHarness h;
    App* app = nullptr;
    std::uint32_t seq = 500;

    // autoconnect 2 unless a test says otherwise, so machines stay in the list.
    void startApp(int autoconnect = 2) {
        h.fake.prefs.setInt("autoconnect", autoconnect);
        app = &h.start();
    }
    void SetUp() override {}

    Widget* widget(const std::string& name) const { return app->widgets.find(name); }
    Label& label(const std::string& name) { return app->widgets.get<Label>(name); }
    Image& image(const std::string& name) { return app->widgets.get<Image>(name); }
    const std::string& status() const { return app->u.zttext.text(); }

    void deliver(const Endpoint& from, const std::vector<std::uint8_t>& d) { app->u.receive(d.data(), d.size(), from); }
    // A findreply as the machine sends it after a probe.
    void findreply(std::uint32_t id, const Endpoint& from, const Desc& d = {}) {
        deliver(from, frame(0x82, id, seq++, findReplyPayload(d)));
    }
    // The last datagram the application sent with this code (nullptr if none).
    const Datagram* lastSent(std::uint8_t code) const {
        for (auto it = h.fake.net.sent.rbegin(); it != h.fake.net.sent.rend(); ++it)
            if (it->bytes.size() >= 11 && (it->bytes[0] & 0x9F) == (0x80 | code)) return &*it;
        return nullptr;
    }
    int sentCount(std::uint8_t firstByte) const {
        int n = 0;
        for (const auto& d : h.fake.net.sent) n += !d.bytes.empty() && d.bytes[0] == firstByte;
        return n;
    }
    // Answers the application's pending request of this code from `from`.
    void answer(std::uint8_t code, const Endpoint& from, std::vector<std::uint8_t> payload = {}) {
        const Datagram* req = lastSent(code);
        ASSERT_NE(req, nullptr) << "no request " << int(code);
        deliver(from, frame(0xC0 | code, rd32(req->bytes.data() + 1), rd32(req->bytes.data() + 5), payload));
    }
    // Connects the app to one Q1 on the fake network and brings it online.
    void connectTo(std::uint32_t id, const Endpoint& ep, const Desc& d = {}) {
        findreply(id, ep, d);
        app->u.selectclient(id);
        answer(o::findreply, ep);
        ASSERT_TRUE(app->u.nowonline);
    }
};

}  // namespace orvex::testing

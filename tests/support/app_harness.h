#pragma once
// An application context on fake platform services, built afresh per test.
#include <memory>

#include "app/app.h"
#include "platform/fakes/fake_network.h"
#include "platform/fakes/recording_device.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "protocol/bytes.h"
#include "protocol/frame.h"

namespace orvex::testing {

struct FakeServices {
    MemoryPrefs prefs;
    FakeNetwork net;
    FakeNetInterfaces interfaces;
    SeededRandom random{1234};
    RecordingVibrator vibrator;
    RecordingSound sound;
    RecordingScreen screen;
    RecordingLifecycle lifecycle;
    TextRenderer* text = nullptr;  // tests of the text tool hand a real one

    FakeServices() {
        interfaces.interfaces.push_back({"wlan0", {0x10, 0x20, 0x30, 0x40, 0x50, 0x60}, {{0xC0A80105, 0xFFFFFF00}}});
    }
    Services services() {
        Services s;
        s.prefs = &prefs;
        s.udp = &net;
        s.net = &interfaces;
        s.random = &random;
        s.vibrator = &vibrator;
        s.sound = &sound;
        s.screen = &screen;
        s.lifecycle = &lifecycle;
        s.text = text;
        return s;
    }
};

class AppHarness {
public:
    FakeServices fake;
    std::unique_ptr<App> app;

    // A returning user: a language is stored, so start-up runs in full.
    explicit AppHarness(int language = 2) {
        if (language) fake.prefs.setInt("language", language);
    }
    App& start() {
        app = std::make_unique<App>(fake.services());
        app->start();
        return *app;
    }
    // Runs n receive-loop periods.
    void periods(int n) {
        for (int i = 0; i < n; ++i) app->re();
    }
};

// Builds a framed datagram: code byte as given (bits included), id, netcount, payload.
inline std::vector<std::uint8_t> frame(std::uint8_t code, std::uint32_t id, std::uint32_t netcount,
                                       std::vector<std::uint8_t> payload = {}) {
    std::vector<std::uint8_t> d(11 + payload.size());
    d[0] = code;
    wr32(d.data() + 1, id);
    wr32(d.data() + 5, netcount);
    wr16(d.data() + 9, std::uint32_t(d.size()));
    std::copy(payload.begin(), payload.end(), d.begin() + 11);
    return d;
}

}  // namespace orvex::testing

#pragma once
// An application on real POSIX sockets beside a simulated engraver on
// 127.0.0.1 at a free port, found through the probe-address preference.
// Both sides run on time the test hands out; nothing sleeps. The host's own
// networks are left out (no interfaces), so only the simulator answers.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "app/app.h"
#include "platform/fakes/fake_network.h"
#include "platform/fakes/recording_device.h"
#include "platform/posix/posix_udp.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "sim/sim_machine.h"

namespace orvex::testing {

constexpr std::uint32_t loopback = 0x7F000001;

class SimFixture : public ::testing::Test {
protected:
    MemoryPrefs prefs;
    PosixUdpFactory sockets;
    FakeNetInterfaces interfaces;  // none: the probe address is the only way out
    SeededRandom random{99};
    RecordingVibrator vibrator;
    RecordingSound sound;
    RecordingScreen screen;
    RecordingLifecycle lifecycle;
    std::unique_ptr<sim::SimMachine> machine;
    std::unique_ptr<App> app;
    std::int64_t now = 0;  // the simulator's clock, in step with the app's timers
    BleCentral* bleCentral = nullptr;    // the app's Bluetooth LE central, if the test gives one
    PictureCodec* codec = nullptr;       // the app's picture codec and files, if the test gives them
    FileStore* files = nullptr;
    std::function<void(int ms)> alsoRun;  // moves whatever else the test runs (a fake central) on

    // Starts the simulator; the application will probe it.
    void startMachine(sim::SimOptions o = {}) {
        o.port = 0;
        o.bindAddr = loopback;
        machine = std::make_unique<sim::SimMachine>(std::move(o), sockets);
        ASSERT_TRUE(machine->open());
    }
    // `udp` replaces the plain loopback sockets (a lossy wrapper, say).
    void startApp(int autoconnect = 2, UdpSocketFactory* udp = nullptr) {
        ASSERT_TRUE(machine) << "start the machine first";
        prefs.setInt("language", 2);
        prefs.setInt("autoconnect", autoconnect);
        prefs.setString("probeaddrs", "127.0.0.1:" + std::to_string(machine->localEndpoint().port));
        Services s;
        s.prefs = &prefs;
        s.udp = udp ? udp : &sockets;
        s.net = &interfaces;
        s.random = &random;
        s.vibrator = &vibrator;
        s.sound = &sound;
        s.screen = &screen;
        s.lifecycle = &lifecycle;
        s.ble = bleCentral;
        s.codec = codec;
        s.files = files;
        app = std::make_unique<App>(s);
        app->start();
        ASSERT_NE(app->u.socket(), nullptr);
    }
    // Both sides move on in 10 ms steps.
    void run(int ms) {
        for (int t = 0; t < ms; t += 10) step();
    }
    // Runs until `done` holds, for at most `ms`; whether it held.
    bool runUntil(const std::function<bool()>& done, int ms) {
        for (int t = 0; t < ms; t += 10) {
            if (done()) return true;
            step();
        }
        return done();
    }
    client* listed() const {
        for (const auto& c : app->u.listclient)
            if (c->id == machine->id()) return c.get();
        return nullptr;
    }
    std::string text(const std::string& label) { return app->widgets.get<Label>(label).text(); }
    // Finds the simulator, selects it and waits until the link is online.
    void connect() {
        ASSERT_TRUE(runUntil([&] { return listed() != nullptr; }, 2000)) << "the simulator was not found";
        app->u.selectclient(machine->id());
        ASSERT_TRUE(runUntil([&] { return app->u.nowonline; }, 2000)) << "no answer to the connect request";
    }

private:
    void step() {
        app->advance(10);
        now += 10;
        machine->poll(now);
        if (alsoRun) alsoRun(10);
    }
};

}  // namespace orvex::testing

#pragma once
// The application window beside a simulated engraver on 127.0.0.1, reached
// through a probe address on real sockets. Both run on time the test hands
// out (the driver's timer steps and the simulator's poll); nothing sleeps.
#include <functional>
#include <memory>
#include <string>

#include "platform/posix/posix_udp.h"
#include "sim/sim_machine.h"
#include "window_harness.h"

namespace orvex::testing {

class SimWindow : public WindowHarness {
public:
    PosixUdpFactory sockets;
    FakeNetInterfaces noInterfaces;  // only the probe address leads anywhere
    std::unique_ptr<sim::SimMachine> machine;
    std::int64_t now = 0;

    // Starts the simulator and the window (English, timers stopped).
    bool start(sim::SimOptions o = {}) {
        o.port = 0;
        o.bindAddr = 0x7F000001;
        machine = std::make_unique<sim::SimMachine>(std::move(o), sockets);
        if (!machine->open()) {
            ADD_FAILURE() << "the simulator could not open its socket";
            return false;
        }
        {
            FilePrefs p(prefsPath().toStdString());
            p.setInt("language", 2);
            p.setInt("autoconnect", 2);
            if (!p.save()) return false;
        }
        DriverOptions d = options();
        d.udp = &sockets;
        d.net = &noInterfaces;
        d.probes = {QStringLiteral("127.0.0.1:%1").arg(machine->localEndpoint().port)};
        return open(d);
    }

    // Both sides move on in 10 ms steps: frames every 20 ms, the receive
    // loop every 40 ms, the tick every 100 ms, as the driver's timers do.
    void run(int ms) {
        for (int t = 0; t < ms; t += 10) step();
        QCoreApplication::processEvents();
    }
    bool runUntil(const std::function<bool()>& done, int ms) {
        for (int t = 0; t < ms; t += 10) {
            if (done()) return true;
            step();
        }
        QCoreApplication::processEvents();
        return done();
    }

    // Finds the simulator, selects it and waits until it answers.
    bool connect() {
        auto listed = [&] {
            for (const auto& c : app().u.listclient)
                if (c->id == machine->id()) return true;
            return false;
        };
        if (!runUntil(listed, 3000)) {
            ADD_FAILURE() << "the simulator was not found";
            return false;
        }
        app().u.selectclient(machine->id());
        if (!runUntil([&] { return app().u.nowonline; }, 3000)) {
            ADD_FAILURE() << "no answer to the connect request";
            return false;
        }
        render();
        return true;
    }

private:
    void step() {
        now += 10;
        if (now % 20 == 0) driver->runFrame();
        if (now % 40 == 0) driver->runRe();
        if (now % 100 == 0) driver->runTick();
        machine->poll(now);
    }
};

}  // namespace orvex::testing

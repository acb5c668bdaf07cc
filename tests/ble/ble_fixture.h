#pragma once
// The application beside a simulated engraver reached over Bluetooth LE
// through the fake central (and the WiFi simulator of the engraving
// fixture, so both links can be compared). Everything runs on time the test
// hands out.
#include <string>

#include "ble/ble.h"
#include "e2e/engrave_fixture.h"
#include "platform/fakes/fake_ble_central.h"
#include "sim/ble_machine.h"

namespace orvex::testing {

inline const std::string bleAddr = "C4:DE:E2:10:20:30";

class BleTest : public EngraveTest {
protected:
    FakeBleCentral central{11};
    std::unique_ptr<sim::BleSimMachine> bleMachine;
    // The app lets go of the central when it ends, so it ends first.
    ~BleTest() override { app.reset(); }

    // The WiFi simulator, the Bluetooth LE one and the app; nothing searches
    // over Bluetooth LE until the test says so.
    void startBoth(sim::SimOptions bleOptions = {}) { startBoth(bleOptions, false); }
    // One machine reached by both links: its two sides share its records.
    void startOneMachineOnBothLinks(const sim::SimOptions& o) { startBoth(o, true); }
    void startBoth(sim::SimOptions bleOptions, bool oneMachine) {
        if (oneMachine) startMachine(bleOptions);
        else startMachine();
        bleMachine = std::make_unique<sim::BleSimMachine>(std::move(bleOptions), bleAddr,
                                                          oneMachine ? machine->records() : nullptr);
        central.addPeripheral(*bleMachine);
        bleCentral = &central;
        alsoRun = [this](int ms) { central.advance(ms); };
        startApp();
    }
    ble& b() { return app->b; }
    sim::EngravingEngine& bleEngine() { return bleMachine->engine(); }
    btclient* bleListed() const { return app->b.findClient(bleAddr); }
    void bleSearch() {
        b().intfind(true);
        ASSERT_TRUE(until([&] { return bleListed() != nullptr; }, 3000)) << "the machine was not heard";
    }
    // Searches, selects the machine and waits for the subscription.
    void bleOnline() {
        bleSearch();
        b().selectclient(bleAddr);
        ASSERT_TRUE(until([&] { return b().connected; }, 3000)) << "no connection";
        F& f = app->f;
        f.dktimenum.setValueWithoutNotify("3");
        f.dklaserAnum.setValueWithoutNotify("100");
        f.dkcinum.setValueWithoutNotify("1");
        f.fscombox.setValueWithoutNotify(1);
        f.listisok = false;
    }
    const sim::EngravingResult* blePlayToEnd(std::uint8_t mode, int ms = 120000) {
        const int before = bleEngine().jobsSeen();
        const std::size_t kept = bleEngine().results().size();
        app->u.play(mode);
        const bool ended = until(
            [&] {
                return bleEngine().jobsSeen() > before && bleEngine().results().size() > kept &&
                       !bleEngine().jobRunning();
            },
            ms);
        EXPECT_TRUE(ended) << "the job did not end";
        return ended ? bleEngine().lastResult() : nullptr;
    }
    // The frame the app wrote last, if any.
    std::vector<std::uint8_t> lastWritten() const {
        return central.written.empty() ? std::vector<std::uint8_t>{} : central.written.back();
    }
};

// A frame as the machine would notify it.
inline std::vector<std::uint8_t> bleFrame(std::uint8_t code, std::uint16_t netcount, std::vector<std::uint8_t> payload = {}) {
    std::vector<std::uint8_t> f(4 + payload.size());
    f[0] = code;
    f[1] = std::uint8_t(netcount);
    f[2] = std::uint8_t(netcount >> 8);
    f[3] = std::uint8_t(f.size());
    std::copy(payload.begin(), payload.end(), f.begin() + 4);
    return f;
}

}  // namespace orvex::testing

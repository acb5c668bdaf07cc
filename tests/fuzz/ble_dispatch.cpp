// Arbitrary notifications and advertisements into the Bluetooth LE link, on
// the machine list and while connected, with the timers and the central
// running in between: nothing may crash, leak, write an oversized frame or
// leave the link pointing at a machine it no longer lists.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "platform/fakes/fake_ble_central.h"
#include "support/app_harness.h"

namespace {

using namespace orvex;

// Aborts by itself rather than through assert, so the check also holds in a build with NDEBUG, and
// the fuzzer sees the abort as a failing input.
void check(bool ok) {
    if (!ok) std::abort();
}

const std::string kAddr = "C4:DE:E2:00:00:07";

// A Q1 with the firmware it needs; it takes whatever is written.
class Machine final : public FakeBlePeripheral {
public:
    std::string address() const override { return kAddr; }
    std::string name() const override { return "Orvex Q1"; }
    std::vector<std::uint8_t> advertisement() const override {
        return {0x34, 0xA5, 1, 3, 1, 0x10, 1, 0, 0, 80, 0xC2, 1, 0, 0};
    }
    std::vector<std::pair<std::string, std::string>> characteristics() const override { return {{"s", "c"}}; }
    void onConnected(FakeBleCentral&, std::int64_t) override {}
    void onDisconnected(std::int64_t) override {}
    // The upper bound on a frame is enforced here, at the receiving end: a write of 181 bytes
    // passes, one of 182 aborts the run.
    void onWrite(const std::uint8_t*, std::size_t len, std::int64_t) override { check(len <= 181); }
};

// Advertises whatever the input says, under one of a few addresses.
class Stranger final : public FakeBlePeripheral {
public:
    std::vector<std::uint8_t> adv;
    std::string addr = "00:00:00:00:00:01";
    std::string label;
    std::string address() const override { return addr; }
    std::string name() const override { return label; }
    // Signal strength follows the payload length and stays within 0 to -127: 200 bytes give 200 %
    // 128 = 72, so -72.
    int rssi() const override { return -int(adv.size() % 128); }
    std::vector<std::uint8_t> advertisement() const override { return adv; }
    std::vector<std::pair<std::string, std::string>> characteristics() const override { return {}; }
    void onConnected(FakeBleCentral&, std::int64_t) override {}
    void onDisconnected(std::int64_t) override {}
    void onWrite(const std::uint8_t*, std::size_t, std::int64_t) override {}
};

// One application and its fakes, kept across inputs so that not every input pays for a start.
// Members are destroyed in reverse order, so app goes before the central and services it was built
// from; keep it last.
struct Rig {
    std::unique_ptr<Stranger> stranger;
    std::unique_ptr<orvex::testing::FakeServices> fake;
    std::unique_ptr<FakeBleCentral> central;
    std::unique_ptr<Machine> machine;
    std::unique_ptr<App> app;
    int uses = 0;

    void build() {
        // The old application must go first, since the assignments below destroy the central and
        // services it was given.
        app.reset();
        central = std::make_unique<FakeBleCentral>(3);
        central->keepWritten = false;
        machine = std::make_unique<Machine>();
        stranger = std::make_unique<Stranger>();
        central->addPeripheral(*machine);
        central->addPeripheral(*stranger);
        fake = std::make_unique<orvex::testing::FakeServices>();
        fake->prefs.setInt("language", 2);
        fake->prefs.setInt("autoconnect", 2);
        Services s = fake->services();
        s.ble = central.get();
        app = std::make_unique<App>(s);
        app->start();
        app->b.intfind(false);
        step(800);
        uses = 0;
    }
    // Moves both clocks in slices of 10 ms, the central first, so the two never drift apart by
    // more than one slice. A time that is no multiple of 10 rounds up: 15 runs two slices.
    void step(int ms) {
        for (int t = 0; t < ms; t += 10) {
            central->advance(10);
            app->advance(10);
        }
    }
    void prepare(bool connected) {
        // The null test must stay first, as the last one reads through app. A build sets uses to
        // 0, so 300 more inputs share that application and the next one rebuilds it, unless the
        // widget names pass 4000 earlier.
        if (!app || ++uses > 300 || app->widgets.names().size() > 4000) build();
        app->m.nobtn();
        if (app->u.nowisudp) app->b.intfind(false);
        if (!connected) {
            if (app->b.nowclient) app->u.backfind();
            return;
        }
        // Selecting alone does not finish the connection; the central and the timers get 500 ms to
        // bring it up. An input that starts already connected skips this.
        if (!app->b.connected) {
            app->b.selectclient(kAddr);
            step(500);
        }
    }
};

Rig rig;

// Compares the link's three pointers by address with the entries listclient owns; null is allowed.
// Also holds pending replies to six and requires a current machine while connected.
void consistent(App& app) {
    for (btclient* c : {app.b.nowclient, app.b.selectedclient, app.b.replyclient}) {
        if (!c) continue;
        bool listed = false;
        for (const auto& l : app.b.listclient) listed |= l.get() == c;
        check(listed);
    }
    check(app.b.replylist.pendingCount() <= 6);
    check(!app.b.connected || app.b.nowclient);
}

}  // namespace

// Bit 0 of the first byte picks the starting state. After it, the low three bits of each control
// byte choose the step: 5 runs the clocks, 6 a tick, 7 a frame, 4 an advertisement and 0 to 3 a
// notification, the last two followed by a length byte and payload.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    rig.prepare(data[0] & 1);
    App& app = *rig.app;
    std::size_t i = 1;
    while (i < size) {
        const std::uint8_t ctrl = data[i++];
        switch (ctrl & 7) {
            // The upper five bits give 10 to 320 ms: 0xFD has 31 there, so 10 + 310.
            case 5: rig.step(10 + (ctrl >> 3) * 10); break;
            case 6: app.tick(); break;
            case 7: app.frame({(ctrl & 8) != 0, (ctrl & 16) != 0}); break;
            default: {
                if (i >= size) return 0;
                const std::size_t want = data[i++];
                // A length beyond the input is cut to what is left: 200 with 5 bytes remaining
                // gives 5, and zero is allowed.
                const std::size_t len = std::min(want, size - i);
                std::vector<std::uint8_t> f(data + i, data + i + len);
                i += len;
                if ((ctrl & 7) == 4) {
                    // Another machine advertises; the central delivers it on its next scan.
                    if ((ctrl & 8) && len >= 2) {
                        f[0] = 0x34;
                        f[1] = 0xA5;
                    }
                    rig.stranger->adv = f;
                    rig.stranger->addr = "00:00:00:00:00:0" + std::to_string((ctrl >> 4) & 7);
                    rig.stranger->label.assign(f.begin(), f.begin() + std::ptrdiff_t(std::min<std::size_t>(len, 12)));
                    rig.step(100);
                    continue;
                }
                // Help the fuzzer past the frame checks now and then.
                if ((ctrl & 8) && len >= 4) {
                    f[0] |= 0x80;
                    f[3] = std::uint8_t(len);
                    if ((ctrl & 16) && len >= 4) {
                        // Three bits give 0 to 7, so 6 and 7 wrap to slots 0 and 1. Control byte
                        // 0x38 picks slot 1.
                        const auto& slot = app.b.replylist.slots[(ctrl >> 5) % 6];
                        f[0] |= 0x40;
                        // The low 16 bits of the slot's count go in low byte first, 0x1234 as 0x34
                        // 0x12, so that the frame can match that request.
                        f[1] = std::uint8_t(slot.netcount);
                        f[2] = std::uint8_t(slot.netcount >> 8);
                    }
                }
                app.b.re(f);
            }
        }
        consistent(app);
    }
    return 0;
}

// The Bluetooth LE link as the user sees it: choosing it as the default
// network, its machines in the list, the long-search hint and the firmware
// panel's note, against the simulated engraver behind the fake central.
#include "platform/fakes/fake_ble_central.h"
#include "platform/posix/file_prefs.h"
#include "sim/ble_machine.h"
#include "window_harness.h"

using namespace orvex;
using namespace orvex::testing;

namespace {

class BleWindow : public ::testing::Test {
protected:
    // Declared before the window, so the app ends before its central.
    FakeBleCentral central{3};
    std::unique_ptr<sim::BleSimMachine> machine;
    WindowHarness h;

    void open() {
        machine = std::make_unique<sim::BleSimMachine>(sim::SimOptions{}, "C4:DE:E2:10:20:30");
        central.addPeripheral(*machine);
        {
            FilePrefs p(h.prefsPath().toStdString());
            p.setInt("language", 2);
            p.setInt("autoconnect", 2);
            p.save();
        }
        DriverOptions o = h.options();
        o.ble = &central;
        ASSERT_TRUE(h.open(o));
    }
    // The core's timers and the central, 100 ms a step.
    void run(int ms) {
        for (int t = 0; t < ms; t += 100) {
            central.advance(100);
            for (int i = 0; i < 2; ++i) h.driver->runRe();
            h.driver->runTick();
            h.driver->runFrame();
        }
        h.render();
    }
};

TEST_F(BleWindow, ChoosingBluetoothListsItsMachinesAndConnects) {
    open();
    App& app = h.app();
    app.u.mrnet.setValue(2);
    run(800);
    EXPECT_FALSE(app.u.nowisudp);
    ASSERT_EQ(app.b.listclient.size(), 1u);
    auto* list = h.item("machines");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->property("count").toInt(), 1);
    h.screenshot(QStringLiteral("ble-machine-list.png"));

    QTest::mouseClick(&h.window(), Qt::LeftButton, Qt::NoModifier,
                      list->mapToScene(QPointF(list->width() / 2, 40)).toPoint());
    run(1000);
    EXPECT_TRUE(app.b.connected);
    EXPECT_EQ(app.widgets.get<Label>("nettext").text(), "Bluetooth LE");
    h.screenshot(QStringLiteral("ble-work-screen.png"));
}

TEST_F(BleWindow, ALongSearchShowsTheHint) {
    open();
    machine->advertising = false;
    h.app().b.intfind(true);
    run(11000);
    EXPECT_TRUE(h.shown("findtstext"));
    EXPECT_TRUE(h.textOf("findtstext").startsWith(QStringLiteral("No machine found for a long time")));
    h.screenshot(QStringLiteral("ble-long-search-hint.png"));
}

TEST_F(BleWindow, TheFirmwarePanelCarriesTheBluetoothNote) {
    open();
    App& app = h.app();
    app.b.intfind(true);
    run(800);
    ASSERT_EQ(app.b.listclient.size(), 1u);
    btclient& c = *app.b.listclient.front();
    c.version = std::uint16_t(c.version - 1);
    app.b.selectclient(c.addr);
    ASSERT_TRUE(app.m.isopen);
    app.m.nobtn();
    std::vector<std::uint8_t> fw(100001, 0x11);
    fw[0] = 0xE9;
    app.u.intota(fw, "fw.bin");
    run(500);
    EXPECT_TRUE(app.widgets.get<Panel>("progressbletextoj").visible());
    EXPECT_TRUE(h.shown("progressbfbtext"));
    h.screenshot(QStringLiteral("ble-firmware-panel.png"));
}

}  // namespace

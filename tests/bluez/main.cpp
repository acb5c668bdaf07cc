// The Bluetooth LE road on a real stack: the app's Qt Bluetooth central
// against the BlueZ double on a D-Bus bus of this run's own. The bus must be
// named before anything in the process touches D-Bus (Qt keeps its system
// bus connection for the life of the process), so it is started here, once;
// every test starts its own double on it. The run gets a home of its own.
#include <gtest/gtest.h>

#include "support/private_home.h"

#include <QApplication>

#include "bluez/bus_environment.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const orvex::testing::PrivateHome home("orvex-test-bluez");
    if (!home.ok()) return 1;
    int result = 0;
    {
        ::testing::InitGoogleTest(&argc, argv);
        QApplication app(argc, argv);
        QGuiApplication::setApplicationName(QStringLiteral("orvex-test-bluez"));
        orvex::testing::PrivateBus bus;
        QString why;
        if (GTEST_FLAG_GET(list_tests)) {
            // Listing the tests needs no bus.
        } else if (bus.start(&why)) {
            ::setenv("DBUS_SYSTEM_BUS_ADDRESS", bus.address().toLocal8Bit().constData(), 1);
            // Qt would otherwise ask the daemon owning org.bluez for its
            // version, find none in the double and fall back to kernel sockets.
            ::setenv("BLUETOOTH_FORCE_DBUS_LE_VERSION", "5.66", 1);
            orvex::testing::busAddress() = bus.address();
        } else {
            orvex::testing::busProblem() = why;
        }
        result = RUN_ALL_TESTS();
        bus.stop();
    }
    return result;
}

// The Bluetooth LE road on a real stack: the app's Qt Bluetooth central
// against the BlueZ double on a D-Bus bus of this run's own. The bus must be
// named before anything in the process touches D-Bus (Qt keeps its system
// bus connection for the life of the process), so it is started here, once;
// every test starts its own double on it. The run gets a home of its own.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <QApplication>
#include <filesystem>
#include <string>

#include "bluez/bus_environment.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    std::string home = (std::filesystem::temp_directory_path() / "orvex-test-bluez-XXXXXX").string();
    if (!::mkdtemp(home.data())) return 1;
    const std::filesystem::path h(home);
    std::filesystem::create_directories(h / "run");
    std::filesystem::permissions(h / "run", std::filesystem::perms::owner_all);
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (h / ".config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (h / ".local/share").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (h / ".cache").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (h / "run").c_str(), 1);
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
    std::error_code ec;
    std::filesystem::remove_all(h, ec);
    return result;
}

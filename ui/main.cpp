// The Orvex desktop application.
#include <QApplication>
#include <cstdio>
#include <cstring>

#include "driver/app_driver.h"
#include "driver/command_line.h"
#include "platform/qt_ble_central.h"

int main(int argc, char** argv) {
    // Help needs no display, so it is answered before Qt looks for one.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(orvex::commandLineUsage().toLocal8Bit().constData(), stdout);
            return 0;
        }
    }
    // An application with widgets: the file dialogs are widgets.
    QApplication qapp(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("orvex"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Orvex"));

    const orvex::CommandLine cl = orvex::parseCommandLine(QGuiApplication::arguments());
    if (!cl.error.isEmpty()) {
        std::fprintf(stderr, "orvex: %s\n%s", cl.error.toLocal8Bit().constData(),
                     orvex::commandLineUsage().toLocal8Bit().constData());
        return 2;
    }

    // The Bluetooth LE central outlives the driver that hands it to the core.
    orvex::QtBleCentral bleCentral;
    orvex::DriverOptions options;
    options.ble = &bleCentral;
    options.prefsPath = cl.prefsPath;
    options.probes = cl.probes;
    orvex::AppDriver driver(options);
    QObject::connect(&driver, &orvex::AppDriver::quitRequested, &qapp, &QCoreApplication::quit, Qt::QueuedConnection);
    if (!driver.load()) {
        std::fputs("orvex: the screens could not be loaded\n", stderr);
        return 1;
    }
    return qapp.exec();
}

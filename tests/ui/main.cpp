// The screens (and the file dialogs) need a Qt application object for the
// whole run.
#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("orvex-test-ui"));
    return RUN_ALL_TESTS();
}

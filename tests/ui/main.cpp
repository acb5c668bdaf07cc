// The screens (and the file dialogs) need a Qt application object for the
// whole run.
#include <gtest/gtest.h>

#include <QApplication>
#include <QString>

namespace {
QtMessageHandler previous = nullptr;
// Any warning from the screens' QML fails the test that caused it.
void failOnQmlWarnings(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    const bool qml = (context.file && QString::fromUtf8(context.file).endsWith(QStringLiteral(".qml"))) ||
                     text.contains(QStringLiteral(".qml:"));
    if (qml && type != QtDebugMsg && type != QtInfoMsg && ::testing::UnitTest::GetInstance()->current_test_info())
        ADD_FAILURE() << "QML: " << text.toStdString();
    if (previous) previous(type, context, text);
}
}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    previous = qInstallMessageHandler(failOnQmlWarnings);
    QApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("orvex-test-ui"));
    return RUN_ALL_TESTS();
}

// The screens (and the file dialogs) need a Qt application object for the
// whole run. The run gets a home of its own, so that the desktop's folders
// (pictures, settings) the application finds are never the user's, and two
// runs at once never share one.
#include <gtest/gtest.h>

#include "support/private_home.h"

#include <QApplication>

#include <QFile>
#include <QString>
#include <QTemporaryDir>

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

// The offscreen platform as a phone-shaped screen unless a test asked for
// another one, so the first window is the phone layout the tests expect.
bool phoneScreen(QTemporaryDir& dir) {
    const QByteArray asked = qgetenv("QT_QPA_PLATFORM");
    if (!asked.isEmpty() && asked != "offscreen") return true;
    const QString path = dir.filePath(QStringLiteral("screen.json"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    f.write(R"({"screens":[{"name":"phone","x":0,"y":0,"width":480,"height":1000,"logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})");
    f.close();
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + path).toUtf8());
    return true;
}
}  // namespace

int main(int argc, char** argv) {
    // The tests' own HOME and XDG folders: nothing of the user's is read or written.
    const orvex::testing::PrivateHome home("orvex-test-ui");
    if (!home.ok()) return 1;
    int result = 0;
    {
        QTemporaryDir screenDir;
        if (!phoneScreen(screenDir)) return 2;
        ::testing::InitGoogleTest(&argc, argv);
        previous = qInstallMessageHandler(failOnQmlWarnings);
        QApplication app(argc, argv);
        QGuiApplication::setApplicationName(QStringLiteral("orvex-test-ui"));
        result = RUN_ALL_TESTS();
    }
    return result;
}

#pragma once
// Runs one application context inside the Qt event loop: builds it on the
// platform services, loads the screens, drives its timers and frames, feeds
// it the back key and touches of the window, watches its socket, and
// replaces it when it asks to restart.
#include <QObject>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QSocketNotifier>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <memory>

#include "app/app.h"
#include "bridge/tools_bridge.h"
#include "bridge/widget_bridge.h"
#include "driver/text_assets.h"
#ifdef ORVEX_SVG
#include "platform/vector/qt_svg_reader.h"
#endif
#include "platform/posix/freetype_text.h"
#include "platform/qt_safe_area.h"
#include "platform/desktop_devices.h"
#include "platform/posix/desktop_media.h"
#include "platform/posix/directory_resources.h"
#include "platform/posix/file_prefs.h"
#include "platform/posix/posix_file_store.h"
#include "platform/posix/png_jpeg_codec.h"
#include "platform/posix/posix_udp.h"
#include "platform/qt_file_chooser.h"
#include "platform/qt_http_client.h"
#include "platform/qt_lifecycle.h"
#include "platform/qt_screen.h"
#include "platform/random.h"
#include "platform/run_prefs.h"

namespace orvex {

struct DriverOptions {
    QString prefsPath;   // empty: "preferences" in the user's config folder
    QStringList probes;  // addresses the discovery probes directly
    // False leaves the timers stopped: the caller steps the context itself.
    bool runTimers = true;
    // Replacements for the real network (tests); null uses the system's.
    UdpSocketFactory* udp = nullptr;
    NetInterfaces* net = nullptr;
    // Replaces the gallery and file dialogs (tests); null uses the desktop's.
    MediaPicker* media = nullptr;
    // The Bluetooth LE central (tests); null: the link reports it unavailable.
    BleCentral* ble = nullptr;
    // Folder of the packaged samples; empty looks beside the program.
    QString samplesPath;
    // Where the work area is kept; empty: the user's data folder.
    QString dataPath;
};

class AppDriver : public QObject {
    Q_OBJECT

public:
    explicit AppDriver(DriverOptions options, QObject* parent = nullptr);
    ~AppDriver() override;

    // Starts the context and shows the window. False when the screens
    // could not be loaded.
    bool load();

    App* app() const { return app_.get(); }
    QQuickWindow* window() const { return window_; }
    WidgetBridge& bridge() { return bridge_; }
    QQmlApplicationEngine& engine() { return engine_; }
    QtScreenServices& screen() { return screen_; }
    QtFileChooser& chooser() { return chooser_; }
    MediaPicker* media() const { return options_.media ? options_.media : media_.get(); }
    // The file, and the store the context reads (the file with this run's
    // command-line overrides).
    FilePrefs& prefs() { return prefs_; }
    PrefStore& runPrefs() { return runPrefs_; }
    int frameInterval() const { return frameTimer_.interval(); }
    bool watchingSocket() const { return notifier_ && notifier_->isEnabled(); }
    int restarts() const { return restarts_; }

    // The timer steps; tests call them directly.
    void runFrame();
    void runRe();
    void runTick();
    // Replaces the context now (normally queued by the context's restart).
    void rebuild();

    static QString defaultPrefsPath();
    static QString defaultDataPath();
    // Where the packaged samples are found: beside the program, in its
    // share folder, or in the source tree of a development build.
    static QString defaultSamplesPath();
    // The QML types of the bridge (the core picture view).
    static void registerTypes();

Q_SIGNALS:
    void quitRequested();
    void restarted();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildApp();
    void startTimers();
    void stopTimers();
    void syncSocketNotifier();
    void dropSocketNotifier();
    void onReadable();
    void requestRestart();
    bool touching() const;

    DriverOptions options_;
    FilePrefs prefs_;
    RunPrefs runPrefs_;
    PosixUdpFactory posixUdp_;
    PosixNetInterfaces posixNet_;
    SeededRandom random_;
    DesktopVibrator vibrator_;
    SilentSoundPlayer sound_;
    // The command line's decoder too: one set of refusals for every front end.
    PngJpegCodec codec_;
    QtFileChooser chooser_;
    // Made again with every context: a dialog left open by the last one
    // must not keep the new one's picker busy.
    std::unique_ptr<DesktopMedia> media_;
    DirectoryResources resources_;
    PosixFileStore files_;
    QtHttpClient http_;
#ifdef ORVEX_SVG
    QtSvgReader svg_;
#endif
    QTimer reTimer_;
    QTimer tickTimer_;
    QTimer frameTimer_;
    QtScreenServices screen_;
    QtLifecycle lifecycle_;
    std::unique_ptr<App> app_;
    bool setAsideReported_ = false;
    bool restartQueued_ = false;
    int restarts_ = 0;

    QPointer<QSocketNotifier> notifier_;
    int notifierFd_ = -1;

    // Input seen by the window since the last frame.
    bool backPending_ = false;
    bool escapePending_ = false;
    bool pressedSinceFrame_ = false;
    Qt::MouseButtons mouseButtons_;
    bool touchActive_ = false;
    int keysHeld_ = 0;

    // Declared last: the screens go before the bridge and the context.
    WidgetBridge bridge_;
    // The text tool's typefaces, the notch's safe area, the tools' bridge.
    FreeTypeTextRenderer text_{loadFontManifest(fontsFolder().toStdString(), defaultFontDirs())};
    QtSafeArea safeArea_;
    ToolsBridge tools_{manualFolderUrl()};
    QQmlApplicationEngine engine_;
    QPointer<QQuickWindow> window_;
};

}  // namespace orvex

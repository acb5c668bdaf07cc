/*
 * Owns one App and steps it from three timers. load() builds the context through buildApp(), puts
 * the two bridges into the QML engine and then loads the screens. Window events do not go straight
 * to the context: eventFilter() records them in flags, and runFrame() hands them over with the
 * next frame. runRe() and runTick() also check again which socket the notifier should watch, since
 * a step may open or close it. A restart swaps the App behind the bridges, while the window and
 * the engine stay.
 */
#include "driver/app_driver.h"

#include <QDir>
#include <QFont>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QStandardPaths>
#include <chrono>

#include "bridge/core_picture_item.h"
#include "bridge/core_runs_item.h"

namespace orvex {

namespace {
constexpr int kReFirstMs = 200;
constexpr int kReMs = 40;
constexpr int kTickMs = 100;

QString prefsPathOf(const DriverOptions& o) { return o.prefsPath.isEmpty() ? AppDriver::defaultPrefsPath() : o.prefsPath; }
QString samplesPathOf(const DriverOptions& o) {
    return o.samplesPath.isEmpty() ? AppDriver::defaultSamplesPath() : o.samplesPath;
}

std::uint64_t clockSeed() {
    const auto wall = std::chrono::system_clock::now().time_since_epoch().count();
    const auto mono = std::chrono::steady_clock::now().time_since_epoch().count();
    return std::uint64_t(wall) ^ (std::uint64_t(mono) << 17);
}
}  // namespace

QString AppDriver::defaultSamplesPath() {
    const QString here = QCoreApplication::applicationDirPath();
    QStringList candidates{here + QStringLiteral("/samples"), here + QStringLiteral("/../share/orvex/samples")};
#ifdef ORVEX_SAMPLES_DIR
    candidates.push_back(QStringLiteral(ORVEX_SAMPLES_DIR));
#endif
    // The first folder that exists wins, so samples beside the program hide those in share. With
    // none present the first candidate is returned anyway, and the caller gets a path that does
    // not exist.
    for (const QString& c : candidates)
        if (QDir(c).exists()) return QDir(c).absolutePath();
    return candidates.front();
}

QString AppDriver::defaultDataPath() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString AppDriver::defaultPrefsPath() {
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    QDir().mkpath(dir);
    return dir + QStringLiteral("/preferences");
}

// Members are initialised in the order the header declares them, not the order of this list:
// lifecycle_ reads prefs_.path() and screen_ takes frameTimer_, so those two must stay declared
// earlier. The chooser's lambda reads app_ when it is called, so it follows a restart to the new
// context; with no context the language is 2.
AppDriver::AppDriver(DriverOptions options, QObject* parent)
    : QObject(parent),
      options_(std::move(options)),
      prefs_(prefsPathOf(options_).toStdString()),
      runPrefs_(prefs_),
      random_(clockSeed()),
      chooser_([this] { return app_ ? app_->u.language : 2; }),
      resources_(samplesPathOf(options_).toStdString()),
      files_((options_.dataPath.isEmpty() ? defaultDataPath() : options_.dataPath).toStdString()),
      screen_(frameTimer_),
      lifecycle_([this] { Q_EMIT quitRequested(); }, [this] { requestRestart(); },
                 QFileInfo(QString::fromStdString(prefs_.path())).absolutePath()) {
    // Probes given on the command line are used instead of the stored list
    // for this run only.
    if (!options_.probes.isEmpty())
        runPrefs_.overrideString("probeaddrs", options_.probes.join(QLatin1Char(',')).toStdString());
    frameTimer_.setInterval(1000 / udp::highFrameRate);
    connect(&frameTimer_, &QTimer::timeout, this, &AppDriver::runFrame);
    connect(&reTimer_, &QTimer::timeout, this, [this] {
        if (reTimer_.interval() != kReMs) reTimer_.setInterval(kReMs);
        runRe();
    });
    connect(&tickTimer_, &QTimer::timeout, this, &AppDriver::runTick);
    connect(&bridge_, &WidgetBridge::backRequested, this, [this] { backPending_ = true; });
}

// The timers and the notifier stop before the context goes, so nothing steps or reads it while it
// is destroyed, and the bridges let go of it first. rebuild() keeps to the same rule.
AppDriver::~AppDriver() {
    stopTimers();
    chooser_.dropAll();
    dropSocketNotifier();
    bridge_.detach();
    tools_.detach();
    app_.reset();
}

// Services holds plain pointers to this driver's members or to the caller's replacements, which
// must therefore outlive the context. rebuild() resets app_ before coming here, so replacing
// media_ does not pull it from under the old context.
void AppDriver::buildApp() {
    Services s;
    s.prefs = &runPrefs_;
    s.udp = options_.udp ? options_.udp : &posixUdp_;
    s.net = options_.net ? options_.net : &posixNet_;
    s.random = &random_;
    s.vibrator = &vibrator_;
    s.sound = &sound_;
    s.screen = &screen_;
    s.lifecycle = &lifecycle_;
    s.codec = &codec_;
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    media_ = std::make_unique<DesktopMedia>(pictures.toStdString(), chooser_.chooser());
    s.media = options_.media ? options_.media : media_.get();
    s.resources = &resources_;
    s.http = &http_;
    s.ble = options_.ble;
    s.text = &text_;
    s.safearea = &safeArea_;
#ifdef ORVEX_SVG
    s.vector = &svg_;
#endif
    s.files = &files_;
    app_ = std::make_unique<App>(s);
    // A damaged file is set aside once, when it is read. The notice goes to
    // every context until one gets past the language chooser and shows it.
    if (!setAsideReported_) app_->prefsSetAside = prefs_.setAsidePath();
    app_->prefsRefused = !prefs_.refusal().empty();
    app_->start();
    if (!app_->u.languagebox.visible()) setAsideReported_ = true;
    bridge_.attach(*app_);
    tools_.attach(*app_);
    syncSocketNotifier();
    if (options_.runTimers) startTimers();
}

void AppDriver::registerTypes() {
    // Registration is process-wide; every driver asks, the first one counts.
    static const int pictureType = qmlRegisterType<CorePictureItem>("OrvexCore", 1, 0, "CorePicture");
    static const int runsType = qmlRegisterType<CoreRunsItem>("OrvexCore", 1, 0, "CoreRuns");
    (void)pictureType;
    (void)runsType;
}

bool AppDriver::load() {
    // The types and context properties must exist before the QML is loaded, because its bindings
    // look them up then. The properties point at bridge_ and tools_, which live as long as the
    // driver, so rebuild() need not load the screens again.
    registerTypes();
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    QGuiApplication::setFont(font);
    buildApp();
    engine_.rootContext()->setContextProperty(QStringLiteral("W"), &bridge_);
    engine_.rootContext()->setContextProperty(QStringLiteral("Tools"), &tools_);
    engine_.load(QUrl(QStringLiteral("qrc:/Orvex/Main.qml")));
    const auto roots = engine_.rootObjects();
    if (roots.isEmpty()) return false;
    window_ = qobject_cast<QQuickWindow*>(roots.first());
    if (!window_) return false;
    window_->installEventFilter(this);
    screen_.setWindow(window_);
    safeArea_.setWindow(window_);
    return true;
}

void AppDriver::startTimers() {
    // Puts back the long first delay: after a restart the timer may still hold the 40 ms it
    // switched to under the last context.
    reTimer_.setInterval(kReFirstMs);
    reTimer_.start();
    tickTimer_.setInterval(kTickMs);
    tickTimer_.start();
    frameTimer_.start();
}

void AppDriver::stopTimers() {
    reTimer_.stop();
    tickTimer_.stop();
    frameTimer_.stop();
}

void AppDriver::runFrame() {
    if (!app_) return;
    FrameInput in;
    in.back = backPending_;
    // Read before pressedSinceFrame_ is cleared, so a press and release that both fall between two
    // frames still count as touching for one frame. The flags are cleared before frame() runs, so
    // input recorded during it is kept for the next one.
    in.touching = touching();
    backPending_ = false;
    if (escapePending_) {
        escapePending_ = false;
        app_->keys.escape();
    }
    pressedSinceFrame_ = false;
    app_->frame(in);
    bridge_.syncAppState();
}

void AppDriver::runRe() {
    if (!app_) return;
    app_->re();
    syncSocketNotifier();
    bridge_.syncAppState();
}

void AppDriver::runTick() {
    if (!app_) return;
    app_->tick();
    syncSocketNotifier();
    bridge_.syncAppState();
}

void AppDriver::requestRestart() {
    // Asked from inside the context (a button handler): it must not be
    // destroyed under its own feet, so the replacement waits for the loop.
    if (restartQueued_) return;
    restartQueued_ = true;
    QMetaObject::invokeMethod(this, &AppDriver::rebuild, Qt::QueuedConnection);
}

void AppDriver::rebuild() {
    // Cleared first so that the new context can ask for a restart of its own while buildApp()
    // starts it.
    restartQueued_ = false;
    stopTimers();
    dropSocketNotifier();
    chooser_.dropAll();
    bridge_.detach();
    tools_.detach();
    app_.reset();
    // A back or Esc press meant for the old context must not act on the new one. Held keys and
    // buttons stay counted, since they may still be down.
    backPending_ = false;
    escapePending_ = false;
    buildApp();
    ++restarts_;
    Q_EMIT restarted();
}

void AppDriver::syncSocketNotifier() {
    UdpSocket* sock = app_ ? app_->u.socket() : nullptr;
    // -1 stands for no socket, here and in notifierFd_. Going from 12 to -1 drops the notifier,
    // from 12 to 15 replaces it, and an equal number keeps it.
    const int fd = sock ? sock->nativeHandle() : -1;
    if (fd != notifierFd_) {
        dropSocketNotifier();
        if (fd >= 0) {
            notifier_ = new QSocketNotifier(qintptr(fd), QSocketNotifier::Read, this);
            notifierFd_ = fd;
            connect(notifier_, &QSocketNotifier::activated, this, &AppDriver::onReadable);
        }
    }
    // The socket is only read while WiFi is the active link; a notifier left
    // on with unread data would fire without end.
    if (notifier_) notifier_->setEnabled(app_ && app_->u.nowisudp);
}

void AppDriver::dropSocketNotifier() {
    if (notifier_) {
        notifier_->setEnabled(false);
        // May be running its own signal right now.
        notifier_->deleteLater();
    }
    notifier_ = nullptr;
    notifierFd_ = -1;
}

void AppDriver::onReadable() {
    if (app_ && app_->u.nowisudp) app_->u.drain();
    // Runs even when nothing was drained: if the link has moved off WiFi, this switches the
    // notifier off.
    syncSocketNotifier();
    bridge_.syncAppState();
}

bool AppDriver::touching() const {
    return pressedSinceFrame_ || mouseButtons_ != Qt::NoButton || touchActive_ || keysHeld_ > 0;
}

bool AppDriver::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress: {
            auto* k = static_cast<QKeyEvent*>(event);
            // Repeats are skipped so that keysHeld_ counts keys, not events: one press, twenty
            // repeats and one release take it from 0 to 1 and back to 0.
            if (k->isAutoRepeat()) break;
            // Esc follows the desktop's rule (close what is open, ask before
            // leaving a connected machine); the phone's back key its own.
            if (k->key() == Qt::Key_Back) backPending_ = true;
            if (k->key() == Qt::Key_Escape) escapePending_ = true;
            bridge_.noteKey();  // any key closes a tooltip
            ++keysHeld_;
            pressedSinceFrame_ = true;
            break;
        }
        case QEvent::KeyRelease: {
            auto* k = static_cast<QKeyEvent*>(event);
            // The test against zero covers a release whose press is no longer counted, such as a
            // key held while FocusOut reset the count.
            if (!k->isAutoRepeat() && keysHeld_ > 0) --keysHeld_;
            break;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            // buttons() is the state after the event, so releasing left while right is still held
            // keeps touching() true.
            mouseButtons_ = static_cast<QMouseEvent*>(event)->buttons();
            pressedSinceFrame_ = true;
            break;
        case QEvent::MouseButtonRelease:
            mouseButtons_ = static_cast<QMouseEvent*>(event)->buttons();
            break;
        case QEvent::TouchBegin:
            touchActive_ = true;
            pressedSinceFrame_ = true;
            break;
        case QEvent::TouchEnd:
        case QEvent::TouchCancel: touchActive_ = false; break;
        case QEvent::FocusOut:
            // Releases that happen elsewhere are never seen here.
            keysHeld_ = 0;
            mouseButtons_ = Qt::NoButton;
            touchActive_ = false;
            break;
        default: break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace orvex

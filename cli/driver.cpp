#include "cli/driver.h"

#include "cli/text_job.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <random>

namespace orvex::cli {

namespace {
volatile std::sig_atomic_t g_interrupted = 0;
void onSignal(int) { g_interrupted = 1; }

std::uint64_t seedFromEntropy() {
    std::random_device rd;
    return (std::uint64_t(rd()) << 32) ^ rd() ^
           std::uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
}
}  // namespace

bool interrupted() { return g_interrupted != 0; }

std::string defaultPrefsPath() {
    std::filesystem::path base;
    // A relative XDG_CONFIG_HOME is invalid and ignored.
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x == '/') base = x;
    else if (const char* h = std::getenv("HOME"); h && *h) base = std::filesystem::path(h) / ".config";
    if (base.empty()) return {};
    return (base / "orvex" / "cli-preferences").string();
}

void installInterruptHandler() {
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
}

Driver::Driver(DriverOptions options) : options_(std::move(options)), random_(seedFromEntropy()) {
    std::string path = options_.prefsPath;
    if (path.empty()) {
        path = defaultPrefsPath();
        std::error_code ec;
        if (!path.empty()) std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
        if (ec) path.clear();
    }
    if (path.empty()) {
        // No home: this run's preferences end with it.
        std::string tmpl = (std::filesystem::temp_directory_path() / "orvex-cli-XXXXXX").string();
        if (char* d = ::mkdtemp(tmpl.data())) {
            tempDir_ = d;
            path = (tempDir_ / "prefs").string();
        }
    }
    file_ = std::make_unique<FilePrefs>(path);
    prefs_ = std::make_unique<OverlayPrefs>(*file_);
    // A front end without screens has chosen its language already.
    if (!prefs_->hasKey("language")) prefs_->overlay("language", 2);
    if (!options_.probeaddrs.empty()) prefs_->overlay("probeaddrs", options_.probeaddrs);
}

Driver::~Driver() {
    app_.reset();
    if (!tempDir_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(tempDir_, ec);
    }
}

bool Driver::start() {
    Services s;
    s.prefs = prefs_.get();
    s.udp = &udp_;
    s.net = &net_;
    s.random = &random_;
    s.vibrator = &vibrator_;
    s.sound = &sound_;
    s.screen = &screen_;
    s.lifecycle = &lifecycle_;
    s.text = &textRenderer();
    s.ble = options_.ble;
    app_ = std::make_unique<App>(s);
    app_->prefsSetAside = file_->setAsidePath();
    app_->prefsRefused = !file_->refusal().empty();
    app_->u.zttext.observe([this] {
        const std::string& t = app_->u.zttext.text();
        if (t != lastStatus_) {
            lastStatus_ = t;
            if (options_.onStatusLine && !t.empty()) {
                options_.onStatusLine(t);
                for (std::size_t at = 0; at <= t.size();) {
                    const std::size_t nl = std::min(t.find('\n', at), t.size());
                    shown_.insert(t.substr(at, nl - at));
                    at = nl + 1;
                }
            }
        }
    });
    app_->start();
    return app_->u.socket() != nullptr;
}

namespace {
constexpr int kLongestTurnMs = 100;
}  // namespace

void Driver::turn(std::chrono::steady_clock::time_point now) {
    if (!last_) last_ = lastFrame_ = now;
    const int step = int(std::chrono::duration_cast<std::chrono::milliseconds>(now - *last_).count());
    if (step > 0) {
        // A process held up by a busy host must not find its requests
        // given up on its return, the answers unread in the socket: time
        // it did not run counts as one short turn.
        app_->advance(std::min(step, kLongestTurnMs));
        last_ = now;
    }
    // A screen's frames, for the routines that resume on the next one
    // (the job preparations, the access-code shake).
    if (now - *lastFrame_ >= std::chrono::milliseconds(16)) {
        lastFrame_ = now;
        app_->frame({});
    }
}

int Driver::socketFd() const { return app_->u.socket() ? app_->u.socket()->nativeHandle() : -1; }

void Driver::drain() { app_->u.drain(); }

void Driver::pump() {
    if (options_.pump) options_.pump();
}

bool Driver::run(int ms, const std::function<bool()>& done) {
    using clock = std::chrono::steady_clock;
    const auto begin = clock::now();
    last_ = lastFrame_ = begin;
    while (!interrupted()) {
        if (done && done()) return true;
        const auto now = clock::now();
        const int elapsed = int(std::chrono::duration_cast<std::chrono::milliseconds>(now - begin).count());
        if (ms >= 0 && elapsed >= ms) return false;
        turn(now);
        // Wait for a datagram or the next timer turn, whichever comes first.
        pollfd p{};
        p.fd = socketFd();
        p.events = POLLIN;
        if (::poll(&p, p.fd >= 0 ? 1 : 0, options_.pump ? 2 : 10) > 0 && (p.revents & POLLIN)) drain();
        pump();
    }
    return false;
}

}  // namespace orvex::cli

#pragma once
// The core on POSIX services, driven in real time by a poll loop: the
// receive loop every 40 ms and the tick every 100 ms, as the app's timers,
// a frame about 60 times a second, and the socket drained as soon as a
// datagram waits, so the machine's data requests never wait for a period.
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "app/app.h"
#include "cli/ble_stack.h"
#include "cli/overlay_prefs.h"
#include "platform/fakes/recording_device.h"
#include "platform/posix/file_prefs.h"
#include "platform/posix/posix_udp.h"
#include "platform/random.h"

namespace orvex::cli {

struct DriverOptions {
    std::string prefsPath;              // empty: defaultPrefsPath(), else a temporary file
    std::string probeaddrs;             // laid over the stored probe addresses for this run
    std::function<void(const std::string&)> onStatusLine;  // every new status-line text
    // Bluetooth LE: the central handed to the core and what the loop turns
    // for it every pass (the Qt events); none without --link ble.
    BleCentral* ble = nullptr;
    std::function<void()> pump;
    std::shared_ptr<BleStack> bleStack;  // kept until the application has ended
};

// Where the command line keeps its preferences between runs (machines,
// access codes, job records): $XDG_CONFIG_HOME/orvex/cli-preferences, beside
// the app's own file; empty without a home to put it in.
std::string defaultPrefsPath();

class Driver {
public:
    explicit Driver(DriverOptions options);
    ~Driver();
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    // Starts the application; false when its socket could not be opened.
    bool start();
    App& app() { return *app_; }
    // Runs in real time for up to `ms` milliseconds (forever when negative),
    // until `done` says so or the user interrupts. True when `done` ended it.
    bool run(int ms, const std::function<bool()>& done = {});

    // The pieces of one turn of run(), for a loop that drives several
    // applications: the timers and a frame as due at `now`, the socket to
    // wait on (-1 when none), its datagrams, and the Qt events.
    void turn(std::chrono::steady_clock::time_point now);
    int socketFd() const;
    void drain();
    void pump();
    bool pumps() const { return bool(options_.pump); }
    // Whether the status line has shown this line (and so the user has read it).
    bool shown(const std::string& line) const { return shown_.count(line) != 0; }

private:
    DriverOptions options_;
    std::filesystem::path tempDir_;
    std::unique_ptr<FilePrefs> file_;
    std::unique_ptr<OverlayPrefs> prefs_;
    PosixUdpFactory udp_;
    PosixNetInterfaces net_;
    SeededRandom random_;
    RecordingVibrator vibrator_;
    RecordingSound sound_;
    RecordingScreen screen_;
    RecordingLifecycle lifecycle_;
    std::unique_ptr<App> app_;
    std::string lastStatus_;
    std::set<std::string> shown_;
    std::optional<std::chrono::steady_clock::time_point> last_, lastFrame_;
};

// Set by SIGINT and SIGTERM; the loop ends at its next turn.
bool interrupted();
void installInterruptHandler();

}  // namespace orvex::cli

#pragma once
// The application context: owns every long-lived part (the controller, the
// work area, the message box ...) and the platform services it was given.
// Each test builds its own, so nothing survives from one test to the next.
#include <functional>
#include <memory>

#include "app/F.h"
#include "app/desktop_keys.h"
#include "app/frame_handles.h"
#include "app/frame_routines.h"
#include "app/item_place.h"
#include "app/job_buttons.h"
#include "app/msg.h"
#include "app/project_menu.h"
#include "app/readouts.h"
#include "app/release_check.h"
#include "app/screeennotch.h"
#include "app/sms.h"
#include "app/udp.h"
#include "app/work_area_autosave.h"
#include "app/work_area_undo.h"
#include "app/zd.h"
#include "machine/clientsetting.h"
#include "ble/ble.h"
#include "job/job_resume.h"
#include "platform/services.h"
#include "presets/dkcanshu.h"
#include "platform/widgets.h"

namespace orvex {

struct FrameInput {
    bool back = false;      // the back key went down this frame
    bool touching = false;  // a touch or a held key
};

// Actions the message box confirms whose owners may be absent in a build.
struct ConfirmActions {
    std::function<void(std::uint8_t mode)> startPreparation;  // 1
    std::function<void()> restoreMachineDefaults;              // 3
    std::function<void()> startFirmwareUpdate;                 // 4
    std::function<void(std::uint8_t mode)> continueJob;        // 6
    std::function<void()> leaveWorkScreen;                     // 20 (desktop: leave the work screen)
    std::function<void()> quit;                                // 25 (desktop: quit while a job runs)
};

class App {
public:
    explicit App(Services services);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Runs the start-up sequence (language chooser on a first run).
    void start();
    // One frame of the user interface: back key, the frame-rate policy, then
    // one step of every step-wise routine.
    void frame(const FrameInput& in);
    // Drivers call these on their timers: re every 40 ms (first after
    // 200 ms), tick every 100 ms (first after 100 ms).
    void re();
    void tick();
    // Runs the timers for `ms` milliseconds of simulated time.
    void advance(int ms);
    bool started() const { return started_; }

    Services services;
    WidgetRegistry widgets;
    zd vib;
    msg m;
    udp u;
    F f;
    ReleaseCheck release;  // the version box and the check for a newer release
    dkcanshu dkcan;        // the material presets panel
    // The machine's settings panel and its data page.
    clientsetting cs;
    ble b;
    JobButtons jobs;       // pause or resume, the machine's state, the job-end notice
    WorkAreaUndo undo;     // undo and redo of the work area
    Readouts readouts;     // the head's readouts, marked when not live
    ItemPlace position; // the selected item's place in millimetres, nudges
    DesktopKeys keys;      // Esc, leaving the work screen, the nudge buttons
    FrameHandles handles;  // resize and rotate handles of the selection frame
    WorkAreaAutosave autosave;  // the work area kept in the data folder
    ProjectMenu projects;       // save and open project files
    ConfirmActions confirm;
    // How far the jobs got, and their continuation.
    JobResume resume{*this};
    // Step-wise routines resumed by frame() (the job preparations' waits).
    FrameRoutines routines;
    // Mode of the job being started (0..5, 255).
    std::uint8_t intdkmode = 0;
    // Where a damaged preference file was set aside, reported at start.
    std::string prefsSetAside;
    // The preference path cannot hold a file (it is a folder ...): nothing is saved.
    bool prefsRefused = false;
    std::unique_ptr<screeennotch> notch;  // screen-notch margins, run from tick()
    std::unique_ptr<sms> manual;          // the manual screen
    // The manual button's action (the main screen's More menu calls it).
    void openmanual() { manual->open(); }

private:
    bool started_ = false;
    int clockMs_ = 0;
    int nextRe_ = 200;
    int nextTick_ = 100;
};

}  // namespace orvex

/*
 * Turns the Esc, leave, quit and nudge buttons into calls on the rest of the application. Leaving
 * and quitting either act at once or first ask through the message box, whose codes 20 and 25 lead
 * back to the confirm actions set in bind.
 */
#include "app/desktop_keys.h"

#include <string>

#include "app/app.h"

namespace orvex {

namespace {
// An offline job goes on in the machine; an online one pulls its points
// from the application and stops with it.
const Text kQuitWhileJob{"雕刻任务正在进行，仍要退出吗？离线雕刻会继续，在线雕刻会中断。",
                         "A job is running. Quit anyway? An offline job goes on; an online job stops."};
const Text kLeave{"断开与机器的连接并返回机器列表?", "Disconnect from the machine and go back to the machine list?"};
}  // namespace

DesktopKeys::DesktopKeys(App& app) : app_(app) {}

// Has to run from App's constructor body: confirm is declared after keys, so it does not exist
// while this object is constructed.
void DesktopKeys::bind() {
    auto& w = app_.widgets;
    w.get<Button>("escapebtn").onPress = [this] { escape(); };
    w.get<Button>("leaveworkbtn").onPress = [this] { leaveWorkScreen(); };
    w.get<Button>("quitbtn").onPress = [this] { requestQuit(); };
    app_.confirm.quit = [this] { app_.u.quit(); };
    struct Nudge {
        const char* name;
        int dx, dy;
    };
    // Capital letters step ten times as far, and y grows downward: "U" passes (0, -10). Each
    // handler copies n because the list is gone after the loop.
    for (const Nudge& n : {Nudge{"l", -1, 0}, Nudge{"r", 1, 0}, Nudge{"u", 0, -1}, Nudge{"d", 0, 1},
                           Nudge{"L", -10, 0}, Nudge{"R", 10, 0}, Nudge{"U", 0, -10}, Nudge{"D", 0, 10}})
        w.get<Button>(std::string("nudgebtn.") + n.name).onPress = [this, n] { app_.position.nudge(n.dx, n.dy); };
    app_.confirm.leaveWorkScreen = [this] { app_.u.backfind(); };
}

bool DesktopKeys::somethingOpen() const {
    udp& u = app_.u;
    F& f = app_.f;
    for (const Panel* p : {&u.cropper, &u.sctextbox, &u.sctextboxui, &app_.m.msgbox, &u.versionbox, &u.progressf,
                           &u.pswbox, &u.csf, &f.sckoj, &f.presetoj, &f.openpiccd, &f.eopenpiccd, &f.startcd,
                           &f.estartcd, &f.editcd, &f.mycd, &f.addkuangcd})
        if (p->visible()) return true;
    return f.pathview && f.pathview->pathviewoj.visible();
}

void DesktopKeys::requestQuit() {
    // A preparation still waiting counts as a job, since its header may go out on a later frame.
    if (app_.jobs.jobRunning() || app_.f.preparing()) {
        app_.m.open(app_.u.tr(kQuitWhileJob), 2, 25);
        return;
    }
    app_.u.quit();
}

void DesktopKeys::escape() {
    // One press closes one thing. The notice, manual and eraser come first because somethingOpen
    // does not look at them; without these branches Esc over the work screen would go on to leave
    // it.
    if (app_.jobs.jobnotice.visible()) {
        app_.jobs.dismiss();
        return;
    }
    if (app_.manual->shown()) {
        app_.manual->back();
        return;
    }
    if (app_.f.eraser && app_.f.eraser->opened()) {
        app_.f.eraser->no();
        return;
    }
    if (!somethingOpen()) {
        if (app_.u.dk.visible()) leaveWorkScreen();
        // Off the work screen there is nothing to close, and Esc never quits.
        return;
    }
    app_.u.backKey();
}

void DesktopKeys::leaveWorkScreen() {
    udp& u = app_.u;
    if (!u.dk.visible()) return;
    if (u.nowonline && u.nowclient) {
        app_.m.open(u.tr(kLeave), 2, 20);
        return;
    }
    u.backfind();
}

}  // namespace orvex

// orvex-cli's job verbs: engrave a picture or G-code file, frame-preview it,
// pause, resume and stop the machine's job, the SD card's file, and the
// firmware update.
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>

#include "cli/common.h"
#include "cli/job_follow.h"
#include "cli/job_progress.h"
#include "cli/machine_connect.h"
#include "cli/machine_line.h"
#include "cli/verbs.h"
#include "cli/text_job.h"
#include "cli/work_area.h"
#include "job/cotabuf.h"

namespace orvex::cli {

namespace {

bool terminalOut() { return ::isatty(STDOUT_FILENO) == 1; }

int exitOf(const Session& s) { return s.exitCode ? s.exitCode : 1; }

// The last status line matching `want`, waited for up to `ms`; the other
// lines pass by. Empty when none came.
std::string awaitLine(Driver& d, StatusLines& lines, int ms, const std::function<bool(const std::string&)>& want) {
    std::string got;
    d.run(ms, [&] {
        for (const std::string& l : lines.fresh())
            if (want(l)) got = l;
        return !got.empty();
    });
    return got;
}

// Follows a started job until the machine says how it ended or the link is
// given up. Exit codes: 0 completed, 1 the machine or the link reported a
// failure, 2 refused, 3 no end in time.
int followJob(Driver& d, JobFollower& follow, int ms) {
    App& app = d.app();
    ProgressBar bar(terminalOut());
    d.run(ms, [&] {
        if (follow.step()) return true;
        if (follow.started() && app.u.nowclient) {
            const std::string& label = app.widgets.get<Label>("nowbfblabel").text();
            bar.show(std::strtod(label.c_str(), nullptr), stateName(app.u.nowclient->zt),
                     app.widgets.get<Label>("nowtimelabel").text());
        }
        return false;
    });
    if (follow.ending() == JobEnding::completed && follow.started())
        bar.show(100, "idle", app.widgets.get<Label>("nowtimelabel").text());
    bar.end();
    if (follow.ending() == JobEnding::running) {
        if (interrupted()) return 130;
        std::cerr << "orvex-cli: " << (follow.started() ? "the machine did not finish in time"
                                                        : "the machine did not start the job in time")
                  << "\n";
        return 3;
    }
    if (follow.ending() == JobEnding::completed) {
        std::cout << oneLine(follow.text()) << "\n";
        return 0;
    }
    sayFailure(d, oneLine(follow.text()));
    return follow.exitCode();
}

// Reads and checks the file, connects, composes the work area from the
// file and applies the settings. A bad file is refused before any machine
// is asked.
Session prepare(const Args& a) {
    std::string error;
    std::optional<JobFile> file;
    if (!a.text && !(file = readJobFile(a.file, error, a.svgFill ? SvgUse::fill : SvgUse::outline))) {
        std::cerr << "orvex-cli: " << oneLine(error) << "\n";
        Session bad;
        bad.exitCode = 2;
        return bad;
    }
    Session s = connectMachine(a);
    if (!s) return s;
    App& app = s.driver->app();
    applySettings(app, a.job);
    if (a.text ? !composeText(app, *a.text, error) : !composeWorkArea(app, *file, error)) {
        std::cerr << "orvex-cli: " << oneLine(error) << "\n";
        s.exitCode = 2;
    } else {
        // What the command line gives goes over a project's own values.
        if (file && file->project) applySettings(app, a.job);
        applyDither(app, a.job);
    }
    return s;
}

// Plays a mode and follows the job it starts.
int playAndFollow(Session& s, const Args& a, std::uint8_t mode) {
    App& app = s.driver->app();
    if (const int refused = refuseJob(app, mode, [&](const std::string& l) { return s.driver->shown(l); })) return refused;
    JobFollower follow(app);
    app.u.play(mode);
    if (app.u.checkreply(o::report_zt)) {
        std::cerr << "orvex-cli: the job could not be started (" << oneLine(app.u.zttext.text()) << ")\n";
        return 1;
    }
    return followJob(*s.driver, follow, waitMs(a, -1));
}

// Continues the file's interrupted job on the machine and follows it.
int continueAndFollow(Session& s, const Args& a, std::uint8_t mode) {
    App& app = s.driver->app();
    if (mode == o::mode_dsd) {
        std::cerr << "orvex-cli: --continue engraves; it does not store on the SD card\n";
        return 2;
    }
    const auto rec = app.resume.forworkarea();
    if (!rec || !rec->interrupted()) {
        std::cerr << "orvex-cli: this file has no interrupted job on the machine to continue\n";
        return 1;
    }
    if (!app.f.jdzbcheckbox.isOn()) {
        // Only the user at the machine knows where its head stands.
        std::cerr << "orvex-cli: " << app.u.tr(kContinueRelative) << " (give --absolute, or continue in the app)\n";
        return 1;
    }
    std::cout << "continuing from entry " << rec->certain << " of " << rec->total << "\n" << std::flush;
    JobFollower follow(app);
    app.resume.continuejob(mode == o::mode_zx ? o::mode_zx : o::mode_lxauto);
    if (app.u.checkreply(o::report_zt)) {
        std::cerr << "orvex-cli: the job could not be started (" << oneLine(app.u.zttext.text()) << ")\n";
        return 1;
    }
    return followJob(*s.driver, follow, waitMs(a, -1));
}

}  // namespace

int engrave(const Args& a) {
    Session s = prepare(a);
    if (!s) return exitOf(s);
    if (a.job.resume) return continueAndFollow(s, a, std::uint8_t(*modeNumber(a.job.mode)));
    return playAndFollow(s, a, std::uint8_t(*modeNumber(a.job.mode)));
}

int sdEngrave(const Args& a) {
    Session s = connectMachine(a);
    if (!s) return exitOf(s);
    return playAndFollow(s, a, o::mode_dksd);
}

int preview(const Args& a) {
    Session s = prepare(a);
    if (!s) return exitOf(s);
    App& app = s.driver->app();
    // The frame needs only the box: its refusal ends the verb as a job's would.
    if (!app.f.cminmax()) {
        sayFailure(*s.driver, oneLine(app.u.zttext.text()));
        return 2;
    }
    StatusLines lines(app.u.zttext);
    app.u.preview(true);
    if (!app.u.ismepreview) {
        std::cerr << "orvex-cli: no preview was sent (" << oneLine(app.u.zttext.text()) << ")\n";
        return 1;
    }
    const std::string got = awaitLine(*s.driver, lines, waitMs(a, 5000), [](const std::string& l) {
        return l.starts_with("Start to preview") || l.starts_with("Stop preview") || isJobFailure(l);
    });
    if (got.empty() || isJobFailure(got)) {
        if (got.empty()) std::cerr << "orvex-cli: the machine did not answer the preview\n";
        else sayFailure(*s.driver, got);
        return got.empty() ? 3 : 1;
    }
    std::cout << got << "\n";
    return 0;
}

int sdPreview(const Args& a) {
    Session s = connectMachine(a);
    if (!s) return exitOf(s);
    App& app = s.driver->app();
    StatusLines lines(app.u.zttext);
    app.u.play(o::mode_psd);
    const std::string got = awaitLine(*s.driver, lines, waitMs(a, 5000), [](const std::string& l) {
        return l.find("preview") != std::string::npos || l.find("SD") != std::string::npos || isJobFailure(l);
    });
    if (got.empty() || isJobFailure(got)) {
        if (got.empty()) std::cerr << "orvex-cli: the machine did not answer\n";
        else sayFailure(*s.driver, got);
        return got.empty() ? 3 : 1;
    }
    std::cout << got << "\n";
    return 0;
}

// pause, resume and stop: one request and the machine's answer.
int jobCommand(const Args& a) {
    Session s = connectMachine(a);
    if (!s) return exitOf(s);
    App& app = s.driver->app();
    StatusLines lines(app.u.zttext);
    const char* answer = nullptr;
    if (a.verb == "pause") {
        app.u.pause();
        answer = "Pause";
    } else if (a.verb == "resume") {
        app.u.startjob();
        answer = "Start";
    } else {
        app.u.stop();
        answer = "Stop";
    }
    const std::string got = awaitLine(*s.driver, lines, waitMs(a, 5000), [&](const std::string& l) {
        return l == answer || isJobFailure(l);
    });
    if (got != answer) {
        if (got.empty()) std::cerr << "orvex-cli: the machine did not answer\n";
        else sayFailure(*s.driver, got);
        return got.empty() ? 3 : 1;
    }
    std::cout << "state=" << stateName(s.machine->zt) << " progress=" << app.widgets.get<Label>("nowbfblabel").text()
              << " clock=" << app.widgets.get<Label>("nowtimelabel").text() << "\n";
    return 0;
}

int sdDelete(const Args& a) {
    Session s = connectMachine(a);
    if (!s) return exitOf(s);
    App& app = s.driver->app();
    StatusLines lines(app.u.zttext);
    udp& u = app.u;
    u.udpsbuf[0] = o::dkconfig;
    u.udpsbuf[11] = o::dk_sddelete;
    u.udpslen = 12;
    if (!u.checkreply(o::dkconfig) || !u.replysend(s.machine->ip)) {
        std::cerr << "orvex-cli: the request could not be sent\n";
        return 1;
    }
    const std::string deleted = "Successfully deleted offline engraving file";
    const std::string none = "No files in SD card, no need to delete";
    const std::string inUse = "The file is in use and cannot be deleted";
    const std::string got = awaitLine(*s.driver, lines, waitMs(a, 5000), [&](const std::string& l) {
        return l == deleted || l == none || l == inUse || isJobFailure(l);
    });
    if (got == deleted || got == none) {
        std::cout << got << "\n";
        return 0;
    }
    if (got.empty()) std::cerr << "orvex-cli: the machine did not answer\n";
    else sayFailure(*s.driver, got);
    return got.empty() ? 3 : 1;
}

int firmware(const Args& a) {
    std::optional<std::vector<std::uint8_t>> image;
    if (std::ifstream in{a.file, std::ios::binary}) {
        image.emplace(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (image->size() > otamaxlength) image.reset();
    }
    Session s = findMachine(a);
    if (!s) return exitOf(s);
    App& app = s.driver->app();
    udp& u = app.u;
    if (a.ble) {
        // That link updates the machine it has selected, as the app's list does.
        app.b.selectclient(static_cast<btclient*>(s.machine)->addr);
        if (app.m.msgbox.visible()) app.m.nobtn();  // the offer to update: the file is given already
    } else {
        u.selectedclient = s.machine;
        u.otaip = s.machine->ip;
    }
    u.intota(image, a.file);
    if (u.otaing != 1) {
        std::cerr << "orvex-cli: " << oneLine(app.m.text.text()) << "\n";
        return 2;
    }
    ProgressBar bar(terminalOut());
    Label& text = app.widgets.get<Label>("progresstext");
    Label& percent = app.widgets.get<Label>("progressbfbtext");
    // The update ends with the machine's report, or with the panel's confirm
    // button alone when the machine never answered the start.
    s.driver->run(waitMs(a, -1), [&] {
        bar.show(std::strtod(percent.text().c_str(), nullptr), "updating", "");
        return u.otaing != 1 || u.progressok.visible();
    });
    bar.end();
    const int outcome = u.otaing;
    const std::string said = text.text();
    if (outcome == 1 && !u.progressok.visible()) {
        if (interrupted()) {
            u.endota(false);  // the machine is told the update is off
            s.driver->run(300);
            return 130;
        }
        std::cerr << "orvex-cli: the update did not finish in time\n";
        return 3;
    }
    u.endota(true);
    if (outcome == 3) {
        std::cout << oneLine(said) << "\n";
        return 0;
    }
    std::cerr << "orvex-cli: " << oneLine(said) << "\n";
    return 1;
}

}  // namespace orvex::cli

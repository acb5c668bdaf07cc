// orvex-cli command: the machine's own commands, as the work screen's
// buttons send them: shut down, restart, battery, fan, centre calibration
// and the laser pointer levels.
#include <iostream>

#include "cli/job_progress.h"
#include "cli/machine_connect.h"
#include "cli/verbs.h"

namespace orvex::cli {

std::optional<std::string> commandButton(const std::vector<std::string>& words, std::string& error) {
    static const std::pair<const char*, const char*> plain[] = {
        {"shutdown", "shutdownbtn"}, {"restart", "restartbtn"}, {"battery", "batnobtn"},
        {"fan", "fanbtn"},           {"center", "findbtn"},
    };
    static const std::pair<const char*, const char*> laser[] = {
        {"off", "lasercbtn"}, {"weak", "laserrbtn"}, {"medium", "laserzbtn"}, {"strong", "laserqbtn"}};
    if (words.empty()) {
        error = "command needs shutdown, restart, battery, fan, center or laser off|weak|medium|strong";
        return std::nullopt;
    }
    if (words[0] == "laser") {
        if (words.size() == 2)
            for (const auto& [name, button] : laser)
                if (words[1] == name) return button;
        error = "laser takes off, weak, medium or strong";
        return std::nullopt;
    }
    if (words.size() == 1)
        for (const auto& [name, button] : plain)
            if (words[0] == name) return button;
    error = "unknown command '" + words[0] + (words.size() > 1 ? " " + words[1] : "") + "'";
    return std::nullopt;
}

int machineCommand(const Args& a) {
    std::string error;
    const auto button = commandButton(a.words, error);
    if (!button) {
        std::cerr << "orvex-cli: " << error << "\n" << usage();
        return 2;
    }
    Session s = connectMachine(a);
    if (!s) return s.exitCode ? s.exitCode : 1;
    App& app = s.driver->app();
    StatusLines lines(app.u.zttext);
    app.widgets.get<Button>(*button).press();
    // The command's own word is the answer to the question its button asks.
    if (app.m.isopen && app.m.no.visible()) app.m.okbtn();
    if (app.u.checkreply(o::mcontrol)) {
        const auto said = lines.fresh();
        std::cerr << "orvex-cli: the command could not be sent" << (said.empty() ? "" : ": " + said.back()) << "\n";
        return 1;
    }
    // The answer frees the request's slot; an unanswered one takes the link offline.
    const bool answered = s.driver->run(waitMs(a, 5000), [&] { return app.u.checkreply(o::mcontrol); });
    // Shutting down and restarting end the link with the machine's own notice.
    const bool poweredDown = app.u.nowclient && app.u.nowclient->online == 255;
    if (!answered || (!app.u.nowonline && !poweredDown)) {
        if (interrupted()) return 130;
        std::cerr << "orvex-cli: the machine did not answer\n";
        return 3;
    }
    // What the button and the answer told: "Fan on", "Battery connected", "Reboot" ...
    const auto said = lines.fresh();
    std::cout << (said.empty() ? std::string("done") : said.back()) << "\n";
    return 0;
}

}  // namespace orvex::cli

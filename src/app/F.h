#pragma once
// The work area and job builder. A facade: each topic lives in a file of
// its own under job/, workspace/ and gcode/.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/widgets.h"
#include "workspace/tp.h"

namespace orvex {

class App;

class F {
public:
    explicit F(App& app);

    // Counters of the reliable send shown on the work screen.
    int resendcount = 0;
    int failcount = 0;
    Label& resendtext;
    Label& failtext;
    void showLinkCounters();

    // The work screen's pop-up menus, closed by the back key in this order.
    Panel& openpiccd;
    Panel& eopenpiccd;
    Panel& startcd;
    Panel& estartcd;
    Panel& editcd;
    Panel& mycd;
    Panel& addkuangcd;
    Panel& sckoj;     // sample library
    Panel& presetoj;  // material presets

    // Work-area preferences pending a save.
    bool needsavesetting = false;
    void saveconfig();
    void tick();

    std::vector<std::unique_ptr<tp>> listtp;
    tp* nowtp = nullptr;

private:
    App& app_;
};

}  // namespace orvex

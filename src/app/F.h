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
    // First, so that the widget members below can be found by name.
    WidgetRegistry& w_;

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

    // --- Engraving parameters, machine range and machine values
    Input& dktimenum = w_.get<Input>("dktimenum");        // picture time, ms per point
    Input& dklaserAnum = w_.get<Input>("dklaserAnum");    // picture power, percent
    Input& cuttimenum = w_.get<Input>("cuttimenum");      // G-code time, ms per point
    Input& cutlaserAnum = w_.get<Input>("cutlaserAnum");  // G-code power, percent
    Input& dkcinum = w_.get<Input>("dkcinum");            // picture repeats, used as 1..10
    Input& cutcinum = w_.get<Input>("cutcinum");          // G-code repeats, used as 1..10
    Dropdown& fscombox = w_.get<Dropdown>("fscombox");    // 0 time-saving, 1 back and forth, 2 one way
    Dropdown& previewcombox = w_.get<Dropdown>("previewcombox");
    Dropdown& epreviewcombox = w_.get<Dropdown>("epreviewcombox");
    Slider& edktimeslider = w_.get<Slider>("edktimeslider");
    Label& edktimetext = w_.get<Label>("edktimetext");
    Slider& edklaserslider = w_.get<Slider>("edklaserslider");
    Label& edklasertext = w_.get<Label>("edklasertext");
    Toggle& easystartcheckbox = w_.get<Toggle>("easystartcheckbox");
    Toggle& jdzbcheckbox = w_.get<Toggle>("jdzbcheckbox");  // absolute coordinates
    Rect& restartbtnoj = w_.get<Rect>("restartbtnoj");
    Rect& batnobtnoj = w_.get<Rect>("batnobtnoj");
    Rect& fanbtnoj = w_.get<Rect>("fanbtnoj");

    std::uint8_t nowmodel = 0;   // whose parameters are loaded
    std::uint8_t lastmodel = 0;  // last model connected (stored)
    float edktimeinterva = 1;    // step of the time buttons
    int lastdkcinum = 1;         // last repeat counts other than 1
    int lastcutcinum = 1;
    float pointmm = 0.1f;
    float maxhcxmm = 100;        // engraving range, millimetres
    float maxhcymm = 100;
    int centerpointx = 500;      // machine centre, points
    int centerpointy = 500;
    int minx = 0xFFFF, miny = 0xFFFF, maxx = 0, maxy = 0;  // items' box, inclusive
    int middlex = 0, middley = 0;
    float maxmmx = 0, maxmmy = 0;
    bool listisok = false;       // the point list matches the work area

    // Sent with every job header and live parameter update.
    std::int32_t pointtime = 0;  // 1/64 ms per point
    std::int32_t cuttime = 0;
    std::int32_t dkA = 0;        // percent
    std::int32_t cutA = 0;
    std::int32_t dkpwm = 0;
    std::int32_t cutpwm = 0;
    std::int32_t previewvalue = 0;

    void readconfig(std::uint8_t model);
    bool updkconfig(bool iseidt);
    bool cminmax();
    void uppreviewvalue();
    void edktimechange();
    void edklaserchange();
    void edktimebtn(bool add);
    void dktimebtn(bool add);
    void cuttimebtn(bool add);
    void edklaserbtn(bool add);
    void dklaserbtn(bool add);
    void cutlaserbtn(bool add);
    void dkcibtn();
    void cutcibtn();
    void dkconfigvaluechange();
    void listisokchange();
    void checkboxchange();
    void jdzbchange();
    void easystartchange();

    // --- Work-area preferences, tick and time estimate
    static constexpr int needsavesettingtime = 31;
    int needsavesetting = 0;  // ticks until the preferences are saved; 0 none pending
    int needcqtime = 0;       // ticks until the selected picture is re-processed
    int yugujiane = 0;        // ticks since the estimate was last updated
    int yugutime = 0;         // estimate, ms
    int lastyugutime = 0;     // estimate last shown
    int shi = 0, fen = 0, miao = 0, haomiao = 0;

    // Work of the item editor that the parameters and the tick call upon.
    struct WorkspaceHooks {
        std::function<void()> setxsline;          // guides of absolute coordinates
        std::function<void(int lx)> centertp;     // move all items: 1 to the origin, 5 centre them
        std::function<void()> reprocessSelected;  // tone sliders into the selected picture
    } hooks;

    // The work screen was created: restore the preferences.
    void start();
    void saveconfig();
    // Every 0.1 s.
    void tick();
    void updateEstimate();

    std::vector<std::unique_ptr<tp>> listtp;
    tp* nowtp = nullptr;

private:
    App& app_;
    // Binds the parameter controls and buttons.
    void intparams();
    void showslidertime();
};

}  // namespace orvex

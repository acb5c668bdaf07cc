// The engraving parameters on the work screen: loading them per model, the
// step buttons and toggles, and turning them into the machine values.
#include <algorithm>
#include <cmath>

#include "app/app.h"
#include "app/F.h"
#include "job/lenient_number.h"
#include "job/machine_values.h"
#include "job/model_table.h"
#include "job/time_step.h"
#include "job/work_prefs.h"

namespace orvex {

namespace {

// Before a model is known the easy-start slider spans every model's range,
// so a stored time is not cut short.
constexpr double anyModelMinTime = 0.1;
constexpr double anyModelMaxTime = 100;

double clampToSlider(const Slider& s, double v) {
    if (!std::isfinite(v)) v = s.minimum();
    return std::clamp(v, s.minimum(), s.maximum());
}

}  // namespace

void F::intparams() {
    for (Input* i : {&dktimenum, &cuttimenum, &dklaserAnum, &cutlaserAnum})
        i->onChange = [this] { dkconfigvaluechange(); };
    for (Input* i : {&dkcinum, &cutcinum}) i->onChange = [this] { listisokchange(); };
    fscombox.onChange = [this] { listisokchange(); };
    // Job control may give the preview dropdowns a handler of its own.
    for (Dropdown* d : {&previewcombox, &epreviewcombox})
        if (!d->onChange)
            d->onChange = [this] {
                uppreviewvalue();
                checkboxchange();
            };
    easystartcheckbox.onChange = [this] { easystartchange(); };
    jdzbcheckbox.onChange = [this] { jdzbchange(); };
    edktimeslider.onChange = [this] { edktimechange(); };
    edklaserslider.onChange = [this] { edklaserchange(); };
    edktimeslider.setRange(anyModelMinTime, anyModelMaxTime);
    edklaserslider.setRange(0, 100);

    auto bind = [this](const char* name, std::function<void()> f) { w_.get<Button>(name).onPress = std::move(f); };
    bind("edktimeaddbtn", [this] { edktimebtn(true); });
    bind("edktimesubbtn", [this] { edktimebtn(false); });
    bind("dktimeaddbtn", [this] { dktimebtn(true); });
    bind("dktimesubbtn", [this] { dktimebtn(false); });
    bind("cuttimeaddbtn", [this] { cuttimebtn(true); });
    bind("cuttimesubbtn", [this] { cuttimebtn(false); });
    bind("edklaseraddbtn", [this] { edklaserbtn(true); });
    bind("edklasersubbtn", [this] { edklaserbtn(false); });
    bind("dklaserbtn", [this] { dklaserbtn(true); });
    bind("cutlaserbtn", [this] { cutlaserbtn(true); });
    bind("dkcibtn", [this] { dkcibtn(); });
    bind("cutcibtn", [this] { cutcibtn(); });
}

void F::readconfig(std::uint8_t model) {
    if (model == nowmodel) return;
    nowmodel = model;
    PrefStore& prefs = *app_.services.prefs;
    if (model != lastmodel) {
        lastmodel = model;
        prefs.setInt("lastmodel", model);
    }

    const ModelInfo& info = m::info(model);
    double slider = 10;
    if (auto keys = modelKeys(model)) {
        const std::string def = info.defaulttime;
        dktimenum.setValueWithoutNotify(prefs.hasKey(keys->dktime) ? prefs.getString(keys->dktime, def) : def);
        cuttimenum.setValueWithoutNotify(prefs.hasKey(keys->cuttime) ? prefs.getString(keys->cuttime, def) : def);
        const float fdef = float(parseDecimal(def));
        slider = prefs.hasKey(keys->edktime) ? prefs.getFloat(keys->edktime, fdef) : fdef;
    }
    edktimeslider.setRange(info.mindktime, info.maxdktime);
    edktimeinterva = info.edktimeintervalmodel;
    slider = clampToSlider(edktimeslider, slider);
    edktimeslider.setValueWithoutNotify(slider);
    edktimetext.setText(formatPlain(float(slider)));

    maxhcxmm = maxhcymm = info.rangemm;
    centerpointx = centerpointy = info.centerpoint;
    if (hooks.setxsline) hooks.setxsline();
    if (jdzbcheckbox.isOn() && !listtp.empty() && hooks.centertp) hooks.centertp(5);
    listisok = false;

    if (model == q1) {
        dklaserAnum.setEnabled(true);
        cutlaserAnum.setEnabled(true);
        restartbtnoj.setVisible(true);
        batnobtnoj.setVisible(true);
        fanbtnoj.setVisible(false);
    } else {
        // The smaller machines run at full power; their lasers are not dimmed.
        dklaserAnum.setValue("100");
        cutlaserAnum.setValue("100");
        dklaserAnum.setEnabled(false);
        cutlaserAnum.setEnabled(false);
        restartbtnoj.setVisible(true);
        fanbtnoj.setVisible(true);
        batnobtnoj.setVisible(false);
        fanbtnoj.setPos(batnobtnoj.x(), batnobtnoj.y());
    }
    app_.u.needdkconfigtime = 0;
}

bool F::updkconfig(bool iseidt) {
    app_.u.needdkconfigtime = 0;
    MachineValues v;
    bool ok = true;
    if (easystartcheckbox.isOn()) {
        v = easyStartValues(float(edktimeslider.value()));
    } else {
        const ParamTexts in{dklaserAnum.text(), cutlaserAnum.text(), dktimenum.text(), cuttimenum.text()};
        const ParamCheck r = checkParams(in, iseidt);
        v = r.values;
        ok = r.ok;
        dklaserAnum.setValueWithoutNotify(r.texts.dkA);
        cutlaserAnum.setValueWithoutNotify(r.texts.cutA);
        dktimenum.setValueWithoutNotify(r.texts.dktime);
        cuttimenum.setValueWithoutNotify(r.texts.cuttime);
    }
    pointtime = v.pointtime;
    cuttime = v.cuttime;
    dkA = v.dkA;
    cutA = v.cutA;
    dkpwm = v.dkpwm;
    cutpwm = v.cutpwm;
    return ok;
}

void F::uppreviewvalue() {
    previewvalue = easystartcheckbox.isOn() ? epreviewcombox.value() : previewcombox.value();
}

void F::showslidertime() { edktimetext.setText(formatForStep(edktimeslider.value(), edktimeinterva)); }

void F::edktimechange() {
    const double v = clampToSlider(edktimeslider, edktimeslider.value());
    edktimeslider.setValueWithoutNotify(v);
    showslidertime();
    app_.u.needdkconfigtime = 5;
    needsavesetting = needsavesettingtime;
}

// The job always runs at full power in easy-start mode; the slider is only
// remembered (material presets set it), so it is shown and saved.
void F::edklaserchange() {
    const double v = clampToSlider(edklaserslider, edklaserslider.value());
    edklaserslider.setValueWithoutNotify(v);
    edklasertext.setText(formatTenths(v, true));
    needsavesetting = needsavesettingtime;
}

void F::edktimebtn(bool add) {
    app_.u.vibrateIfEnabled();
    const auto next = sliderGridStep(edktimeslider.value(), add, edktimeinterva, edktimeslider.minimum(),
                                     edktimeslider.maximum());
    if (next) edktimeslider.setValue(*next);
}

void F::dktimebtn(bool add) {
    app_.u.vibrateIfEnabled();
    if (auto next = steppedTime(parseDecimal(dktimenum.text()), add, edktimeinterva))
        dktimenum.setValue(formatForStep(*next, edktimeinterva));
}

void F::cuttimebtn(bool add) {
    app_.u.vibrateIfEnabled();
    if (auto next = steppedTime(parseDecimal(cuttimenum.text()), add, edktimeinterva))
        cuttimenum.setValue(formatForStep(*next, edktimeinterva));
}

void F::edklaserbtn(bool add) {
    app_.u.vibrateIfEnabled();
    edklaserslider.setValue(clampToSlider(edklaserslider, edklaserslider.value() + (add ? 5 : -5)));
}

// Full power at one press. The other direction has no meaning for power and
// changes nothing (no control is bound to it).
void F::dklaserbtn(bool add) {
    app_.u.vibrateIfEnabled();
    if (add && parseInteger(dklaserAnum.text()) != 100) dklaserAnum.setValue("100");
}

void F::cutlaserbtn(bool add) {
    app_.u.vibrateIfEnabled();
    if (add && parseInteger(cutlaserAnum.text()) != 100) cutlaserAnum.setValue("100");
}

namespace {

// One press sets a single pass, the next brings the count back.
void toggleRepeat(Input& input, int& last) {
    const int n = parseInteger(input.text());
    if (n == 1) {
        if (last != 1) input.setValue(std::to_string(last));
    } else {
        last = n;
        input.setValue("1");
    }
}

}  // namespace

void F::dkcibtn() {
    app_.u.vibrateIfEnabled();
    toggleRepeat(dkcinum, lastdkcinum);
}

void F::cutcibtn() {
    app_.u.vibrateIfEnabled();
    toggleRepeat(cutcinum, lastcutcinum);
}

void F::dkconfigvaluechange() {
    app_.u.needdkconfigtime = 6;
    needsavesetting = needsavesettingtime;
}

void F::listisokchange() {
    listisok = false;
    needsavesetting = needsavesettingtime;
}

void F::checkboxchange() { needsavesetting = needsavesettingtime; }

void F::jdzbchange() {
    listisok = false;
    if (hooks.setxsline) hooks.setxsline();
    needsavesetting = needsavesettingtime;
    if (!listtp.empty() && hooks.centertp) hooks.centertp(jdzbcheckbox.isOn() ? 5 : 1);
}

// Easy start changes the fill mode and repeats (the point list), the powers
// and time (the machine values) and which preview mode applies.
void F::easystartchange() {
    listisokchange();
    dkconfigvaluechange();
    uppreviewvalue();
}

}  // namespace orvex

/*
 * Runs the panel of engraving presets. The constructor fetches the widgets from the registry and
 * wires their events; open() loads the fields when the machine model differs from the one last
 * loaded, edits raise havechange, and close() stores the fields if it is set. Loading uses the
 * silent setter, so it does not count as an edit. modename must be set before read() or save(),
 * because both build their keys from it.
 */
#include "presets/dkcanshu.h"

#include "app/app.h"
#include "job/lenient_number.h"
#include "presets/preset_defaults.h"

namespace orvex {

namespace {
std::string n(int i) { return std::to_string(i); }

// The stored text, or the default when the key is missing.
std::string stored(const PrefStore& p, const std::string& key, const std::string& def) {
    return p.hasKey(key) ? p.getString(key, def) : def;
}
}  // namespace

dkcanshu::dkcanshu(App& app) : me(app.f.presetoj), app_(app) {
    auto& w = app.widgets;
    auto input = [&](const std::string& name) {
        Input* i = &w.get<Input>(name);
        // The handler holds a bare `this`, so the panel object must outlive any change to these
        // inputs.
        i->onChange = [this] { valuechange(); };
        return i;
    };
    for (int i = 1; i <= 9; ++i) {
        cs[std::size_t(i - 1)] = &w.get<Label>("cs" + n(i));
        ct[std::size_t(i - 1)] = input("ct" + n(i));
        ca[std::size_t(i - 1)] = input("ca" + n(i));
    }
    for (int i = 1; i <= 5; ++i) {
        ucs[std::size_t(i - 1)] = input("ucs" + n(i));
        uct[std::size_t(i - 1)] = input("uct" + n(i));
        uca[std::size_t(i - 1)] = input("uca" + n(i));
    }
    w.get<Button>("dkcanshubtn").onPress = [this] { open(); };
    w.get<Button>("dkcanshuclosebtn").onPress = [this] { close(); };
    w.get<Button>("dkcanshuresbtn").onPress = [this] { res(); };
    // lx is captured by value because the loop variable is gone by the time a button is pressed.
    for (int lx = 1; lx <= 14; ++lx) w.get<Button>("dkcanshuselect" + n(lx)).onPress = [this, lx] { select(lx); };
}

void dkcanshu::open() {
    app_.u.vibrateIfEnabled();
    const std::uint8_t model = app_.f.lastmodel;
    // mode starts at 255, so the first open with any other model loads the fields. Reopening for
    // the same model keeps them as they are.
    if (model != mode) {
        mode = model;
        modename = presetPrefix(mode);
        read();
    }
    me.setVisible(true);
}

void dkcanshu::read() {
    const PrefStore& p = *app_.services.prefs;
    for (int i = 1; i <= 9; ++i) {
        const std::size_t k = std::size_t(i - 1);
        cs[k]->setText(presetLabel(i));
        ct[k]->setValueWithoutNotify(stored(p, modename + "ct" + n(i), presetDefaultTime(mode, i)));
        ca[k]->setValueWithoutNotify(stored(p, modename + "ca" + n(i), presetDefaultPower));
    }
    for (int i = 1; i <= 5; ++i) {
        const std::size_t k = std::size_t(i - 1);
        uct[k]->setValueWithoutNotify(stored(p, modename + "uct" + n(i), presetUserTime));
        uca[k]->setValueWithoutNotify(stored(p, modename + "uca" + n(i), presetUserPower));
        ucs[k]->setValueWithoutNotify(stored(p, modename + "ucs" + n(i), ""));
    }
}

void dkcanshu::save() {
    PrefStore& p = *app_.services.prefs;
    // The widget's name is the tail of the key, which has to match read(): the input ct3 is stored
    // under modename + "ct3".
    auto put = [&](const Input* i) { p.setString(modename + i->name(), i->text()); };
    for (const auto* group : {&ct, &ca})
        for (const Input* i : *group) put(i);
    for (const auto* group : {&uct, &uca, &ucs})
        for (const Input* i : *group) put(i);
    p.save();
}

void dkcanshu::close() {
    app_.u.vibrateIfEnabled();
    me.setVisible(false);
    if (havechange) {
        havechange = false;
        save();
    }
}

// Resets the nine materials and leaves the user's own presets alone. The silent setter does not
// raise havechange, so it is raised by hand for close() to store the defaults.
void dkcanshu::res() {
    app_.u.vibrateIfEnabled();
    for (int i = 1; i <= 9; ++i) {
        ct[std::size_t(i - 1)]->setValueWithoutNotify(presetDefaultTime(mode, i));
        ca[std::size_t(i - 1)]->setValueWithoutNotify(presetDefaultPower);
    }
    havechange = true;
}

// The choice's index starts at 1 and the arrays at 0: button 12 is user preset 3, read from uct[2]
// and uca[2].
void dkcanshu::select(int lx) {
    const PresetChoice c = presetChoice(lx);
    const std::size_t k = std::size_t(c.index - 1);
    const Input& time = c.user ? *uct[k] : *ct[k];
    const Input& power = c.user ? *uca[k] : *ca[k];
    F& f = app_.f;
    // The sliders take numbers, so the text is parsed for them; the other fields take it as typed.
    if (f.easystartcheckbox.isOn()) {
        f.edklaserslider.setValue(parseDecimal(power.text()));
        f.edktimeslider.setValue(parseDecimal(time.text()));
    } else {
        f.dklaserAnum.setValue(power.text());
        f.dktimenum.setValue(time.text());
    }
    // Closing also stores any edits still pending.
    close();
}

}  // namespace orvex

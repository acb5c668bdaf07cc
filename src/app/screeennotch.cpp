/*
 * Turns the safe area or two slider values into edge offsets for the screen and text-entry panels.
 * The event handlers mostly just raise or clear three flags; change(), run from tick(), acts on
 * them, so a burst of slider events leads to one layout and one save. screenDimensionsChanged asks
 * for automatic margins, sliderchange for manual ones and needsaveslider for storing the slider
 * values. Raising the automatic flag clears a pending manual one and the reverse, so the latest
 * event wins.
 */
#include "app/screeennotch.h"

#include <cmath>

#include "app/app.h"

namespace orvex {

namespace {
// Equal to maxmargin, so an automatic margin always fits on the sliders that display it.
constexpr double sliderrange = 300;

std::string plain(double v) { return std::to_string(int(v)); }
}  // namespace

screeennotch::screeennotch(App& app)
    : autocheckbox(app.widgets.get<Toggle>("notchautocheckbox")),
      upslider(app.widgets.get<Slider>("notchupslider")),
      downslider(app.widgets.get<Slider>("notchdownslider")),
      uptext(app.widgets.get<Label>("notchuptext")),
      downtext(app.widgets.get<Label>("notchdowntext")),
      screenoffsetmax(app.widgets.get<Rect>("screenoffsetmax")),
      screenoffsetmin(app.widgets.get<Rect>("screenoffsetmin")),
      inputtextuioffsetmax(app.widgets.get<Rect>("inputtextuioffsetmax")),
      inputtextuioffsetmin(app.widgets.get<Rect>("inputtextuioffsetmin")),
      inputtextoffsetmax(app.widgets.get<Rect>("inputtextoffsetmax")),
      inputtextoffsetmin(app.widgets.get<Rect>("inputtextoffsetmin")),
      app_(app) {
    upslider.setRange(0, sliderrange);
    downslider.setRange(0, sliderrange);
    upslider.onChange = [this] { upchange(); };
    downslider.onChange = [this] { downchange(); };
    autocheckbox.onChange = [this] { autochange(); };
}

// Truncation comes first: 1.9 becomes 1 and then 0, 54.5 gives 54 and 350 gives 300. Negative
// values give 0.
int screeennotch::margin(float value) {
    const int v = int(value);
    if (v < 2) return 0;
    return v > maxmargin ? maxmargin : v;
}

void screeennotch::showvalues() {
    uptext.setText(plain(upslider.value()));
    downtext.setText(plain(downslider.value()));
}

void screeennotch::start() {
    PrefStore& prefs = *app_.services.prefs;
    autocheckbox.setValueWithoutNotify(prefs.getInt("screennotch", 1) == 1);
    upslider.setValueWithoutNotify(prefs.getInt("screenup", 0));
    downslider.setValueWithoutNotify(prefs.getInt("screendown", 0));
    showvalues();
    needsaveslider = false;
    // Exactly one of the two layout flags is raised, so the first change() applies either the safe
    // area or the stored slider values.
    screenDimensionsChanged = autocheckbox.isOn();
    sliderchange = !autocheckbox.isOn();
    ticks_ = 0;
}

void screeennotch::upchange() {
    uptext.setText(plain(upslider.value()));
    // Moving a slider takes over from automatic mode. The switch itself is turned off later, in
    // change().
    sliderchange = needsaveslider = true;
    screenDimensionsChanged = false;
}

void screeennotch::downchange() {
    downtext.setText(plain(downslider.value()));
    sliderchange = needsaveslider = true;
    screenDimensionsChanged = false;
}

void screeennotch::autochange() {
    PrefStore& prefs = *app_.services.prefs;
    if (autocheckbox.isOn()) {
        sliderchange = needsaveslider = false;
        screenDimensionsChanged = true;
        prefs.setInt("screennotch", 1);
    } else {
        // Switching to manual moves nothing, as neither layout flag is set. The sliders still hold
        // the automatic margins, and those are saved as the starting point for manual ones.
        screenDimensionsChanged = sliderchange = false;
        needsaveslider = true;
        prefs.setInt("screennotch", 0);
    }
    prefs.save();
}

void screeennotch::screensizechange() {
    // Manual margins stay as they are when the screen turns.
    if (!autocheckbox.isOn()) return;
    screenDimensionsChanged = true;
    sliderchange = needsaveslider = false;
}

void screeennotch::apply(float top, float bottom) {
    // Pixels are divided by the scale to give interface units, and the top is negative because y
    // runs upward: 90 pixels at scale 3 give -30.
    screenoffsetmax.setPos(0, -top / scalef);
    screenoffsetmin.setPos(0, bottom / scalef);
    inputtextuioffsetmax.setPos(0, -top / scalef);
    inputtextuioffsetmin.setPos(0, bottom / scalef);
    // The inner text area is inset in its own units.
    inputtextoffsetmax.setPos(-10, -(top + 60));
    inputtextoffsetmin.setPos(10, bottom);
}

void screeennotch::change() {
    PrefStore& prefs = *app_.services.prefs;
    const SafeAreaInsets insets = app_.services.safearea ? app_.services.safearea->insets() : SafeAreaInsets{};
    if (screenDimensionsChanged) {
        screenDimensionsChanged = false;
        // A scale of 0 or less is replaced by 1, since apply() divides by it.
        scalef = insets.scale > 0 ? insets.scale : 1;
        // The insets are reduced before they are rounded and limited: a top of 120 gives 109, a
        // bottom of 85 gives 34.
        const int top = margin(insets.top / 1.1f);
        const int bottom = margin(insets.bottom / 2.5f);
        apply(float(top), float(bottom));
        // With a notification, upchange() would raise sliderchange, and the block below would turn
        // automatic mode off in this same run.
        upslider.setValueWithoutNotify(top);
        downslider.setValueWithoutNotify(bottom);
        showvalues();
    }
    // Reached with the switch on only after a slider was moved, so the switch and its preference
    // are brought into line with manual mode.
    if (sliderchange) {
        sliderchange = false;
        if (autocheckbox.isOn()) {
            autocheckbox.setValueWithoutNotify(false);
            prefs.setInt("screennotch", 0);
            prefs.save();
        }
        scalef = insets.scale > 0 ? insets.scale : 1;
        apply(float(upslider.value()), float(downslider.value()));
    }
    // Kept apart from sliderchange because turning the switch off needs the values saved but not
    // applied.
    if (needsaveslider) {
        needsaveslider = false;
        prefs.setInt("screenup", int(upslider.value()));
        prefs.setInt("screendown", int(downslider.value()));
        prefs.save();
    }
}

void screeennotch::tick() {
    if (++ticks_ < period) return;
    ticks_ = 0;
    change();
}

}  // namespace orvex

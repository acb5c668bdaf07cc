#pragma once
// Keeps the main screen and the text-entry strip clear of a display notch:
// margins from the platform's safe area, or set by hand with two sliders.
// Its run is every 0.4 s, driven by the application's tick.
#include "platform/widgets.h"

namespace orvex {

class App;

class screeennotch {
public:
    explicit screeennotch(App& app);

    Toggle& autocheckbox;  // on: margins from the safe area
    Slider& upslider;      // top margin, screen pixels
    Slider& downslider;
    Label& uptext;
    Label& downtext;
    // The panels' edge offsets as the screens apply them (offsetmax: top
    // edge, offsetmin: bottom edge; x, y in user-interface units, y upward).
    Rect& screenoffsetmax;
    Rect& screenoffsetmin;
    Rect& inputtextuioffsetmax;
    Rect& inputtextuioffsetmin;
    Rect& inputtextoffsetmax;
    Rect& inputtextoffsetmin;

    bool sliderchange = false;
    bool needsaveslider = false;
    bool screenDimensionsChanged = true;
    float scalef = 1;
    static constexpr int period = 4;  // application ticks (0.1 s) between runs
    static constexpr int maxmargin = 300;

    void start();
    void upchange();
    void downchange();
    void autochange();
    // The screen panel's size changed (a rotation).
    void screensizechange();
    // The periodic run.
    void change();
    // Called on every application tick; runs change() every 0.4 s.
    void tick();
    // The margin a safe-area inset gives: truncated, below 2 is 0, above 300 is 300.
    static int margin(float value);

private:
    App& app_;
    int ticks_ = 0;
    void apply(float top, float bottom);
    void showvalues();
};

}  // namespace orvex

#pragma once
// The edit menu's Erase: the selected picture item's source opened on the
// eraser surface as the work area shows it (turned, mirrored). Confirming
// turns the erased picture back and makes it the item's source (its tone and
// counts derived anew), what is left staying where it was; cancelling leaves
// the item as it was.
#include "platform/widgets.h"
#include "workspace/tp.h"
#include "workspace/xiangpi.h"

namespace orvex {

class App;
class F;

class xiangpitool {
public:
    xiangpitool(App& app, F& f);

    Panel& eraseroj;            // the surface's screen
    Image& eraserimg;           // the picture being erased
    Slider& erasersizeslider;   // brush radius, picture pixels
    xiangpi eraser;

    void open();
    void ok();
    void no();
    bool opened() const { return item_ != nullptr; }
    // Touches on the surface: picture pixels from the picture's top-left, y
    // downward (the surface converts its own scale).
    void down(double x, double y);
    void move(double x, double y);
    void up();

private:
    App& app_;
    F& f_;
    tp* item_ = nullptr;
    bool shownTurned_ = false;  // the surface shows the source turned or mirrored
    Vec2 surface(double x, double y) const;
    void close();
};

}  // namespace orvex

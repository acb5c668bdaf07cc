#pragma once
// The selected item's place in millimetres from the work area's top-left
// corner ("posxnum", "posynum"): shown as it moves and typed to move it.
// Arrow-key nudges move it by whole points. Every move is an undo step.
#include "platform/widgets.h"

namespace orvex {

class App;
struct tp;

class ItemPlace {
public:
    explicit ItemPlace(App& app);
    void bind();
    // Shows the selected item's place when it changed; every tick.
    void refresh();
    // Moves the selected item by dx, dy points (y downward); false with none selected.
    bool nudge(int dx, int dy);
    // Moves it to what the two fields hold.
    void typed();

    Input& posxnum;
    Input& posynum;

private:
    App& app_;
    const tp* shownItem_ = nullptr;
    int shownX_ = -1, shownY_ = -1;
    void moveTo(tp& t, int x, int y, const char* key);
    void show(const tp* t);
};

}  // namespace orvex

// The work area's view zoom and scrolling, and the work screen's menus, of
// which at most one of the seven pop-ups is open.
#include "app/app.h"
#include "app/F.h"

namespace orvex {

void F::viewchange() { viewtram.setScale(viewslider.value()); }

void F::viewbtn() {
    app_.u.vibrateIfEnabled();
    viewslider.setValue(1);
}

// The rest position is 0 for x but 1 for y. An axis already there is not set again.
void F::scroll0() {
    if (scrollx.value() != 0) scrollx.setValue(0);
    if (scrolly.value() != 1) scrolly.setValue(1);
}

namespace {

// An open panel closes even when not allowed; the flag only limits opening.
void toggle(Panel& p, bool allowed) {
    if (p.visible())
        p.setVisible(false);
    else if (allowed)
        p.setVisible(true);
}

}  // namespace

// The checkbox picks which of two panels may open. If it changed while the other was open, one
// press closes that one and opens the permitted one.
void F::openpiccdbtn() {
    app_.u.vibrateIfEnabled();
    const bool single = singlepiccheckbox.isOn();
    toggle(openpiccd, !single);
    toggle(eopenpiccd, single);
    // The two panels just toggled are left out, or this loop would undo the opening.
    for (Panel* p : {&startcd, &estartcd, &editcd, &mycd, &addkuangcd}) p->setVisible(false);
}

void F::startcdbtn() {
    app_.u.vibrateIfEnabled();
    const bool easy = easystartcheckbox.isOn();
    toggle(startcd, !easy);
    toggle(estartcd, easy);
    for (Panel* p : {&openpiccd, &eopenpiccd, &editcd, &mycd, &addkuangcd}) p->setVisible(false);
}

void F::editcdbtn() {
    app_.u.vibrateIfEnabled();
    toggle(editcd, true);
    for (Panel* p : {&openpiccd, &eopenpiccd, &startcd, &estartcd, &mycd, &addkuangcd}) p->setVisible(false);
}

void F::mycdbtn() {
    app_.u.vibrateIfEnabled();
    toggle(mycd, true);
    for (Panel* p : {&openpiccd, &eopenpiccd, &startcd, &estartcd, &editcd, &addkuangcd}) p->setVisible(false);
}

void F::addkuangbtn() {
    app_.u.vibrateIfEnabled();
    toggle(addkuangcd, true);
    for (Panel* p : {&openpiccd, &eopenpiccd, &startcd, &estartcd, &editcd, &mycd}) p->setVisible(false);
}

// This panel is outside the group of seven, so it toggles without closing them.
void F::sckbtn() {
    app_.u.vibrateIfEnabled();
    sckoj.setVisible(!sckoj.visible());
}

void F::sctextbtn() {
    app_.u.vibrateIfEnabled();
    // The hook is optional; while it is unset, the press opens nothing.
    if (hooks.opentexttool) hooks.opentexttool();
}

}  // namespace orvex

// Rotation, mirrors, inversion and zoom of the selected item, its typed size
// and one-millimetre steps, the blur hint, and margins and solid frames.
#include <algorithm>

#include "app/app.h"
#include "app/F.h"
#include "gcode/gcodechuli.h"
#include "job/lenient_number.h"
#include "workspace/frame.h"
#include "workspace/free_turn.h"
#include "workspace/memory_guard.h"
#include "workspace/sizing.h"

namespace orvex {

// The common gate of the editing buttons: returns the current item, or shows the reason and
// returns null. With gcodeok false, G-code items are refused too.
tp* F::selectedfor(bool gcodeok) {
    if (!nowtp) {
        tsnoselectpic();
        return nullptr;
    }
    if (!gcodeok && nowtp->isgc) {
        tsgcode();
        return nullptr;
    }
    return nowtp;
}

// Redraws a G-code item after its fields have changed. before is its look from ahead of the
// change, restored when memory runs out, so fields and drawing agree again.
void F::redrawgcode(tp& t, const ItemLook& before) {
    listisok = false;
    const GcodeMachine machine{pointmm, maxhcxmm, maxhcymm, centerpointx, centerpointy, jdzbcheckbox.isOn()};
    GcodeFailure failure = GcodeFailure::none;
    if (!withinMemory([&] { failure = gcodechuli(t, machine); })) {
        // Drawn again as it was, which needed no more memory than it holds.
        setLook(t, before);
        withinMemory([&] { gcodechuli(t, machine); });
        shownotice(kOutOfMemoryText);
    } else if (failure != GcodeFailure::none) {
        // A drawing failure is only reported in the status text; the item keeps its new fields and
        // the display is still refreshed below.
        app_.u.setzttext(gcodemessage(failure).pick(app_.u.language), false, 60);
    }
    showframe(t, true);
    showitem(t);
    // The drawing may have been redrawn into the same picture.
    if (!t.widgetPrefix.empty()) w_.get<Image>(t.widgetPrefix + "img").setPicture(t.xstexture.get());
    // First the selected item's fields, then through findpo the widgets, the overall size and the
    // preview.
    upxssetting();
    findpo();
}

// The common end of the geometry buttons. G-code is redrawn from its commands and gets no blur
// hint; a picture gets one only if rederive succeeded and the caller asked for it.
void F::applygeometry(tp& t, const ItemLook& before, bool hint) {
    if (t.isgc) {
        redrawgcode(t, before);
        return;
    }
    // tszoom reads nowtp, the same pointer selectedfor handed to the callers.
    if (rederive(t, before) && hint) tszoom();
}

// The pattern of the buttons below: open the undo step, fetch the item, keep its look, change the
// field, then redraw. The look must be taken before the change, or a failed redraw would have
// nothing to go back to.
void F::rotatebtn() {
    WorkAreaUndo::Step step(app_.undo);

    app_.u.vibrateIfEnabled();
    tp* t = selectedfor(true);
    if (!t) return;
    const ItemLook before = lookOf(*t);
    t->rotate = nextRotation(t->rotate);
    applygeometry(*t, before, false);
}

void F::turnto(double degrees, const std::string& undoKey) {
    WorkAreaUndo::Step step(app_.undo, undoKey);

    tp* t = selectedfor(true);
    if (!t) return;
    const TurnParts parts = splitTurn(degrees);
    if (parts.quarter == t->rotate && parts.rest == t->angle) {
        upxssetting();
        return;
    }
    const ItemLook before = lookOf(*t);
    const int x0 = t->posx, y0 = t->posy, w0 = t->width(), h0 = t->height();
    t->rotate = parts.quarter;
    t->angle = parts.rest;
    applygeometry(*t, before, false);
    // A turn is about the item's centre; with absolute coordinates the
    // geometry already kept it where the machine reaches.
    if (!jdzbcheckbox.isOn() && (t->width() != w0 || t->height() != h0)) {
        t->posx = std::max(0, x0 - (t->width() - w0) / 2);
        t->posy = std::max(0, y0 - (t->height() - h0) / 2);
        listisok = false;
        showitem(*t);
        findpo();
    }
    upxssetting();
}

void F::endangle() {
    const std::string text = anglenum.text();
    // Only a number turns the item; anything else shows its turn again.
    const bool number = text.find_first_of("0123456789") != std::string::npos &&
                        text.find_first_not_of("0123456789.-+ ") == std::string::npos;
    if (!number) {
        upxssetting();
        return;
    }
    turnto(parseDecimal(text));
}

void F::flipxbtn() {
    WorkAreaUndo::Step step(app_.undo);

    app_.u.vibrateIfEnabled();
    tp* t = selectedfor(true);
    if (!t) return;
    const ItemLook before = lookOf(*t);
    t->flipx = !t->flipx;
    applygeometry(*t, before, false);
}

void F::flipybtn() {
    WorkAreaUndo::Step step(app_.undo);

    app_.u.vibrateIfEnabled();
    tp* t = selectedfor(true);
    if (!t) return;
    const ItemLook before = lookOf(*t);
    t->flipy = !t->flipy;
    applygeometry(*t, before, false);
}

void F::inverbtn() {
    WorkAreaUndo::Step step(app_.undo);

    app_.u.vibrateIfEnabled();
    // Inversion is for pictures only, so rederive is called directly instead of applygeometry.
    tp* t = selectedfor(false);
    if (!t) return;
    const ItemLook before = lookOf(*t);
    t->invert = !t->invert;
    rederive(*t, before);
}

void F::zoombtn(int lx) {
    WorkAreaUndo::Step step(app_.undo);

    app_.u.vibrateIfEnabled();
    tp* t = selectedfor(true);
    if (!t) return;
    const auto z = zoomStep({t->zoomx, t->zoomy}, lx);
    // No step in this direction: the item stays untouched and nothing is redrawn.
    if (!z) return;
    const ItemLook before = lookOf(*t);
    t->zoomx = z->zoomx;
    t->zoomy = z->zoomy;
    applygeometry(*t, before, true);
}

namespace {

// Read afresh for each call, so a changed point size, range or proportion checkbox takes effect at
// once.
SizeLimits limitsOf(const F& f) {
    return SizeLimits{f.pointmm, f.maxhcxmm, f.maxhcymm, f.zoomblcheckbox.isOn()};
}

}  // namespace

// Applies the typed width and height. The sizing function of the same name works out the zoom from
// the texts; without a result the item keeps its zoom.
void F::endzxzoom(bool needzoomxory) {
    WorkAreaUndo::Step step(app_.undo);

    tp* t = selectedfor(true);
    if (!t) return;
    const auto z = orvex::endzxzoom(*t, limitsOf(*this), needzoomxory, widthnum.text(), heightnum.text());
    if (!z) {
        // The fields show the size the item really has.
        upxssetting();
        return;
    }
    const ItemLook before = lookOf(*t);
    t->zoomx = z->zoomx;
    t->zoomy = z->zoomy;
    applygeometry(*t, before, true);
}

// The step starts from the text in the width field, not from the stored zoom; zxzoomy1mm does the
// same with the height.
void F::zxzoomx1mm(bool add) {
    WorkAreaUndo::Step step(app_.undo);

    app_.u.vibrateIfEnabled();
    tp* t = selectedfor(true);
    if (!t) return;
    const auto z = orvex::zxzoomx1mm(*t, limitsOf(*this), add, widthnum.text());
    if (!z) return;
    const ItemLook before = lookOf(*t);
    t->zoomx = z->zoomx;
    t->zoomy = z->zoomy;
    applygeometry(*t, before, true);
}

void F::zxzoomy1mm(bool add) {
    WorkAreaUndo::Step step(app_.undo);

    app_.u.vibrateIfEnabled();
    tp* t = selectedfor(true);
    if (!t) return;
    const auto z = orvex::zxzoomy1mm(*t, limitsOf(*this), add, heightnum.text());
    if (!z) return;
    const ItemLook before = lookOf(*t);
    t->zoomx = z->zoomx;
    t->zoomy = z->zoomy;
    applygeometry(*t, before, true);
}

void F::tszoom() {
    const tp* t = nowtp;
    if (!t) return;
    if (const auto hint = orvex::tszoom(t->zoomx, t->zoomy, t->dbd)) shownotice(*hint);
}

// Draws margins or a frame around the current item. The new picture and its numbers are first
// built in pass and taken over only at the end, so running out of memory leaves the item's
// picture, position and margins as they were.
void F::caijiankuang(int lx) {
    WorkAreaUndo::Step step(app_.undo);

    app_.u.vibrateIfEnabled();
    tp* t = nowtp;
    if (!t) {
        tsnoselectpic();
        return;
    }
    // Mode 1 is refused for G-code; the other modes accept both kinds.
    if (lx == 1 && t->isgc) {
        tsgcode();
        return;
    }
    listisok = false;
    showframe(*t, true);
    FrameInputs inputs{addkupnum.text(), addkdownnum.text(), addkleftnum.text(), addkrightnum.text()};
    // decltype does not run the call; it only gives pass the return type, so the lambda can assign
    // to it.
    decltype(orvex::caijiankuang(*t, lx, inputs, pointmm)) pass;
    if (!withinMemory([&] { pass = orvex::caijiankuang(*t, lx, inputs, pointmm); })) {
        shownotice(kOutOfMemoryText);
        return;
    }
    // Writes the inputs back even when there is no result, without setting off the fields' change
    // handlers. Mode 0 leaves the typed margins alone.
    if (lx != 0) {
        addkupnum.setValueWithoutNotify(inputs.up);
        addkdownnum.setValueWithoutNotify(inputs.down);
        addkleftnum.setValueWithoutNotify(inputs.left);
        addkrightnum.setValueWithoutNotify(inputs.right);
    }
    if (!pass) return;
    // Picture, position, margins and size come from one result and must change together, or the
    // labels and bounds would describe another drawing.
    t->xstexture = std::move(pass->xstexture);
    t->posx = pass->posx;
    t->posy = pass->posy;
    t->kup = pass->margins.up;
    t->kdown = pass->margins.down;
    t->kleft = pass->margins.left;
    t->kright = pass->margins.right;
    t->kwide = pass->kwide;
    t->kheight = pass->kheight;
    showitem(*t);
    upxssetting();
    findpo();
}

// Spreads one typed margin over the four side fields. setValue is used here, so the fields' change
// handlers do run.
void F::addkallnumend() {
    WorkAreaUndo::Step step(app_.undo);

    FrameInputs inputs;
    orvex::addkallnumend(inputs, addkallnum.text());
    addkupnum.setValue(inputs.up);
    addkdownnum.setValue(inputs.down);
    addkleftnum.setValue(inputs.left);
    addkrightnum.setValue(inputs.right);
}

}  // namespace orvex

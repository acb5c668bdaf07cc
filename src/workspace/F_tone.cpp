// Re-deriving the selected picture from its source, and the tone controls:
// sliders whose movements are coalesced by the work area's tick, and the
// step and reset buttons.
#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/F.h"
#include "job/lenient_number.h"
#include "workspace/dither.h"
#include "workspace/memory_guard.h"
#include "workspace/process.h"

namespace orvex {

namespace {

// A slider's whole value held to the field it goes into.
template <class T>
T sliderValue(const Slider& s) {
    const double v = s.value();
    if (!(v == v)) return 0;
    return T(std::clamp(v, double(std::numeric_limits<T>::min()), double(std::numeric_limits<T>::max())));
}

}  // namespace

bool F::imgchuli() {
    tp* t = nowtp;
    if (!t || t->isgc) return true;
    listisok = false;
    nowpoints = 0;
    nowpoints255 = -1;
    showframe(*t, true);

    const int w0 = t->width();
    const int h0 = t->height();
    ProcessResult r;
    if (!withinMemory([&] { r = orvex::imgchuli(*t, lddbdbaicheckbox.isOn()); })) {
        r = ProcessResult{};
        r.notice = kOutOfMemoryText;
        r.refused = true;
    }
    if (r.notice) shownotice(*r.notice);
    // Nothing changed: the bounds stand and the reason stays on the line.
    if (r.refused) return false;
    if (r.xstexture) {
        nowpoints = r.nowpoints;
        nowpoints255 = r.nowpoints255;
        t->nowpoints = r.nowpoints;
        t->nowpoints255 = r.nowpoints255;
        t->xstexture = std::move(r.xstexture);
        if (jdzbcheckbox.isOn()) {
            const auto at = keepCentred({t->posx, t->posy}, w0, h0, t->width(), t->height(), maxhcxmm / pointmm,
                                        maxhcymm / pointmm);
            if (at) {
                t->posx = at->x;
                t->posy = at->y;
            }
        }
        showitem(*t);
        upxssetting();
    }
    findpo();
    return true;
}

bool F::rederive(tp& t, const ItemLook& before) {
    if (imgchuli()) return true;
    setLook(t, before);
    upxssetting();
    return false;
}

void F::applytone() {
    WorkAreaUndo::Step step(app_.undo, "tone" + std::to_string(reinterpret_cast<std::uintptr_t>(nowtp)));
    tp* t = nowtp;
    if (!t) return;
    const ItemLook before = lookOf(*t);
    t->ld = sliderValue<std::int16_t>(ldslider);
    t->dbd = sliderValue<std::int16_t>(dbdslider);
    t->white = sliderValue<std::uint8_t>(whiteslider);
    rederive(*t, before);
}

namespace {

void showSliderValue(Label& label, const Slider& slider) { label.setText(formatPlain(float(slider.value()))); }

}  // namespace

void F::ldchange() {
    // The picture follows a few ticks later; the step is taken then.
    app_.undo.holdBefore();
    showSliderValue(ldtext, ldslider);
    if (nowtp && !nowtp->isgc)
        needcqtime = 3;
    else if (app_.u.zttexttime == 0)
        nowtp ? tsgcode() : tsnoselectpic();
}

void F::dbdchange() {
    // The picture follows a few ticks later; the step is taken then.
    app_.undo.holdBefore();
    showSliderValue(dbdtext, dbdslider);
    if (nowtp && !nowtp->isgc)
        needcqtime = 3;
    else if (app_.u.zttexttime == 0)
        nowtp ? tsgcode() : tsnoselectpic();
}

void F::whitechange() {
    // The picture follows a few ticks later; the step is taken then.
    app_.undo.holdBefore();
    showSliderValue(whitetext, whiteslider);
    if (nowtp && !nowtp->isgc)
        needcqtime = 3;
    else if (app_.u.zttexttime == 0)
        nowtp ? tsgcode() : tsnoselectpic();
}

// which: 0 brightness, 1 contrast, 2 white removal.
void F::tonebtn(Slider& slider, Label& label, int& last, bool add, int which) {
    WorkAreaUndo::Step step(app_.undo);

    app_.u.vibrateIfEnabled();
    double v = slider.value();
    if (add) {
        v = std::min(v + 5, slider.maximum());
    } else if (v != 0) {
        last = int(v);
        v = 0;
    } else if (last != 0) {
        v = last;
    }
    if (v == slider.value()) return;
    slider.setValueWithoutNotify(v);
    showSliderValue(label, slider);
    tp* t = nowtp;
    if (!t) {
        tsnoselectpic();
        return;
    }
    if (t->isgc) {
        tsgcode();
        return;
    }
    const ItemLook before = lookOf(*t);
    if (which == 0)
        t->ld = sliderValue<std::int16_t>(slider);
    else if (which == 1)
        t->dbd = sliderValue<std::int16_t>(slider);
    else
        t->white = sliderValue<std::uint8_t>(slider);
    rederive(*t, before);
}

void F::ldbtn(bool add) { tonebtn(ldslider, ldtext, lastld, add, 0); }
void F::dbdbtn(bool add) { tonebtn(dbdslider, dbdtext, lastdbd, add, 1); }
void F::whitebtn(bool add) { tonebtn(whiteslider, whitetext, lastwhite, add, 2); }

namespace {

const std::vector<std::string> dithercn{"灰度", "阈值", "Floyd–Steinberg", "Jarvis–Judice–Ninke", "Stucki",
                                        "Atkinson", "有序 (Bayer 8×8)"};
const std::vector<std::string> ditheren{"Grey levels", "Threshold", "Floyd–Steinberg", "Jarvis–Judice–Ninke",
                                        "Stucki", "Atkinson", "Ordered (Bayer 8×8)"};

}  // namespace

void F::showditheroptions() { dithercombox.setOptions(app_.u.language == 1 ? dithercn : ditheren); }

// A choice in a dropdown is one step, not a drag: the picture is processed at once.
void F::ditherchange() {
    tp* t = nowtp;
    if (!t || t->isgc) {
        dithercombox.setValueWithoutNotify(0);
        t ? tsgcode() : tsnoselectpic();
        return;
    }
    const std::optional<DitherMode> mode = ditherOf(dithercombox.value());
    if (!mode) {
        dithercombox.setValueWithoutNotify(int(t->dither));
        return;
    }
    if (*mode == t->dither) return;
    WorkAreaUndo::Step step(app_.undo);
    const ItemLook before = lookOf(*t);
    t->dither = *mode;
    // A refused pass puts the old mode back, on the item and in the dropdown.
    if (!rederive(*t, before)) dithercombox.setValueWithoutNotify(int(t->dither));
}

}  // namespace orvex

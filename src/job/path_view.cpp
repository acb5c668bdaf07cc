/*
 * Runs the preview screen: a button press leads to a build, at once when the point list is
 * current, otherwise a frame later behind a notice. The build computes the preview, sets the
 * slider to the end and draws; after that, slider changes and playback both redraw through the
 * same path. A non-null shown_ means the screen is open, and slide, playback and the panel's
 * observer test it. Two counters cancel deferred work: a routine keeps the value it started with
 * and ends once the counter has moved on.
 */
#include "job/path_view.h"

#include <algorithm>

#include "app/app.h"
#include "app/F.h"
#include "job/estimate.h"
#include "job/lenient_number.h"
#include "job/clist.h"
#include "job/model_table.h"
#include "protocol/o.h"

namespace orvex {

namespace {

const Text waittext{"正在计算雕刻路径，请等待", "Calculating the engraving path, please wait"};
const Text nothingtext{"没有可雕刻的点", "Nothing to engrave"};
const Text estimateprefix{"预计", "ET "};
const Text pointsword{"点", " points"};
const Text travelword{"空程 ", "travel "};

}  // namespace

// The callbacks capture this, so the view must stay at its address for as long as the widgets can
// call them.
PathView::PathView(App& app, F& f)
    : pathviewoj(app.widgets.get<Panel>("pathviewoj")),
      pathviewimg(app.widgets.get<Image>("pathviewimg")),
      pathviewslider(app.widgets.get<Slider>("pathviewslider")),
      pathviewtext(app.widgets.get<Label>("pathviewtext")),
      pathviewsumtext(app.widgets.get<Label>("pathviewsumtext")),
      app_(app),
      f_(f) {
    pathviewoj.setVisible(false);
    pathviewslider.setRange(0, 0);
    pathviewslider.onChange = [this] { slide(); };
    app.widgets.get<Button>("pathviewbtn").onPress = [this] { pathviewbtn(); };
    app.widgets.get<Button>("pathviewclosebtn").onPress = [this] {
        app_.u.vibrateIfEnabled();
        close();
    };
    app.widgets.get<Button>("pathviewplaybtn").onPress = [this] { playbtn(); };
    // Hidden by anyone (the back key): the screen is closed.
    pathviewoj.observe([this] {
        // close() resets shown_ before hiding the panel, so its own hide doesn't lead back here.
        if (!pathviewoj.visible() && shown_) close();
    });
}

void PathView::pathviewbtn() {
    app_.u.vibrateIfEnabled();
    // Drops a build still waiting from an earlier press, so two quick presses build once.
    ++buildgen_;
    stop();
    // The same checks as a job's start: something to engrave, within range.
    if (!f_.cminmax()) return;
    if (f_.listisok && !f_.list.empty()) {
        build();
        return;
    }
    // Ordering the points can take long: the notice is drawn first.
    noticetext_ = app_.u.tr(waittext);
    app_.m.open(noticetext_, 0, 0);
    noticeopen_ = true;
    const unsigned gen = buildgen_;
    // The routine's first call only counts down; the build happens on the second, leaving a frame
    // for the notice to appear.
    int frames = 1;
    app_.routines.add([this, gen, frames]() mutable {
        if (gen != buildgen_) return true;
        if (frames-- > 0) return false;
        build();
        return true;
    });
}

// The text is compared so that a different message opened since then isn't dismissed in the
// notice's place.
void PathView::closenotice() {
    if (!noticeopen_) return;
    noticeopen_ = false;
    if (app_.m.isopen && app_.m.text.text() == noticetext_) app_.m.nobtn();
}

// Preparation counts even without a connection; otherwise a connected client must be in one of the
// two zt states.
bool PathView::onlinejobrunning() const {
    const udp& u = app_.u;
    if (f_.preparing()) return true;
    if (!u.nowisudp || !u.nowonline || !u.nowclient) return false;
    return u.nowclient->zt == zt::ztzxdking || u.nowclient->zt == zt::ztzxpauseing;
}

// On failure preview_ keeps its previous content.
bool PathView::compute() {
    // An online job streams the point list as the machine asks for it, so
    // while one runs a changed work area is previewed from a list of its own,
    // built the same way.
    PointList own;
    const bool uptodate = f_.listisok && !f_.list.empty();
    const PointList* list = &f_.list;
    if (uptodate || !onlinejobrunning()) {
        if (!f_.clist()) return false;
    } else {
        if (!orvex::clist(f_.listtp, f_.clistparams(), own)) return false;
        // own lives until the function returns, which is enough because buildPathPreview copies
        // what it needs.
        list = &own;
    }
    const EstimateParams params = f_.estimateparams();
    const ModelInfo& model = m::info(f_.nowmodel);
    PathTimes times;
    // Only the ratio of these two costs affects the result, since the step times are scaled to
    // totalMs.
    times.pictureMs = pictureMsPerPoint(model, params.t);
    times.cutMs = cutMsPerPoint(model, params.c);
    times.totalMs = f_.estimatems();
    preview_ = buildPathPreview(*list, times);
    return true;
}

void PathView::build() {
    const bool ok = compute();
    closenotice();
    if (!ok) {
        app_.u.setzttext(nothingtext, false, 60);
        return;
    }
    scale_ = pathPreviewScale(preview_);
    const std::size_t n = preview_.steps.size();
    // Positions run from 0, nothing reached yet, to n, the whole path.
    pathviewslider.setRange(0, double(n));
    // Set without notifying, as show(n) below does the drawing; a notification could draw the same
    // picture twice.
    pathviewslider.setValueWithoutNotify(double(n));
    pathviewsumtext.setText(sumtext());
    show(n);
    pathviewoj.setVisible(true);
}

void PathView::show(std::size_t k) {
    k = std::min(k, preview_.steps.size());
    // The widget gets a raw pointer, so the old picture stays owned by shown_ until the new one
    // has been handed over.
    PicturePtr next = renderPathPreview(preview_, k, scale_);
    pathviewimg.setPicture(next.get());
    shown_ = std::move(next);
    pathviewtext.setText(steptext(k));
}

void PathView::slide() {
    if (!shown_) return;
    const double v = pathviewslider.value();
    // Fractions are cut off: 12.7 draws 12 steps.
    show(v > 0 ? std::size_t(v) : 0);
}

// The flag alone wouldn't end a running routine; the new playgen_ value does, on its next call.
void PathView::stop() {
    playing_ = false;
    ++playgen_;
}

void PathView::playbtn() {
    app_.u.vibrateIfEnabled();
    if (!shown_) return;
    if (playing_) {
        stop();
        return;
    }
    const std::size_t n = preview_.steps.size();
    if (n == 0) return;
    // From the start again once the whole path is shown.
    if (pathviewslider.value() >= double(n)) pathviewslider.setValue(0);
    playing_ = true;
    const unsigned gen = ++playgen_;
    // Rounded up so playback takes at most playframes frames: 1000 steps advance 6 at a time and
    // finish in 167 frames, while 100 steps advance singly.
    const std::size_t step = std::max<std::size_t>(1, (n + playframes - 1) / playframes);
    app_.routines.add([this, gen, step, n] {
        if (gen != playgen_ || !shown_) return true;
        // Reads the slider afresh on each call, so dragging it during playback continues from the
        // new position.
        const double v = std::min(double(n), pathviewslider.value() + double(step));
        pathviewslider.setValue(v);
        if (v >= double(n)) {
            playing_ = false;
            return true;
        }
        return false;
    });
}

// The image lets go of the picture before shown_ frees it. The preview data itself is kept.
void PathView::close() {
    stop();
    ++buildgen_;
    closenotice();
    pathviewimg.setPicture(nullptr);
    shown_.reset();
    pathviewoj.setVisible(false);
}

// The count includes markers, so it can be larger than the total in steptext. Travel is converted
// by pointmm: 500 points at 0.1 give 50 mm.
std::string PathView::sumtext() const {
    const udp& u = app_.u;
    return std::to_string(preview_.entries) + u.tr(pointsword) + " · " + u.tr(travelword) +
           formatTenths(preview_.travelPoints * f_.pointmm, false) + " mm · " + u.tr(estimateprefix) +
           estimateClock(preview_.msAfter(preview_.steps.size())).text;
}

// At k = 0 the time is zero; show() has already limited k to the number of steps.
std::string PathView::steptext(std::size_t k) const {
    return std::to_string(k) + " / " + std::to_string(preview_.steps.size()) + " · " +
           app_.u.tr(estimateprefix) + estimateClock(preview_.msAfter(k)).text;
}

}  // namespace orvex

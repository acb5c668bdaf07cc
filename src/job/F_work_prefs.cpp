// The work area's stored settings, its 0.1 s tick (deferred save, deferred
// picture processing) and the engraving-time estimate on the clock.
#include <algorithm>

#include "app/app.h"
#include "app/F.h"
#include "job/estimate.h"
#include "job/lenient_number.h"
#include "job/model_table.h"
#include "job/work_prefs.h"

namespace orvex {

namespace {

// Typefaces of the text tool, when its dropdown has not been filled yet.
constexpr int typefacecount = 10;

const Text savefailedtext{"设置保存失败", "The settings could not be saved"};
const Text estimateprefix{"预计", "ET "};

// Stored controls that belong to the item editor and the text tool; they are
// reached by name so that their owners keep them.
struct StoredControls {
    // Looks up each control by name and binds a reference to it. The struct owns nothing, so
    // start() and saveconfig() each build one for the length of the call.
    explicit StoredControls(WidgetRegistry& w)
        : picfolder(w.get<Toggle>("openpicisfoldercheckbox")),
          singlepic(w.get<Toggle>("singlepiccheckbox")),
          dkoversound(w.get<Toggle>("dkoversoundcheckbox")),
          zdjdbd(w.get<Dropdown>("zdjdbdcombox")),
          zdjwhite(w.get<Dropdown>("zdjwhitecombox")),
          zdjtext(w.get<Toggle>("zdjtextcheckbox")),
          zdjtp(w.get<Toggle>("zdjtpcheckbox")),
          fontindex(w.get<Dropdown>("fontindex")),
          fontsize(w.get<Input>("fontsize")),
          fontspacingx(w.get<Input>("fontspacingx")),
          fontspacingy(w.get<Input>("fontspacingy")),
          fonttext(w.get<Input>("inputfield")) {}
    Toggle& picfolder;
    Toggle& singlepic;
    Toggle& dkoversound;
    Dropdown& zdjdbd;
    Dropdown& zdjwhite;
    Toggle& zdjtext;
    Toggle& zdjtp;
    Dropdown& fontindex;
    Input& fontsize;
    Input& fontspacingx;
    Input& fontspacingy;
    Input& fonttext;
};

}  // namespace

// Values go into the controls without notification, so restoring does not set off their change
// handlers. The text tool is the exception: its handlers are run on purpose, which is why the save
// countdown is cleared only after them.
void F::start() {
    StoredControls c(w_);
    WorkPrefLimits limits;
    // The bounds are taken from the sliders themselves, so changing a slider's range also changes
    // the limits the stored values are read with.
    limits.edktimemin = float(edktimeslider.minimum());
    limits.edktimemax = float(edktimeslider.maximum());
    limits.edkamin = float(edklaserslider.minimum());
    limits.edkamax = float(edklaserslider.maximum());
    limits.fontentries = c.fontindex.options().empty() ? typefacecount : int(c.fontindex.options().size());
    const WorkPrefs p = readWorkPrefs(*app_.services.prefs, limits);

    // 255 is the largest value the byte can hold; 256 would wrap to 0 in the cast.
    lastmodel = std::uint8_t(storedIndex(p.lastmodel, 255, 0));
    dktimenum.setValueWithoutNotify(p.dktime);
    cuttimenum.setValueWithoutNotify(p.cuttime);
    dklaserAnum.setValueWithoutNotify(p.dka);
    cutlaserAnum.setValueWithoutNotify(p.cuta);
    dkcinum.setValueWithoutNotify(p.dkci);
    cutcinum.setValueWithoutNotify(p.cutci);
    fscombox.setValueWithoutNotify(p.fs);
    previewcombox.setValueWithoutNotify(p.preview);
    epreviewcombox.setValueWithoutNotify(p.epreview);
    edktimeslider.setValueWithoutNotify(p.edktime);
    // The slider was set silently, so the text that shows its value is written here; the laser
    // slider below is handled the same way.
    edktimetext.setText(formatPlain(p.edktime));
    edklaserslider.setValueWithoutNotify(p.edka);
    edklasertext.setText(formatPlain(p.edka));
    c.picfolder.setValueWithoutNotify(p.picfolder);
    jdzbcheckbox.setValueWithoutNotify(p.jdzb);
    easystartcheckbox.setValueWithoutNotify(p.easystart);
    c.singlepic.setValueWithoutNotify(p.singlepic);
    c.dkoversound.setValueWithoutNotify(p.dkoversound);
    c.zdjdbd.setValueWithoutNotify(p.zdjdbd);
    c.zdjwhite.setValueWithoutNotify(p.zdjwhite);
    c.zdjtext.setValueWithoutNotify(p.zdjtext);
    c.zdjtp.setValueWithoutNotify(p.zdjtp);
    // The text tool applies each value as if the user had just entered it.
    c.fontindex.setValueWithoutNotify(p.fontindex);
    if (c.fontindex.onChange) c.fontindex.onChange();
    c.fontsize.setValueWithoutNotify(p.fontsize);
    c.fontsize.end();
    c.fontspacingx.setValueWithoutNotify(p.fontsapcingx);
    c.fontspacingx.end();
    c.fontspacingy.setValueWithoutNotify(p.fontsapcingy);
    c.fontspacingy.end();
    c.fonttext.setValue(p.fonttext);
    uppreviewvalue();

    // Restoring is not a change.
    needsavesetting = 0;
    if (hooks.setxsline) hooks.setxsline();
}

// Collects the controls' present values into the store and writes it out once. The times can be
// stored twice: under the current model's own keys, when it has any, and in the common set that
// start() reads back.
void F::saveconfig() {
    PrefStore& prefs = *app_.services.prefs;
    // A model without keys of its own gives an empty result, and then only the common set is
    // written.
    if (auto keys = modelKeys(nowmodel)) {
        prefs.setString(keys->dktime, dktimenum.text());
        prefs.setString(keys->cuttime, cuttimenum.text());
        prefs.setFloat(keys->edktime, float(edktimeslider.value()));
    }
    StoredControls c(w_);
    WorkPrefs p;
    p.lastmodel = lastmodel;
    p.dktime = dktimenum.text();
    p.cuttime = cuttimenum.text();
    p.dka = dklaserAnum.text();
    p.cuta = cutlaserAnum.text();
    p.dkci = dkcinum.text();
    p.cutci = cutcinum.text();
    p.fs = fscombox.value();
    p.preview = previewcombox.value();
    p.epreview = epreviewcombox.value();
    p.edktime = float(edktimeslider.value());
    p.edka = float(edklaserslider.value());
    p.picfolder = c.picfolder.isOn();
    p.jdzb = jdzbcheckbox.isOn();
    p.easystart = easystartcheckbox.isOn();
    p.singlepic = c.singlepic.isOn();
    p.dkoversound = c.dkoversound.isOn();
    p.zdjdbd = c.zdjdbd.value();
    p.zdjwhite = c.zdjwhite.value();
    p.zdjtext = c.zdjtext.isOn();
    p.zdjtp = c.zdjtp.isOn();
    p.fontindex = c.fontindex.value();
    p.fontsize = c.fontsize.text();
    p.fontsapcingx = c.fontspacingx.text();
    p.fontsapcingy = c.fontspacingy.text();
    p.fonttext = c.fonttext.text();
    writeWorkPrefs(prefs, p);
    const bool saved = prefs.save();
    // Cleared whether or not the write succeeded. A failure is reported once, and the next attempt
    // waits until something sets the countdown again.
    needsavesetting = 0;
    if (!saved) app_.u.setzttext(savefailedtext, true, 100);
}

void F::tick() {
    if (needcqtime > 0) {
        needcqtime -= 1;
        if (needcqtime == 0 && nowtp && hooks.reprocessSelected) hooks.reprocessSelected();
    }
    if (needsavesetting > 0) {
        needsavesetting -= 1;
        if (needsavesetting == 0) saveconfig();
    }
    // The estimate and the point count follow every change of the work
    // area at the next tick, never a composition that is gone.
    updateEstimate();
    updatePointCount();
}

bool F::jobUnderWay() const {
    const udp& u = app_.u;
    // A running or paused job, or a preparation behind its wait notice,
    // holds the point list.
    return (u.nowonline && u.nowclient && u.nowclient->zt != 0) || app_.m.isopen || !app_.routines.empty();
}

void F::updatePointCount() {
    if (listtp.empty()) {
        pointstext.setText("");
        pointswait = 0;
        return;
    }
    if (listisok || jobUnderWay()) {
        pointswait = 0;
        return;
    }
    // Built at most every third tick while changes go on (a drag).
    if (++pointswait < 3) return;
    pointswait = 0;
    clist();
}

// With easy start on, only the slider's time counts and the time and repeat fields are ignored.
EstimateParams F::estimateparams() const {
    return easystartcheckbox.isOn()
               ? easyStartEstimateParams(float(edktimeslider.value()))
               : estimateParams(dktimenum.text(), cuttimenum.text(), dkcinum.text(), cutcinum.text());
}

// Sums picture points and G-code points separately, since the estimate takes them as two figures.
// The totals are 64-bit so that many large items cannot overflow them.
std::int32_t F::estimatems() const {
    std::int64_t p = 0;
    std::int64_t g = 0;
    for (const auto& t : listtp) {
        if (t->isgc)
            g += t->nowpoints;
        else
            p += std::int64_t(t->nowpoints) - t->nowpoints255;
    }
    return estimateMs(m::info(nowmodel), estimateparams(), p, g);
}

void F::updateEstimate() {
    if (listtp.empty()) {
        // Nothing composed: an estimate still shown would be the last composition's.
        Label& clock = w_.get<Label>("nowtimelabel");
        const std::string& shown = clock.text();
        if (lastyugutime != 0 || shown.rfind(app_.u.tr(estimateprefix), 0) == 0) clock.setText("");
        yugutime = lastyugutime = 0;
        return;
    }
    const udp& u = app_.u;
    // A busy machine's own clock is on the label; the estimate is shown
    // afresh once the machine is idle again.
    if (u.machineConnected() && u.nowclient->zt != 0) {
        lastyugutime = 0;
        return;
    }

    yugutime = estimatems();
    if (yugutime == lastyugutime) return;
    lastyugutime = yugutime;
    const EstimateClock clock = estimateClock(yugutime);
    shi = clock.shi;
    fen = clock.fen;
    miao = clock.miao;
    haomiao = clock.haomiao;
    w_.get<Label>("nowtimelabel").setText(u.tr(estimateprefix) + clock.text);
}

}  // namespace orvex

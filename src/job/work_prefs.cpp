/*
 * Moves the work area's settings between a WorkPrefs value and the key store. Reading starts from
 * the defaults in the struct and passes numbers for sliders, dropdowns and switches through a
 * small filter, while writing stores the values as they are. The two functions are tied together
 * by the key strings, which have to match exactly.
 */
#include "job/work_prefs.h"

#include <algorithm>
#include <cmath>

#include "job/model_table.h"

namespace orvex {

namespace {

// A NaN would pass through std::clamp, since its comparisons are all false, so a value that is not
// finite is replaced by the default first. The default is clamped too, as the limits come from the
// caller. With limits 0 to 100, a stored 250 becomes 100.
float storedSlider(const PrefStore& prefs, const char* key, float def, float lo, float hi) {
    const float v = prefs.getFloat(key, def);
    if (!std::isfinite(v)) return std::clamp(def, lo, hi);
    return std::clamp(v, lo, hi);
}

bool storedFlag(const PrefStore& prefs, const char* key, bool def) { return prefs.getInt(key, def ? 1 : 0) != 0; }

}  // namespace

// An index outside the list names no entry, so it falls back to def instead of the nearest end: fs
// stored as 3 with max 2 gives 0. def is returned unchecked and must itself lie in the list.
int storedIndex(int stored, int max, int def) { return stored < 0 || stored > max ? def : stored; }

WorkPrefs readWorkPrefs(const PrefStore& prefs, const WorkPrefLimits& limits) {
    const WorkPrefs d;
    WorkPrefs p;
    // The model number and the texts are taken as stored; modelKeys does its own check of a model
    // number.
    p.lastmodel = prefs.getInt("lastmodel", d.lastmodel);
    p.dktime = prefs.getString("dktime", d.dktime);
    p.cuttime = prefs.getString("cuttime", d.cuttime);
    p.dka = prefs.getString("dka", d.dka);
    p.cuta = prefs.getString("cuta", d.cuta);
    p.dkci = prefs.getString("dkci", d.dkci);
    p.cutci = prefs.getString("cutci", d.cutci);
    p.fs = storedIndex(prefs.getInt("fs", d.fs), 2, d.fs);
    p.preview = storedIndex(prefs.getInt("preview", d.preview), 15, d.preview);
    p.epreview = storedIndex(prefs.getInt("epreview", d.epreview), 15, d.epreview);
    p.edktime = storedSlider(prefs, "edktime", d.edktime, limits.edktimemin, limits.edktimemax);
    p.edka = storedSlider(prefs, "edka", d.edka, limits.edkamin, limits.edkamax);
    p.picfolder = storedFlag(prefs, "picfolder", d.picfolder);
    p.jdzb = storedFlag(prefs, "jdzb", d.jdzb);
    p.easystart = storedFlag(prefs, "easystart", d.easystart);
    p.singlepic = storedFlag(prefs, "singlepic", d.singlepic);
    p.dkoversound = storedFlag(prefs, "dkoversound", d.dkoversound);
    p.zdjdbd = storedIndex(prefs.getInt("zdjdbd", d.zdjdbd), 4, d.zdjdbd);
    p.zdjwhite = storedIndex(prefs.getInt("zdjwhite", d.zdjwhite), 4, d.zdjwhite);
    p.zdjtext = storedFlag(prefs, "zdjtext", d.zdjtext);
    p.zdjtp = storedFlag(prefs, "zdjtp", d.zdjtp);
    p.fontindex = storedIndex(prefs.getInt("fontindex", d.fontindex), limits.fontentries - 1, d.fontindex);
    p.fontsize = prefs.getString("fontsize", d.fontsize);
    // The spelling of the key is part of the stored format; changing it would lose the saved value
    // and bring back the default.
    p.fontsapcingx = prefs.getString("fontsapcingx", d.fontsapcingx);
    p.fontsapcingy = prefs.getString("fontsapcingy", d.fontsapcingy);
    p.fonttext = prefs.getString("fonttext", d.fonttext);
    return p;
}

// A setting added here needs the same key and type in readWorkPrefs. Flags are stored as 0 or 1,
// and the reader takes any other nonzero number as true as well.
void writeWorkPrefs(PrefStore& prefs, const WorkPrefs& p) {
    prefs.setInt("lastmodel", p.lastmodel);
    prefs.setString("dktime", p.dktime);
    prefs.setString("cuttime", p.cuttime);
    prefs.setString("dka", p.dka);
    prefs.setString("cuta", p.cuta);
    prefs.setString("dkci", p.dkci);
    prefs.setString("cutci", p.cutci);
    prefs.setInt("fs", p.fs);
    prefs.setInt("preview", p.preview);
    prefs.setInt("epreview", p.epreview);
    prefs.setFloat("edktime", p.edktime);
    prefs.setFloat("edka", p.edka);
    prefs.setInt("picfolder", p.picfolder ? 1 : 0);
    prefs.setInt("jdzb", p.jdzb ? 1 : 0);
    prefs.setInt("easystart", p.easystart ? 1 : 0);
    prefs.setInt("singlepic", p.singlepic ? 1 : 0);
    prefs.setInt("dkoversound", p.dkoversound ? 1 : 0);
    prefs.setInt("zdjdbd", p.zdjdbd);
    prefs.setInt("zdjwhite", p.zdjwhite);
    prefs.setInt("zdjtext", p.zdjtext ? 1 : 0);
    prefs.setInt("zdjtp", p.zdjtp ? 1 : 0);
    prefs.setInt("fontindex", p.fontindex);
    prefs.setString("fontsize", p.fontsize);
    prefs.setString("fontsapcingx", p.fontsapcingx);
    prefs.setString("fontsapcingy", p.fontsapcingy);
    prefs.setString("fonttext", p.fonttext);
}

std::optional<ModelKeys> modelKeys(int model) {
    if (!m::ismodel(model)) return std::nullopt;
    const std::string q = "q" + std::to_string(model);
    return ModelKeys{q + "dktime", q + "cuttime", q + "edktime"};
}

}  // namespace orvex

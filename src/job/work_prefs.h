#pragma once
// The work area's stored settings: keys, defaults and the rules that keep a
// damaged or outdated stored value from reaching a control.
#include <optional>
#include <string>

#include "platform/prefs.h"

namespace orvex {

struct WorkPrefs {
    int lastmodel = 0;
    std::string dktime = "10";
    std::string cuttime = "10";
    std::string dka = "100";
    std::string cuta = "100";
    std::string dkci = "1";
    std::string cutci = "1";
    int fs = 0;        // fill mode 0..2
    int preview = 0;   // preview mode 0..15
    int epreview = 0;  // easy-start preview mode 0..15
    float edktime = 10;
    float edka = 100;
    bool picfolder = false;
    bool jdzb = false;
    bool easystart = false;
    bool singlepic = false;
    bool dkoversound = false;
    int zdjdbd = 0;    // 0..4
    int zdjwhite = 2;  // 0..4
    bool zdjtext = true;
    bool zdjtp = false;
    int fontindex = 5;
    std::string fontsize = "50";
    std::string fontsapcingx = "0";
    std::string fontsapcingy = "0";
    std::string fonttext;

    bool operator==(const WorkPrefs&) const = default;
};

// Bounds of the controls the stored values go into.
struct WorkPrefLimits {
    float edktimemin = 0;
    float edktimemax = 100;
    float edkamin = 0;
    float edkamax = 100;
    int fontentries = 10;
};

// Missing keys give the defaults; dropdown indices outside their list give
// the default; slider values are limited to the slider.
WorkPrefs readWorkPrefs(const PrefStore& prefs, const WorkPrefLimits& limits);
// Writes every key (does not flush the store).
void writeWorkPrefs(PrefStore& prefs, const WorkPrefs& p);

// A stored dropdown index: def unless 0 <= stored <= max.
int storedIndex(int stored, int max, int def);

// The per-model keys of the engraving and cutting times and the easy-start
// time, e.g. "q7dktime"; none for a number outside the model table.
struct ModelKeys {
    std::string dktime;
    std::string cuttime;
    std::string edktime;
};
std::optional<ModelKeys> modelKeys(int model);

}  // namespace orvex

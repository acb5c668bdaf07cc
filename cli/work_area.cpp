#include "cli/work_area.h"

#include <iostream>

#include "app/work_area_state.h"
#include "gcode/loadgcode.h"
#include "vector/vector_item.h"

namespace orvex::cli {

void applySettings(App& app, const JobSettings& s) {
    F& f = app.f;
    f.easystartcheckbox.setValueWithoutNotify(false);
    f.jdzbcheckbox.setValueWithoutNotify(s.absolute);
    auto put = [](Input& field, const std::optional<std::string>& v) {
        // A setting that is not given leaves its field untouched.
        if (v) field.setValueWithoutNotify(*v);
    };
    put(f.dktimenum, s.time);
    put(f.dklaserAnum, s.power);
    put(f.dkcinum, s.repeat);
    put(f.cuttimenum, s.cutTime);
    put(f.cutlaserAnum, s.cutPower);
    put(f.cutcinum, s.cutRepeat);
    // The fill setting must already be numeric text, since std::stoi throws otherwise.
    if (s.fill) f.fscombox.setValueWithoutNotify(std::stoi(*s.fill));
    f.listisok = false;
}

void applyDither(App& app, const JobSettings& s) {
    if (!s.dither) return;
    const auto mode = ditherNamed(*s.dither);
    F& f = app.f;
    if (!mode) return;
    if (!f.nowtp || f.nowtp->isgc) {
        std::cerr << "orvex-cli: --dither applies to pictures; the G-code drawing is engraved as it is\n";
        return;
    }
    // Uses setValue, not the silent form of applySettings, because the mode has to reach the
    // loaded picture too.
    f.dithercombox.setValue(int(*mode));
}

bool composeWorkArea(App& app, JobFile& file, std::string& error) {
    F& f = app.f;
    if (file.project) {
        Project p = *file.project;
        if (f.listtp.empty()) {
            replaceWorkArea(app, std::move(p), false);
        } else {
            // Beside what is there already (project save of several files).
            for (tp& t : p.items) f.listtp.push_back(std::make_unique<tp>(std::move(t)));
            f.showitems();
            f.listisok = false;
            f.findpo();
        }
        return true;
    }
    if (file.vector) {
        Text why;
        const GcodeMachine gm{f.pointmm, f.maxhcxmm, f.maxhcymm, f.centerpointx, f.centerpointy, f.jdzbcheckbox.isOn()};
        // The drawing must fit the connected machine's range, filled or not.
        if (const Text no = vectorrefusal(file.lines, gm); !no.empty()) {
            error = "'" + file.path + "': " + no.pick(app.u.language);
            return false;
        }
        if (!file.picture) {
            if (!f.loadvector(file.lines, true, &why)) {
                error = "'" + file.path + "': " + why.pick(app.u.language);
                return false;
            }
            return true;
        }
    }
    if (!file.picture) {
        GcodeMachine gm;
        gm.pointmm = f.pointmm;
        gm.maxhcxmm = f.maxhcxmm;
        gm.maxhcymm = f.maxhcymm;
        gm.centerpointx = f.centerpointx;
        gm.centerpointy = f.centerpointy;
        gm.jdzb = f.jdzbcheckbox.isOn();
        GcodeLoadResult r =
            loadgcodeitem(std::string_view(reinterpret_cast<const char*>(file.text.data()), file.text.size()), gm);
        if (!r.ok()) {
            error = "'" + file.path + "': " + r.message().pick(app.u.language);
            return false;
        }
        f.listtp.push_back(std::move(r.item));
        f.listisok = false;
        f.findpo();
        return true;
    }
    app.u.setzttext("", false, 0);
    if (!f.loadtp(file.decoded, true, true, false)) {
        const std::string why = app.u.zttext.text();
        error = "'" + file.path + "': " + (why.empty() ? "the picture has nothing to engrave" : why);
        return false;
    }
    return true;
}

}  // namespace orvex::cli

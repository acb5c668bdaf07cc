// orvex-cli settings get|set and data: the machine's settings record as a
// JSON object of the settings panel's fields, changed field by field, and
// its factory and data records. Passwords and the access code are printed
// masked unless asked for.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "cli/json_text.h"
#include "cli/settings_json.h"
#include "cli/utf8_text.h"
#include "cli/common.h"
#include "cli/job_progress.h"
#include "cli/machine_connect.h"
#include "cli/verbs.h"
#include "machine/data_labels.h"
#include "wifi/link_settings.h"

namespace orvex::cli {

namespace {

std::string hex32(std::uint32_t v) {
    char b[16];
    std::snprintf(b, sizeof b, "0x%08X", unsigned(v));
    return b;
}

// Recognises a refusal by fragments of the status line's English wording, both while waiting for a
// record and while waiting for a save. If those texts change, the fragments must change too, or a
// refusal is waited out as silence.
bool refusal(const std::string& line) {
    return line.find("are not shown") != std::string::npos || line.find("unable to save") != std::string::npos ||
           line.find("unable to set") != std::string::npos || line.find("access code must be") != std::string::npos;
}

// Asks for the settings and waits for them: 0, or the exit code after a message.
int readSettings(Driver& d, StatusLines& lines, int ms) {
    App& app = d.app();
    const int before = app.cs.settingsRead;
    app.cs.settingbtn();
    std::string refused;
    const bool got = d.run(ms, [&] {
        for (const std::string& l : lines.fresh())
            if (refusal(l)) refused = l;
        return app.cs.settingsRead > before || !refused.empty();
    });
    if (app.cs.settingsRead > before) return 0;
    if (!refused.empty()) {
        sayFailure(d, refused);
        return 1;
    }
    if (!interrupted()) std::cerr << "orvex-cli: the machine did not send its settings\n";
    return got ? 1 : interrupted() ? 130 : 3;
}

// A field's key is both its JSON name and its widget's name, and its kind decides the widget type
// asked for. A new field needs a widget of the matching type under the same key.
void setWidget(App& app, const SettingField& f, const ShownValue& e) {
    switch (f.kind) {
        case FieldKind::Text:
        case FieldKind::AccessCode:
        case FieldKind::Number: app.widgets.get<Input>(f.key).setValue(e.text); break;
        case FieldKind::Choice: app.widgets.get<Dropdown>(f.key).setValue(e.index); break;
        case FieldKind::Flag: app.widgets.get<Toggle>(f.key).setValue(e.index != 0); break;
    }
}

int settingsGet(const Args& a) {
    Session s = connectMachine(a);
    if (!s) return s.exitCode == 130 ? 0 : s.exitCode;
    App& app = s.driver->app();
    StatusLines lines(app.u.zttext);
    if (const int rc = readSettings(*s.driver, lines, waitMs(a, 5000))) return rc;
    const clientsetting& cs = app.cs;
    const std::uint16_t key = accessCodeKey(*app.services.prefs);
    const Json j = settingsJson({cs.id, int(cs.mode), cs.crcram == cs.crcsd}, cs.lastRecord(), key, a.showSecrets);
    std::cout << dumpJson(j, a.showSecrets) << std::flush;
    return 0;
}

int settingsSet(const Args& a) {
    std::ifstream in(a.file, std::ios::binary);
    if (!in) {
        std::cerr << "orvex-cli: cannot read " << a.file << "\n";
        return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    // Checked before the machine is asked for anything: a bad field sends nothing.
    std::vector<std::string> problems;
    const std::vector<SettingsChange> changes = settingsChanges(text.str(), problems);
    for (const std::string& p : problems) std::cerr << "orvex-cli: " << a.file << ": " << p << "\n";
    if (!problems.empty()) {
        std::cerr << "orvex-cli: nothing was sent\n";
        return 2;
    }
    int bad = 0;

    Session s = connectMachine(a);
    if (!s) return s.exitCode == 130 ? 0 : s.exitCode;
    App& app = s.driver->app();
    StatusLines lines(app.u.zttext);
    if (const int rc = readSettings(*s.driver, lines, waitMs(a, 5000))) return rc;
    for (const SettingsChange& c : changes) {
        if (const auto why = checkEntry(*c.field, c.entry, app.cs.mode)) {
            std::cerr << "orvex-cli: " << a.file << ": line " << c.line << ": field \"" << c.given << "\" "
                      << *why << "\n";
            ++bad;
        }
    }
    if (bad) {
        app.cs.nobtn();
        std::cerr << "orvex-cli: nothing was sent\n";
        return 2;
    }
    for (const SettingsChange& c : changes) setWidget(app, *c.field, c.entry);
    const std::string typedName = app.widgets.get<Input>("nametextbox").text();
    if (a.permanent) app.cs.sdbtn();
    else app.cs.rambtn();
    const std::string& stored = app.widgets.get<Input>("nametextbox").text();
    if (stored != typedName) std::cerr << "orvex-cli: the name is stored as \"" << stored << "\" (this machine's model)\n";

    const std::string done = a.permanent ? "Permanently save settings" : "Temporarily save settings";
    const std::string unchanged = "Settings have not changed, no need to save";
    std::string outcome;
    s.driver->run(waitMs(a, 5000), [&] {
        for (const std::string& l : lines.fresh())
            if (l == done || l == unchanged || refusal(l)) outcome = l;
        return !outcome.empty();
    });
    if (outcome == done || outcome == unchanged) {
        std::cout << outcome << "\n";
        return 0;
    }
    if (!outcome.empty()) {
        sayFailure(*s.driver, outcome);
        return 1;
    }
    if (!interrupted()) std::cerr << "orvex-cli: the machine did not confirm the settings\n";
    return interrupted() ? 130 : 3;
}

}  // namespace

// at(0) throws on an empty list, so the words must hold at least one entry; anything but "get" is
// handled as set.
int settings(const Args& a) { return a.words.at(0) == "get" ? settingsGet(a) : settingsSet(a); }

int machineData(const Args& a) {
    Session s = connectMachine(a);
    if (!s) return s.exitCode == 130 ? 0 : s.exitCode;
    App& app = s.driver->app();
    StatusLines lines(app.u.zttext);
    // The settings name the model the data page shows.
    if (const int rc = readSettings(*s.driver, lines, waitMs(a, 5000))) return rc;
    const int before = app.cs.dataRead;
    app.cs.databtn();
    std::string refused;
    s.driver->run(waitMs(a, 5000), [&] {
        for (const std::string& l : lines.fresh())
            if (refusal(l)) refused = l;
        return app.cs.dataRead > before || !refused.empty();
    });
    if (app.cs.dataRead == before) {
        if (refused.empty()) std::cerr << "orvex-cli: the machine did not send its records\n";
        else sayFailure(*s.driver, refused);
        return refused.empty() ? 3 : 1;
    }
    const FactoryRecord& f = app.cs.fac;
    const DataRecord& d = app.cs.data;
    Json out = Json::object();
    out["id"] = hex32(app.cs.iddata);
    Json& factory = out["factory"] = Json::object();
    const std::pair<const char*, long long> fac[] = {
        {"rid", f.rid},           {"mac", f.mac},           {"year", 2000 + f.year()}, {"month", f.month()},
        {"day", f.day()},         {"qcolor", f.qcolor()},   {"power100", f.power100()}, {"powermode", f.powermode()},
        {"xcenterstp", f.xcenterstp}, {"ycenterstp", f.ycenterstp}, {"xl500stp", f.xl500stp}, {"xr500stp", f.xr500stp},
        {"leftp", f.leftp},       {"rightp", f.rightp},     {"upp", f.upp},            {"downp", f.downp},
        {"advconver", f.advconver}, {"re510", f.re510},     {"da85", f.da85},          {"pcb_version", f.pcb_version}};
    for (const auto& [k, v] : fac) factory[k] = v;
    Json& records = out["data"] = Json::object();
    const std::pair<const char*, std::uint32_t> data[] = {
        {"dbootcount", d.dbootcount},       {"dbatstartuptime", d.dbatstartuptime},
        {"dpowerstartuptime", d.dpowerstartuptime}, {"dbatdktime", d.dbatdktime},
        {"dpowerdktime", d.dpowerdktime},   {"dlaserontime", d.dlaserontime},
        {"dbatcdtime", d.dbatcdtime},       {"dmotorxstp", d.dmotorxstp},
        {"dmotorystp", d.dmotorystp},       {"dzxdkcount", d.dzxdkcount},
        {"dlxdkcount", d.dlxdkcount},       {"dpreviewcount", d.dpreviewcount},
        {"dsavecount", d.dsavecount},       {"delxcount", d.delxcount},
        {"desdcount", d.desdcount},         {"dbtncount", d.dbtncount},
        {"dbatbootcount", d.dbatbootcount}, {"dlaseroncount", d.dlaseroncount},
        {"dedatacount", d.dedatacount}};
    for (const auto& [k, v] : data) records[k] = v;
    Json& labels = out["labels"] = Json::object();
    for (const char* name : {"modellabel", "idlabel", "scdaylabel", "colorlabel", "power100label", "xclabel", "yclabel",
                             "xllabel", "xrlabel", "yulabel", "ydlabel", "advconverlabel", "reconverlabel",
                             "bootcountlabel", "startuptimelabel", "dktimelabel", "laserontimelabel", "cdtimelabel",
                             "xystplabel", "dkcountlabel", "previewcountlabel", "btncountlabel", "savecountlabel",
                             "elxcountlabel", "esdcountlabel", "laseroncountlabel"}) {
        labels[name] = validUtf8(app.widgets.get<Label>(name).text(), InvalidBytes::Replace);
    }
    std::cout << dumpJson(out) << std::flush;
    return 0;
}

}  // namespace orvex::cli

// orvex-cli settings get|set and data: the machine's settings record as a
// JSON object of the settings panel's fields, changed field by field, and
// its factory and data records. Passwords and the access code are printed
// masked unless asked for.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "cli/flat_json.h"
#include "cli/job_progress.h"
#include "cli/machine_connect.h"
#include "cli/verbs.h"
#include "machine/data_labels.h"
#include "wifi/link_settings.h"

namespace orvex::cli {

namespace {

// What a masked secret reads as; given back unchanged it leaves the secret alone.
constexpr const char* kMask = "********";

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
    // The count is taken before the request, so only a record that arrives afterwards satisfies
    // the wait, not one read earlier.
    const int before = app.cs.settingsRead;
    app.cs.settingbtn();
    std::string refused;
    const bool got = d.run(ms, [&] {
        // fresh() hands out each line once, so a refusal is copied here; it could not be found
        // again after the wait.
        for (const std::string& l : lines.fresh())
            if (refusal(l)) refused = l;
        return app.cs.settingsRead > before || !refused.empty();
    });
    // The record is tested first: if it arrived, a refusal seen in the same wait does not matter.
    if (app.cs.settingsRead > before) return 0;
    if (!refused.empty()) {
        std::cerr << "orvex-cli: " << refused << "\n";
        return 1;
    }
    if (!interrupted()) std::cerr << "orvex-cli: the machine did not send its settings\n";
    return got ? 1 : interrupted() ? 130 : 3;
}

// Number text goes out without quotes, so it has to be a valid JSON number already. A choice is
// printed as its index, the form toEntry takes back.
std::string valueJson(const SettingField& f, const ShownValue& v, bool showSecrets) {
    switch (f.kind) {
        case FieldKind::Text:
        case FieldKind::AccessCode:
            // An empty secret is printed as "" even when masking, which shows that none is set.
            if (f.secret && !showSecrets && !v.text.empty()) return jsonQuote(kMask);
            return jsonQuote(v.text);
        case FieldKind::Number: return v.text;
        case FieldKind::Choice: return std::to_string(v.index);
        case FieldKind::Flag: return v.index ? "true" : "false";
    }
    return "null";
}

// A JSON value as the entry of its field; the problem in words when the kind does not fit.
std::optional<std::string> toEntry(const SettingField& f, const JsonValue& v, ShownValue& e) {
    using K = JsonValue::Kind;
    // The result is the complaint, so nullopt means the value fits. Text, code and number fill
    // e.text, choice and flag fill e.index, the same halves setWidget reads. Only the JSON kind is
    // judged here; checkEntry looks at the value once the model is known.
    switch (f.kind) {
        case FieldKind::Text:
            if (v.kind != K::Text) return "takes a text";
            e.text = v.text;
            return std::nullopt;
        case FieldKind::AccessCode:
            // Both "1234" and 1234 are taken; a number keeps its text from the file.
            if (v.kind == K::Text) e.text = v.text;
            else if (v.kind == K::Number) e.text = v.text;
            else return "takes a number from 0 to 65535 (or \"\" for none)";
            return std::nullopt;
        case FieldKind::Number:
            if (v.kind != K::Number) return "takes a number";
            e.text = v.text;
            return std::nullopt;
        case FieldKind::Choice:
            // Only whole numbers pass: 2 equals its truncated self, while 2.5 becomes 2 and is
            // refused.
            if (v.kind != K::Number || v.number != double(long(v.number))) return "takes the index of an option";
            e.index = int(v.number);
            return std::nullopt;
        case FieldKind::Flag:
            if (v.kind != K::Bool) return "takes true or false";
            e.index = v.flag ? 1 : 0;
            return std::nullopt;
    }
    return "cannot be set";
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
    // The object is built in full and printed in one go, after the read has succeeded, so a failed
    // read leaves stdout empty.
    std::ostringstream out;
    out << "{\n  \"id\": " << jsonQuote(hex32(cs.id)) << ",\n  \"model\": " << int(cs.mode)
        << ",\n  \"savedPermanently\": " << (cs.crcram == cs.crcsd ? "true" : "false");
    // Each field brings its own leading comma, which works because id, model and savedPermanently
    // always come before them.
    for (const SettingField& f : settingFields())
        out << ",\n  " << jsonQuote(f.key) << ": " << valueJson(f, shownValue(f, cs.lastRecord(), key), a.showSecrets);
    out << "\n}\n";
    std::cout << out.str();
    return 0;
}

// Checks in two rounds: names and JSON kinds before connecting, then the values against the model
// the machine reports. The widgets are filled only when both rounds pass, so one bad field means
// that none is changed.
int settingsSet(const Args& a) {
    std::ifstream in(a.file, std::ios::binary);
    if (!in) {
        std::cerr << "orvex-cli: cannot read " << a.file << "\n";
        return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    const auto json = parseFlatJson(text.str(), error);
    if (!json) {
        std::cerr << "orvex-cli: " << a.file << ": " << error << "\n";
        return 2;
    }
    // Checked before the machine is asked for anything: a bad field sends nothing.
    struct Change {
        const SettingField* field;
        ShownValue entry;
    };
    std::vector<Change> changes;
    // Counts the problems instead of stopping at the first, so one run names every bad field of a
    // round.
    int bad = 0;
    for (const auto& [name, value] : json->members) {
        // Skipping these lets the output of get be edited and given back whole.
        if (name == "id" || name == "model" || name == "savedPermanently") continue;  // what get prints about the record
        const SettingField* f = findSettingField(name);
        if (!f) {
            std::cerr << "orvex-cli: " << a.file << ": unknown field \"" << name << "\"\n";
            ++bad;
            continue;
        }
        // The mask counts only for secret fields; in another text field eight asterisks are an
        // ordinary value.
        if (f->secret && value.kind == JsonValue::Kind::Text && value.text == kMask) continue;  // left as it is
        Change c{f, {}};
        if (const auto why = toEntry(*f, value, c.entry)) {
            std::cerr << "orvex-cli: " << a.file << ": field \"" << name << "\" " << *why << "\n";
            ++bad;
            continue;
        }
        changes.push_back(c);
    }
    if (bad) {
        std::cerr << "orvex-cli: nothing was sent\n";
        return 2;
    }

    Session s = connectMachine(a);
    if (!s) return s.exitCode == 130 ? 0 : s.exitCode;
    App& app = s.driver->app();
    StatusLines lines(app.u.zttext);
    // Must precede the checks below, since checkEntry takes the model from app.cs.mode, which
    // comes with the record.
    if (const int rc = readSettings(*s.driver, lines, waitMs(a, 5000))) return rc;
    for (const Change& c : changes) {
        if (const auto why = checkEntry(*c.field, c.entry, app.cs.mode)) {
            std::cerr << "orvex-cli: " << a.file << ": field \"" << c.field->key << "\" " << *why << "\n";
            ++bad;
        }
    }
    if (bad) {
        app.cs.nobtn();
        std::cerr << "orvex-cli: nothing was sent\n";
        return 2;
    }
    for (const Change& c : changes) setWidget(app, *c.field, c.entry);
    // A copy, because saving may rewrite the name box. The text read after the save is compared
    // with it, and a difference is only reported, not treated as a failure.
    const std::string typedName = app.widgets.get<Input>("nametextbox").text();
    if (a.permanent) app.cs.sdbtn();
    else app.cs.rambtn();
    const std::string& stored = app.widgets.get<Input>("nametextbox").text();
    if (stored != typedName) std::cerr << "orvex-cli: the name is stored as \"" << stored << "\" (this machine's model)\n";

    // These are compared with the status line as whole texts and must match it exactly. The
    // expected text follows the button pressed above, and "not changed" counts as success too.
    const std::string done = a.permanent ? "Permanently save settings" : "Temporarily save settings";
    const std::string unchanged = "Settings have not changed, no need to save";
    std::string outcome;
    // The lines were last drained during the settings read, so an answer shown while the save
    // button was being handled is still seen here.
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
        std::cerr << "orvex-cli: " << outcome << "\n";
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
    // Counted before the request, as in readSettings, so that only a new data record ends the
    // wait.
    const int before = app.cs.dataRead;
    app.cs.databtn();
    std::string refused;
    s.driver->run(waitMs(a, 5000), [&] {
        for (const std::string& l : lines.fresh())
            if (refusal(l)) refused = l;
        return app.cs.dataRead > before || !refused.empty();
    });
    if (app.cs.dataRead == before) {
        std::cerr << "orvex-cli: " << (refused.empty() ? "the machine did not send its records" : refused) << "\n";
        return refused.empty() ? 3 : 1;
    }
    const FactoryRecord& f = app.cs.fac;
    const DataRecord& d = app.cs.data;
    std::ostringstream out;
    out << "{\n  \"id\": " << jsonQuote(hex32(app.cs.iddata)) << ",\n  \"factory\": {";
    // The rows are printed in this order under these names. The year is held as an offset from
    // 2000: 23 is printed as 2023.
    const std::pair<const char*, long long> fac[] = {
        {"rid", f.rid},           {"mac", f.mac},           {"year", 2000 + f.year()}, {"month", f.month()},
        {"day", f.day()},         {"qcolor", f.qcolor()},   {"power100", f.power100()}, {"powermode", f.powermode()},
        {"xcenterstp", f.xcenterstp}, {"ycenterstp", f.ycenterstp}, {"xl500stp", f.xl500stp}, {"xr500stp", f.xr500stp},
        {"leftp", f.leftp},       {"rightp", f.rightp},     {"upp", f.upp},            {"downp", f.downp},
        {"advconver", f.advconver}, {"re510", f.re510},     {"da85", f.da85},          {"pcb_version", f.pcb_version}};
    // The first separator has no comma and the later ones do, so no comma trails the last member.
    // It has to be reset for each of the three objects, or the next would open with a comma.
    const char* sep = "\n    ";
    for (const auto& [k, v] : fac) {
        out << sep << jsonQuote(k) << ": " << v;
        sep = ",\n    ";
    }
    out << "\n  },\n  \"data\": {";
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
    sep = "\n    ";
    for (const auto& [k, v] : data) {
        out << sep << jsonQuote(k) << ": " << v;
        sep = ",\n    ";
    }
    out << "\n  },\n  \"labels\": {";
    sep = "\n    ";
    // These are widget names as well as JSON names, and the texts are read as the labels show
    // them. That is why this comes after the wait for the data record.
    for (const char* name : {"modellabel", "idlabel", "scdaylabel", "colorlabel", "power100label", "xclabel", "yclabel",
                             "xllabel", "xrlabel", "yulabel", "ydlabel", "advconverlabel", "reconverlabel",
                             "bootcountlabel", "startuptimelabel", "dktimelabel", "laserontimelabel", "cdtimelabel",
                             "xystplabel", "dkcountlabel", "previewcountlabel", "btncountlabel", "savecountlabel",
                             "elxcountlabel", "esdcountlabel", "laseroncountlabel"}) {
        out << sep << jsonQuote(name) << ": " << jsonQuote(app.widgets.get<Label>(name).text());
        sep = ",\n    ";
    }
    out << "\n  }\n}\n";
    std::cout << out.str();
    return 0;
}

}  // namespace orvex::cli

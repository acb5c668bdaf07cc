#include "cli/settings_json.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "cli/utf8_text.h"

namespace orvex::cli {

namespace {

std::string hex32(std::uint32_t v) {
    char b[16];
    std::snprintf(b, sizeof b, "0x%08X", unsigned(v));
    return b;
}

Json valueOf(const SettingField& f, const ShownValue& v, bool showSecrets) {
    switch (f.kind) {
        case FieldKind::Text:
        case FieldKind::AccessCode:
            if (f.secret && !showSecrets && !v.text.empty()) return kSecretMask;
            return validUtf8(v.text, showSecrets ? InvalidBytes::AsCodePoints : InvalidBytes::Replace);
        case FieldKind::Number: return std::stol(v.text);
        case FieldKind::Choice: return v.index;
        case FieldKind::Flag: return v.index != 0;
    }
    return nullptr;
}

// The entry of a field from its JSON value; the problem in words when the kind does not fit.
std::optional<std::string> toEntry(const SettingField& f, const Json& v, ShownValue& e) {
    const std::string got = ", not " + kindOf(v);
    switch (f.kind) {
        case FieldKind::Text:
            if (!v.is_string()) return "takes a text" + got;
            e.text = v.get<std::string>();
            return std::nullopt;
        case FieldKind::AccessCode:
            if (v.is_string()) e.text = v.get<std::string>();
            else if (v.is_number_integer()) e.text = std::to_string(v.get<long long>());
            else return "takes a number from 0 to 65535 (or \"\" for none)" + got;
            return std::nullopt;
        case FieldKind::Number:
            if (!v.is_number_integer()) return "takes a whole number" + got;
            e.text = std::to_string(v.get<long long>());
            return std::nullopt;
        case FieldKind::Choice:
            if (!v.is_number_integer()) return "takes the index of an option" + got;
            e.index = int(std::clamp<long long>(v.get<long long>(), -1, 1 << 20));
            return std::nullopt;
        case FieldKind::Flag:
            if (!v.is_boolean()) return "takes true or false" + got;
            e.index = v.get<bool>() ? 1 : 0;
            return std::nullopt;
    }
    return "cannot be set";
}

}  // namespace

Json settingsJson(const SettingsHeader& h, const SettingsRecord& r, std::uint16_t accessKey, bool showSecrets) {
    Json j = Json::object();
    j["id"] = hex32(h.id);
    j["model"] = h.model;
    j["saved_permanently"] = h.savedPermanently;
    for (const SettingField& f : settingFields()) j[f.name] = valueOf(f, shownValue(f, r, accessKey), showSecrets);
    return j;
}

std::vector<SettingsChange> settingsChanges(const std::string& text, std::vector<std::string>& problems) {
    std::vector<SettingsChange> changes;
    std::string error;
    const auto doc = readJsonText(text, error);
    if (!doc) {
        problems.push_back(error);
        return {};
    }
    if (!doc->value.is_object()) {
        problems.push_back("line 1: a settings file is one JSON object, not " + kindOf(doc->value));
        return {};
    }
    std::set<const SettingField*> seen;
    for (const auto& [name, value] : doc->value.items()) {
        const std::string where = doc->at(memberPointer("", name));
        // What get prints about the record itself.
        if (name == "id" || name == "model" || name == "saved_permanently" || name == "savedPermanently") continue;
        const SettingField* f = findSettingField(name);
        if (!f) {
            problems.push_back(where + "unknown field \"" + name + "\"");
            continue;
        }
        if (!seen.insert(f).second) {
            problems.push_back(where + "field \"" + name + "\" is given twice (as \"" + f->name + "\" and \"" +
                               f->key + "\")");
            continue;
        }
        if (f->secret && value.is_string() && value.get<std::string>() == kSecretMask) continue;  // left as it is
        SettingsChange c;
        c.field = f;
        c.given = name;
        c.line = doc->lineOf(memberPointer("", name));
        if (const auto why = toEntry(*f, value, c.entry)) {
            problems.push_back(where + "field \"" + name + "\" " + *why);
            continue;
        }
        changes.push_back(c);
    }
    if (!problems.empty()) return {};
    return changes;
}

}  // namespace orvex::cli

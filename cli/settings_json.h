#pragma once
// The machine's settings record as the JSON of `settings get` and `set`:
// one member per field under its readable name, the record's id, model and
// whether it is saved permanently first.
#include <cstdint>
#include <string>
#include <vector>

#include "cli/json_text.h"
#include "machine/settings_fields.h"

namespace orvex::cli {

// What a masked secret reads as; given back unchanged it leaves the secret alone.
inline constexpr const char* kSecretMask = "********";

struct SettingsHeader {
    std::uint32_t id = 0;
    int model = 0;
    bool savedPermanently = false;
};

// Secrets masked unless `showSecrets`. Texts that are not UTF-8 carry U+FFFD
// for each bad byte; shown with secrets, each bad byte is U+00XX instead
// (dump with asciiOnly to see it as \u00XX).
Json settingsJson(const SettingsHeader& h, const SettingsRecord& r, std::uint16_t accessKey, bool showSecrets);

struct SettingsChange {
    const SettingField* field = nullptr;
    ShownValue entry;
    std::string given;  // the name the file used
    int line = 0;
};

// The changes a settings file asks for, by readable or widget name; a
// masked secret asks for none. Any problem (with its line) goes to
// `problems`, and then nothing should be sent.
std::vector<SettingsChange> settingsChanges(const std::string& text, std::vector<std::string>& problems);

}  // namespace orvex::cli

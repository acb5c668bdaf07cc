#pragma once
// Every setting of the machine's record as the user sees it: its widget, the
// readable name the command line's JSON uses, its page, label, kind, the
// range an entry is clamped to and, for choices and flags, the bits it owns.
// The settings panel, the command line and the tests all go through here.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/text.h"
#include "machine/settings_record.h"

namespace orvex {

enum class FieldKind {
    Text,        // an input holding UTF-8 text, cut at the field's width
    AccessCode,  // an input holding a number 0..65535, empty for none
    Number,      // an input holding a whole number, clamped when saved
    Choice,      // a dropdown index
    Flag,        // a toggle
};

struct SettingField {
    const char* key;  // widget name and JSON key
    FieldKind kind;
    int page;         // 1 networks, 2 speeds, 3 machine
    Text label;
    bool secret = false;  // shown masked, never logged or printed unless asked for
    std::size_t width = 0;         // Text: bytes
    std::vector<Text> options;     // Choice
    const char* name = "";         // readable key: lower case words joined by '_'
    const char* unit = "";         // of a Number, empty where the machine gives none
};

// In page order.
const std::vector<SettingField>& settingFields();
// By widget name or readable name.
const SettingField* findSettingField(const std::string& key);

// What the widget shows for a record (Number and AccessCode as text, Choice
// as an index, Flag as 0/1). `key` is the access-code constant.
struct ShownValue {
    std::string text;  // Text, AccessCode, Number
    int index = 0;     // Choice, Flag
};
ShownValue shownValue(const SettingField& f, const SettingsRecord& r, std::uint16_t key);

// Writes an entry into the record as the save does: numbers read leniently
// (not a number = 0) and clamped; texts cut at their width; choices masked
// into their bits. False only for an access code that is not 0..65535.
bool applyEntry(const SettingField& f, SettingsRecord& r, const ShownValue& entry, int model, std::uint16_t key);

// The range a Number entry is clamped to on this model.
struct Range {
    long lo, hi;
};
Range numberRange(const SettingField& f, int model);

// An entry of the command line, checked strictly: a number in range, an index
// among the options, a flag 0/1, a text within its width, a code 0..65535.
// The problem in words, or nothing when the entry is good.
std::optional<std::string> checkEntry(const SettingField& f, const ShownValue& entry, int model);

// A whole number as the fields read it: leading/trailing spaces allowed,
// anything else that is not an optionally signed run of digits counts as 0.
long lenientWhole(const std::string& s);

// The machine-name rule: another model's name inside the entered name is
// replaced by this machine's own. The name to store (the entry unchanged
// when no other model's name is found).
std::string machineNameFor(const std::string& entered, int model);

// The fan stop temperatures' clamp: below 20 is 20, 46 and above is 50.
long fanStopClamp(long celsius);

}  // namespace orvex

#pragma once
// The built-in material presets: nine materials, their default times per
// model and the five presets of the user's own.
#include <array>
#include <string>

namespace orvex {

inline constexpr int presetmaterials = 9;
inline constexpr int presetusers = 5;

// The material's label (both languages in one text), 1..9.
const char* presetLabel(int material);
// The default time of material 1..9 on `model`, as the time field shows it.
const char* presetDefaultTime(int model, int material);
inline constexpr const char* presetDefaultPower = "100";
inline constexpr const char* presetUserTime = "5";
inline constexpr const char* presetUserPower = "100";

// The stored keys of one model: "1_" + the model's name.
std::string presetPrefix(int model);

// Which preset a select button chose: material 1..9 (5 for anything out of
// range) or user preset 1..5.
struct PresetChoice {
    bool user = false;
    int index = 5;
};
PresetChoice presetChoice(int lx);

}  // namespace orvex

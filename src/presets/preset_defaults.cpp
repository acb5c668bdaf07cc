/*
 * Holds the built-in labels and default engraving times, and maps select buttons to presets. A
 * time comes from the material's row and the column that column() picks for the model.
 */
#include "presets/preset_defaults.h"

#include "job/model_table.h"

namespace orvex {

namespace {
constexpr std::array<const char*, presetmaterials> kLabels{
    "塑料(涂黑) Plastic(Mark painted black)",
    "易拉罐(涂黑) Cans(Mark painted black)",
    "金属漆面 Paint on metal surfaces",
    "纸  paper",
    "水果 Fruits",
    "皮革 leather",
    "木头,竹子 Wood,bamboo",
    "玻璃陶瓷(用色纸)  Ceramics,Glass (use color paper)",
    "",
};

// Columns: Q1 (and models outside the table), Q2, Q3, Q4 to Q10.
constexpr std::array<std::array<const char*, 4>, presetmaterials> kTimes{{
    {"1", "1", "1", "1"},
    {"5", "4", "3", "2"},
    {"8", "6", "3", "2"},
    {"10", "7", "3", "2"},
    {"10", "6", "3", "2"},
    {"12", "8", "4", "2"},
    {"14", "6", "4", "3"},
    {"100", "60", "30", "10"},
    {"100", "60", "30", "10"},
}};

// Column 0 serves as the fallback, so an unknown model still gets a time.
int column(int model) {
    if (model == q2) return 1;
    if (model == q3) return 2;
    if (model >= q4 && model <= q10) return 3;
    return 0;
}
}  // namespace

const char* presetLabel(int material) {
    return material >= 1 && material <= presetmaterials ? kLabels[std::size_t(material - 1)] : "";
}

// Material 3 on q2 reads row 2, column 1, which is "6". A material outside 1..9 gives an empty
// text.
const char* presetDefaultTime(int model, int material) {
    if (material < 1 || material > presetmaterials) return "";
    return kTimes[std::size_t(material - 1)][std::size_t(column(model))];
}

std::string presetPrefix(int model) { return "1_" + m::mname(model); }

// Button 12 gives user preset 3. Button 5 reaches the last return together with out-of-range
// numbers such as 0 or 15, so the index always fits the panel's arrays.
PresetChoice presetChoice(int lx) {
    if ((lx >= 1 && lx <= 4) || (lx >= 6 && lx <= 9)) return {false, lx};
    if (lx >= 10 && lx <= 14) return {true, lx - 9};
    return {false, 5};
}

}  // namespace orvex

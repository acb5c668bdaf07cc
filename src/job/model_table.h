#pragma once
// What the application knows about each engraver model: its name, the
// firmware it expects, the allowed times, the laser-pointer levels, the
// engraving range and the constants of the time estimate.
#include <array>
#include <cstdint>
#include <string>

namespace orvex {

inline constexpr std::uint8_t q1 = 1;
inline constexpr std::uint8_t q2 = 2;
inline constexpr std::uint8_t q3 = 3;
inline constexpr std::uint8_t q4 = 4;
inline constexpr std::uint8_t q5 = 5;
inline constexpr std::uint8_t q6 = 6;
inline constexpr std::uint8_t q7 = 7;
inline constexpr std::uint8_t q8 = 8;
inline constexpr std::uint8_t q9 = 9;
inline constexpr std::uint8_t q10 = 10;

struct ModelInfo {
    std::uint8_t model;        // 0 for the row of unknown models
    const char* name;
    std::uint16_t version;     // firmware version expected from the machine
    float mindktime;           // engraving time range, ms per point
    float maxdktime;
    float mincuttime;          // cutting time range, ms per point
    float maxcuttime;
    std::uint8_t laserz;       // laser-pointer levels
    std::uint8_t laserr;
    // The estimate's constants. They model the machine: a picture point
    // dwells for the picture time plus the move-and-settle overhead (or the
    // fixed slow time below the shortest dwell), scaled by its darkness; a
    // G-code point takes the cutting time plus its overhead. The simulated
    // engraver's head (sim/engraving_head.h) is timed by the same model.
    float yugumodel;           // estimate: overhead added to the picture time
    float yuguminmodel;        // estimate: below this picture time ...
    float yugumaxmodel;        // ... a point takes this long
    float yugucutmodel;        // estimate: overhead added to the cutting time
    float edktimeintervalmodel;  // step of the time buttons
    float rangemm;             // engraving range, square, in millimetres
    int centerpoint;           // machine centre on both axes, in points
    const char* defaulttime;   // time before the user stored one, ms per point
};

class m {
public:
    static constexpr std::array<std::uint8_t, 10> models{q1, q2, q3, q4, q5, q6, q7, q8, q9, q10};

    // The model's row, or nullptr for a number outside the table.
    static const ModelInfo* find(int model);
    // The model's row, or the row used for unknown models.
    static const ModelInfo& info(int model);

    static bool ismodel(int model) { return find(model) != nullptr; }
    static std::string mname(int model) { return info(model).name; }
    static std::uint16_t version(int model) { return info(model).version; }
    static float mindktime(int model) { return info(model).mindktime; }
    static float maxdktime(int model) { return info(model).maxdktime; }
    static float mincuttime(int model) { return info(model).mincuttime; }
    static float maxcuttime(int model) { return info(model).maxcuttime; }
    static std::uint8_t laserz(int model) { return info(model).laserz; }
    static std::uint8_t laserr(int model) { return info(model).laserr; }
    static float yugumodel(int model) { return info(model).yugumodel; }
    static float yuguminmodel(int model) { return info(model).yuguminmodel; }
    static float yugumaxmodel(int model) { return info(model).yugumaxmodel; }
    static float yugucutmodel(int model) { return info(model).yugucutmodel; }
    static float edktimeintervalmodel(int model) { return info(model).edktimeintervalmodel; }
};

}  // namespace orvex

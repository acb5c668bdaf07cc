#pragma once
// Every saved field of a work-area item, in one table each for values,
// runs and pictures. Writing and reading walk the same tables, so a field
// added to the item is one line here. What an item derives (its 3-byte
// copy, its widgets, its selection) is not saved.
#include <cstdint>
#include <variant>
#include <vector>

#include "workspace/tp.h"

namespace orvex {

using ItemValueRef = std::variant<bool tp::*, std::uint8_t tp::*, std::int16_t tp::*, std::int32_t tp::*,
                                  double tp::*, DitherMode tp::*>;

struct ItemValueField {
    const char* name;
    ItemValueRef ref;
    double min, max;  // a value outside is refused when read
};

using ItemRunsRef = std::variant<std::vector<std::int32_t> tp::*, std::vector<std::uint8_t> tp::*,
                                 std::vector<gdata> tp::*>;

struct ItemRunsField {
    const char* name;
    ItemRunsRef ref;
    std::uint8_t maxByte;  // byte arrays: the largest value allowed
};

struct ItemPictureField {
    const char* name;
    PicturePtr tp::* ref;
};

// "isgc" is read first: the kind of item decides the defaults of the rest.
inline constexpr double kPlaceLimit = 1e7;  // points either way of the origin
inline const ItemValueField kItemValueFields[] = {
    {"isgc", &tp::isgc, 0, 1},
    {"posx", &tp::posx, -kPlaceLimit, kPlaceLimit},
    {"posy", &tp::posy, -kPlaceLimit, kPlaceLimit},
    {"flipx", &tp::flipx, 0, 1},
    {"flipy", &tp::flipy, 0, 1},
    {"invert", &tp::invert, 0, 1},
    {"rotate", &tp::rotate, 0, 359},
    {"angle", &tp::angle, 0, 90},
    {"ld", &tp::ld, -255, 255},
    {"dbd", &tp::dbd, -255, 255},
    {"white", &tp::white, 0, 255},
    {"dither", &tp::dither, 0, kDitherModes - 1},
    {"zoomx", &tp::zoomx, 1e-6, 1e6},
    {"zoomy", &tp::zoomy, 1e-6, 1e6},
    {"kleft", &tp::kleft, 0, kPlaceLimit},
    {"kright", &tp::kright, 0, kPlaceLimit},
    {"kup", &tp::kup, 0, kPlaceLimit},
    {"kdown", &tp::kdown, 0, kPlaceLimit},
    {"kwide", &tp::kwide, 0, kPlaceLimit},
    {"kheight", &tp::kheight, 0, kPlaceLimit},
    {"yuanpoints", &tp::yuanpoints, 0, 2147483647.0},
    {"yuanpoints255", &tp::yuanpoints255, 0, 2147483647.0},
    {"nowpoints", &tp::nowpoints, 0, 2147483647.0},
    {"nowpoints255", &tp::nowpoints255, 0, 2147483647.0},
    {"haveg23", &tp::haveg23, 0, 1},
    {"owidth", &tp::owidth, 0, kPlaceLimit},
    {"oheight", &tp::oheight, 0, kPlaceLimit},
};

inline const ItemRunsField kItemRunsFields[] = {
    {"gd", &tp::gd, 3},
    {"x", &tp::x, 0},
    {"y", &tp::y, 0},
    {"lx", &tp::lx, 3},
};

inline const ItemPictureField kItemPictureFields[] = {
    {"source", &tp::yuantexture},
    {"shown", &tp::xstexture},
};

}  // namespace orvex

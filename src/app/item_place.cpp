#include "app/item_place.h"

#include <algorithm>
#include <cmath>
#include <charconv>
#include <optional>
#include <string>

#include "app/app.h"
#include "job/lenient_number.h"

namespace orvex {

namespace {
const Text kNoSelection{"没有选择图片", "No picture selected"};
const Text kNotANumber{"位置须为毫米数", "The position must be a number of millimetres"};

// A typed number of millimetres ("." as the point, whatever the locale);
// blanks around it are allowed, nothing else.
std::optional<double> millimetres(const std::string& text) {
    std::size_t b = text.find_first_not_of(' ');
    std::size_t e = text.find_last_not_of(' ');
    if (b == std::string::npos) return std::nullopt;
    if (text[b] == '+') ++b;
    double v = 0;
    const char* first = text.data() + b;
    const char* last = text.data() + e + 1;
    const auto r = std::from_chars(first, last, v);
    if (r.ec != std::errc() || r.ptr != last || !std::isfinite(v)) return std::nullopt;
    return v;
}
}  // namespace

ItemPlace::ItemPlace(App& app)
    : posxnum(app.widgets.get<Input>("posxnum")), posynum(app.widgets.get<Input>("posynum")), app_(app) {}

void ItemPlace::bind() {
    posxnum.onEnd = [this] { typed(); };
    posynum.onEnd = [this] { typed(); };
    refresh();
}

void ItemPlace::show(const tp* t) {
    shownItem_ = t;
    if (!t) {
        posxnum.setValueWithoutNotify("");
        posynum.setValueWithoutNotify("");
        shownX_ = shownY_ = -1;
        return;
    }
    shownX_ = t->posx;
    shownY_ = t->posy;
    const double mm = app_.f.pointmm;
    posxnum.setValueWithoutNotify(formatTenths(t->posx * mm, true));
    posynum.setValueWithoutNotify(formatTenths(t->posy * mm, true));
}

void ItemPlace::refresh() {
    const tp* t = app_.f.nowtp;
    // Only a change is shown, so a value being typed is left alone.
    if (t == shownItem_ && (!t || (t->posx == shownX_ && t->posy == shownY_))) return;
    show(t);
}

void ItemPlace::moveTo(tp& t, int x, int y, const char* key) {
    // Nudges one after another are one step; each typed place is its own.
    WorkAreaUndo::Step step(app_.undo, *key ? std::string(key) + std::to_string(reinterpret_cast<std::uintptr_t>(&t))
                                            : std::string());
    F& f = app_.f;
    // Nothing lies left of or above the work area, as after a drag.
    t.posx = std::max(0, x);
    t.posy = std::max(0, y);
    f.listisok = false;
    f.findpo();
    show(&t);
}

bool ItemPlace::nudge(int dx, int dy) {
    tp* t = app_.f.nowtp;
    if (!t) {
        app_.u.setzttext(kNoSelection, false, 60);
        return false;
    }
    moveTo(*t, t->posx + dx, t->posy + dy, "nudge");
    return true;
}

void ItemPlace::typed() {
    tp* t = app_.f.nowtp;
    if (!t) {
        show(nullptr);
        return;
    }
    const double mm = app_.f.pointmm;
    // A field left empty keeps that coordinate.
    auto field = [mm](const Input& in, int now) -> std::optional<double> {
        if (in.text().find_first_not_of(' ') == std::string::npos) return now * mm;
        return millimetres(in.text());
    };
    const auto px = field(posxnum, t->posx);
    const auto py = field(posynum, t->posy);
    if (!px || !py || mm <= 0) {
        app_.u.setzttext(kNotANumber, false, 60);
        show(t);
        return;
    }
    const auto points = [mm](double v) { return int(std::lround(std::clamp(v / mm, -1e6, 1e6))); };
    moveTo(*t, points(*px), points(*py), "");
}

}  // namespace orvex

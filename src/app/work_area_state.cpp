#include "app/work_area_state.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "app/app.h"

namespace orvex {

namespace {

// The engraving values a project holds, by control; a choice's largest index.
struct ValueControl {
    const char* name;
    int maxChoice;
};
constexpr ValueControl kValueControls[] = {
    {"easystartcheckbox", 0}, {"jdzbcheckbox", 0},  {"fscombox", 2},      {"dktimenum", 0},
    {"dklaserAnum", 0},       {"dkcinum", 0},       {"cuttimenum", 0},    {"cutlaserAnum", 0},
    {"cutcinum", 0},          {"edktimeslider", 0}, {"edklaserslider", 0},
};

// A typed field holds a short number; anything longer is not one.
constexpr std::size_t kMaxFieldText = 32;

std::string numberText(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

std::optional<double> numberOf(const std::string& s) {
    if (s.empty() || s.size() > kMaxFieldText) return std::nullopt;
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    if (end != s.c_str() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

void putValue(Widget* w, const std::string& v, int maxChoice) {
    if (auto* in = dynamic_cast<Input*>(w)) {
        if (v.size() <= kMaxFieldText) in->setValue(v);
    } else if (auto* t = dynamic_cast<Toggle*>(w)) {
        if (v == "1" || v == "0") t->setValue(v == "1");
    } else if (auto* d = dynamic_cast<Dropdown*>(w)) {
        const auto n = numberOf(v);
        if (n && *n == std::floor(*n) && *n >= 0 && *n <= maxChoice) d->setValue(int(*n));
    } else if (auto* s = dynamic_cast<Slider*>(w)) {
        if (const auto n = numberOf(v)) s->setValue(std::clamp(*n, s->minimum(), s->maximum()));
    }
}

std::optional<std::string> valueOf(const Widget* w) {
    if (auto* in = dynamic_cast<const Input*>(w)) return in->text();
    if (auto* t = dynamic_cast<const Toggle*>(w)) return std::string(t->isOn() ? "1" : "0");
    if (auto* d = dynamic_cast<const Dropdown*>(w)) return std::to_string(d->value());
    if (auto* s = dynamic_cast<const Slider*>(w)) return numberText(s->value());
    return std::nullopt;
}

}  // namespace

std::vector<const tp*> itemsInDrawingOrder(const App& app) {
    const F& f = app.f;
    std::vector<const tp*> out;
    for (const std::string& prefix : f.tpparent.entries())
        for (const auto& t : f.listtp)
            if (t->widgetPrefix == prefix) out.push_back(t.get());
    for (const auto& t : f.listtp)
        if (std::find(out.begin(), out.end(), t.get()) == out.end()) out.push_back(t.get());
    return out;
}

Project captureWorkArea(const App& app) {
    Project p;
    const auto items = itemsInDrawingOrder(app);
    for (std::size_t i = 0; i < items.size(); ++i) {
        tp t = *items[i];
        t.widgetPrefix.clear();
        t.selected = false;
        if (items[i] == app.f.nowtp) p.selected = int(i);
        p.items.push_back(std::move(t));
    }
    p.values = engravingValues(app);
    return p;
}

std::map<std::string, std::string> engravingValues(const App& app) {
    std::map<std::string, std::string> out;
    for (const ValueControl& c : kValueControls)
        if (auto v = valueOf(app.widgets.find(c.name))) out[c.name] = std::move(*v);
    return out;
}

void replaceWorkArea(App& app, Project&& p, bool undoable) {
    F& f = app.f;
    {
        WorkAreaUndo::Step step(app.undo);
        for (const ValueControl& c : kValueControls) {
            auto v = p.values.find(c.name);
            if (v != p.values.end()) putValue(app.widgets.find(c.name), v->second, c.maxChoice);
        }
        for (auto& t : f.listtp) f.closetp(*t);
        f.listtp.clear();
        f.nowtp = nullptr;
        for (tp& t : p.items) f.listtp.push_back(std::make_unique<tp>(std::move(t)));
        // listtp in drawing order, so showitems lists the widgets that way.
        f.showitems();
        f.listisok = false;
        if (p.selected >= 0 && std::size_t(p.selected) < f.listtp.size())
            f.selectitem(*f.listtp[std::size_t(p.selected)]);
        f.upxssetting();
        f.findpo();
        f.tpcount.setText(std::to_string(f.listtp.size()));
    }
    if (!undoable) app.undo.forget();
}

}  // namespace orvex

#include "app/work_area_undo.h"

#include <algorithm>

#include "app/app.h"
#include "app/work_area_state.h"

namespace orvex {

WorkAreaUndo::WorkAreaUndo(App& app)
    : undobtn(app.widgets.get<Button>("undobtn")), redobtn(app.widgets.get<Button>("redobtn")), app_(app) {}

void WorkAreaUndo::bind() {
    undobtn.onPress = [this] { undo(); };
    redobtn.onPress = [this] { redo(); };
    showButtons();
}

WorkAreaUndo::Step::Step(WorkAreaUndo& u, std::string key) : u_(u), key_(std::move(key)), outer_(u.depth_++ == 0) {
    if (!outer_) return;
    if (u_.holding_) {
        u_.before_ = std::move(u_.held_);
        u_.held_ = {};
        u_.holding_ = false;
    } else {
        u_.before_ = u_.now();
    }
}

void WorkAreaUndo::holdBefore() {
    // A state already held is older and still the one before the change.
    if (depth_ || holding_) return;
    held_ = now();
    holding_ = true;
}

WorkAreaUndo::Step::~Step() {
    --u_.depth_;
    if (!outer_) return;
    if (!UndoHistory::same(u_.before_, u_.live())) u_.history.push(std::move(u_.before_), key_);
    u_.before_ = {};
    u_.showButtons();
}

std::vector<const tp*> WorkAreaUndo::live() const { return itemsInDrawingOrder(app_); }

WorkAreaSnapshot WorkAreaUndo::now() const { return history.capture(live(), app_.f.nowtp); }

void WorkAreaUndo::undo() {
    app_.u.vibrateIfEnabled();
    if (depth_ || !history.canUndo()) return;
    restore(history.undo(now()));
}

void WorkAreaUndo::redo() {
    app_.u.vibrateIfEnabled();
    if (depth_ || !history.canRedo()) return;
    restore(history.redo(now()));
}

void WorkAreaUndo::restore(const WorkAreaSnapshot& s) {
    F& f = app_.f;
    // Commands run on the way (a crop cancelled with its item) are not steps.
    ++depth_;
    for (auto& t : f.listtp) f.closetp(*t);
    f.listtp.clear();
    f.nowtp = nullptr;
    for (const auto& item : s.items) f.listtp.push_back(std::make_unique<tp>(*item));
    // listtp in drawing order, so showitems lists the widgets that way.
    f.showitems();
    f.listisok = false;
    if (s.selected >= 0 && std::size_t(s.selected) < f.listtp.size())
        f.selectitem(*f.listtp[std::size_t(s.selected)]);
    f.upxssetting();
    f.findpo();
    f.tpcount.setText(std::to_string(f.listtp.size()));
    --depth_;
    showButtons();
}

void WorkAreaUndo::forget() {
    history.clear();
    showButtons();
}

void WorkAreaUndo::showButtons() {
    undobtn.setEnabled(history.canUndo());
    redobtn.setEnabled(history.canRedo());
}

}  // namespace orvex

#pragma once
// Steps back and forth through the work area's items. A step is a snapshot
// of every item in drawing order. Pictures are never copied: a snapshot
// shares them with the live items and the other steps, which is sound
// because every pass makes a new picture instead of changing one in place;
// an item unchanged since the previous snapshot is shared whole. The oldest
// steps are dropped beyond a count or a memory budget.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "workspace/tp.h"

namespace orvex {

struct WorkAreaSnapshot {
    std::vector<std::shared_ptr<const tp>> items;  // drawing order, bottom first
    int selected = -1;                             // index of the selected item
    std::size_t bytes = 0;                         // what this step holds that the one before did not
};

// The fields that make an item look and engrave as it does (not its
// widgets or its selection frame); pictures compared by identity.
bool sameItem(const tp& a, const tp& b);

class UndoHistory {
public:
    static constexpr std::size_t defaultSteps = 100;
    static constexpr std::size_t defaultBytes = std::size_t(256) << 20;
    explicit UndoHistory(std::size_t maxSteps = defaultSteps, std::size_t maxBytes = defaultBytes)
        : maxSteps_(maxSteps), maxBytes_(maxBytes) {}

    // A snapshot of `items` (drawing order), sharing what it can with the newest step.
    WorkAreaSnapshot capture(const std::vector<const tp*>& items, const tp* selected) const;
    // Whether `s` shows the same items as `items`.
    static bool same(const WorkAreaSnapshot& s, const std::vector<const tp*>& items);

    // Keeps `before` as the state a change left; the redo steps are gone.
    // A change with the same non-empty key as the last one (a slider being
    // dragged) joins that step.
    void push(WorkAreaSnapshot before, const std::string& key = {});
    bool canUndo() const { return !undo_.empty(); }
    bool canRedo() const { return !redo_.empty(); }
    // Hands back the state to restore; `current` is kept for the way back.
    WorkAreaSnapshot undo(WorkAreaSnapshot current);
    WorkAreaSnapshot redo(WorkAreaSnapshot current);
    void clear();

    std::size_t undoSteps() const { return undo_.size(); }
    std::size_t redoSteps() const { return redo_.size(); }
    std::size_t bytes() const;

private:
    std::size_t maxSteps_, maxBytes_;
    std::vector<WorkAreaSnapshot> undo_;  // newest last
    std::vector<WorkAreaSnapshot> redo_;
    std::string lastKey_;
    void trim();
};

}  // namespace orvex

#pragma once
// Undo and redo of the work area. Every command that changes the items
// opens a `Step` first; when the outermost step closes and the items differ
// from what they were, the state before is kept. The undo and redo buttons
// ("undobtn", "redobtn") are enabled while there is a step to go to.
#include <string>

#include "platform/widgets.h"
#include "workspace/undo_history.h"

namespace orvex {

class App;

class WorkAreaUndo {
public:
    explicit WorkAreaUndo(App& app);
    void bind();

    class Step {
    public:
        // `key`: changes with the same key one after another make one step.
        Step(WorkAreaUndo& u, std::string key = {});
        ~Step();
        Step(const Step&) = delete;
        Step& operator=(const Step&) = delete;

    private:
        WorkAreaUndo& u_;
        std::string key_;
        bool outer_;
    };

    // Takes the state before a change that is already under way when its
    // command comes (a drag moves the item before it is let go).
    void holdBefore();
    void undo();
    void redo();
    // Drops every step (the work area was replaced by one kept from before).
    void forget();
    UndoHistory history;
    Button& undobtn;
    Button& redobtn;

private:
    App& app_;
    int depth_ = 0;
    WorkAreaSnapshot before_;
    WorkAreaSnapshot held_;
    bool holding_ = false;
    std::vector<const tp*> live() const;
    WorkAreaSnapshot now() const;
    void restore(const WorkAreaSnapshot& s);
    void showButtons();
};

}  // namespace orvex

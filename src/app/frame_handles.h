#pragma once
// The selection frame's handles. A corner sets the width and keeps the
// item's present proportions, a side sets one size; the edge opposite the handle stays
// where it was. The rotate handle turns by quarter turns. Each goes through
// the edit menu's own commands (the typed size, rotate) and is one undo step.
namespace orvex {

class App;

enum class FrameHandle { topLeft, top, topRight, right, bottomRight, bottom, bottomLeft, left };

class FrameHandles {
public:
    explicit FrameHandles(App& app) : app_(app) {}
    // The selected item resized by a handle to widthMm x heightMm (the one
    // a side does not set is ignored); false when nothing changed.
    bool resize(FrameHandle h, double widthMm, double heightMm);
    // Quarter turns clockwise (1..3; others are taken modulo 4).
    void rotate(int quarters);

private:
    App& app_;
};

}  // namespace orvex

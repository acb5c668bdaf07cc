#pragma once
// The selection frame's handles. A corner sets the width and keeps the
// item's present proportions, a side sets one size; the edge opposite the handle stays
// where it was. The rotate handle turns the item live while it is dragged,
// by any angle. Each goes through the edit menu's own commands (the typed
// size, the typed angle, rotate) and each gesture is one undo step.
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
    // A drag of the rotate handle: begin, any number of turns to the whole
    // angle in degrees clockwise, end. Every turn of one drag is one step.
    void beginTurn();
    void turnTo(double degrees);
    void endTurn();
    // The selected item's whole turn in degrees clockwise (0 without one).
    double turn() const;

private:
    App& app_;
    unsigned gesture_ = 0;
    bool turning_ = false;
};

}  // namespace orvex

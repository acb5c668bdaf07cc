#pragma once
// The eraser: a round brush that makes the touched pixels of its own copy of
// a picture transparent white. Between touch samples the stroke follows a
// quadratic Bezier curve so that fast strokes leave no gaps.
//
// Positions are in the surface's pixels with y upward, and the surface shows
// the picture at one picture pixel per surface pixel, centred on `centre`.
#include <vector>

#include "platform/picture.h"

namespace orvex {

struct Vec2 {
    float x = 0;
    float y = 0;
};

class xiangpi {
public:
    bool isEndEraser = false;
    PicturePtr MyTex;  // 4-byte copy being erased
    Vec2 centre;       // where the picture's centre is shown (recttran's position)
    int mWidth = 0, mHeight = 0;
    int brushSize = 50;  // radius, pixels
    bool startDraw = false;
    bool twoPoints = false;
    Vec2 lastPos, penultPos;
    float radius = 12;   // distance per interpolation segment
    float distance = 1;  // least movement before a new piece of stroke
    int circles = 0;     // brush circles stamped so far (inside the picture or not)

    // Takes a copy of the picture shown (any 3- or 4-byte layout, or grey).
    void setup(const Picture& shown);
    void touchdown(Vec2 p);
    void drag(Vec2 p);
    void touchup();
    void CheckPoint(Vec2 pScreenPos);
    static std::vector<Vec2> Beizier(Vec2 start, Vec2 mid, Vec2 end, int segments);
};

}  // namespace orvex

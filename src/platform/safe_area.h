#pragma once
// The part of the display clear of a notch, a camera cut-out or rounded
// corners, as the platform reports it.
namespace orvex {

struct SafeAreaInsets {
    float top = 0;     // pixels between the screen's top and the safe area's top
    float bottom = 0;  // pixels between the safe area's bottom and the screen's bottom
    float scale = 1;   // screen pixels per user-interface unit
};

class SafeArea {
public:
    virtual ~SafeArea() = default;
    virtual SafeAreaInsets insets() const = 0;
};

}  // namespace orvex

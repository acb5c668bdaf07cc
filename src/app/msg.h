#pragma once
// The single modal message box.
#include <cstdint>
#include <string>

#include "platform/widgets.h"

namespace orvex {

class App;

class msg {
public:
    explicit msg(App& app);

    // btnlx 1: confirm alone; 2: confirm and cancel; other: no buttons (a
    // wait notice its owner closes with nobtn).
    void open(const std::string& s, int btnlx, std::uint8_t oklx);
    void okbtn();
    void nobtn();

    Panel& msgbox;
    Button& ok;
    Button& no;
    Label& text;
    Rect& okpos;
    Rect& nopos;
    std::uint8_t oklx = 0;
    bool isopen = false;

private:
    App& app_;
};

}  // namespace orvex

#pragma once
// The manual screen: the user manual as tall pictures, six pages and the
// whole manual in each language, opened at their top left.
#include <array>
#include <string>

#include "platform/widgets.h"

namespace orvex {

class App;

class sms {
public:
    explicit sms(App& app);

    Panel& screen;     // the manual screen itself; shown instead of the main screen
    Panel& view;       // the page viewer
    Panel& btnview;    // the two panels of page buttons
    Panel& btnview2;
    std::array<Image*, 6> img{};    // Chinese pages
    std::array<Image*, 6> imgen{};  // English pages
    Image& mcn;                     // the whole manual
    Image& men;
    Rect& tram;  // the scroll content; its height is the page's
    Scrollbar& scrollx;
    Scrollbar& scrolly;  // 1 is the top

    // Content height of each page, pixels: pages 1..6, then the whole manual.
    static constexpr std::array<int, 7> heightcn{1400, 2400, 3700, 4150, 2200, 7200, 8500};
    static constexpr std::array<int, 7> heighten{1400, 2400, 4000, 4200, 2250, 7100, 8500};
    // The pictures' resource names: "manual/cn1.png" ... "manual/en6.png",
    // "manual/cn.png", "manual/en.png".
    static std::string picturename(bool chinese, int page);

    // The main screen's manual button: vibrate, then show this screen.
    void open();
    void loadimgcn(int i);
    void loadimgen(int i);
    void loadm(int i);
    void back();
    bool shown() const { return screen.visible(); }

private:
    App& app_;
    void show(Image& page, int height);
};

}  // namespace orvex

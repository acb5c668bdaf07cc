#pragma once
// The sample library: pictures and G-code drawings packaged with the
// application, each a button on one of the library panel's two pages.
#include <string>
#include <vector>

#include "platform/picture.h"
#include "platform/widgets.h"

namespace orvex {

class App;
class F;

class sck {
public:
    sck(App& app, F& f);

    // Once per run: reads the packaged files and makes the two pages'
    // buttons ("sck.<i>." and "sckgc.<i>." with "btn", "img" and "tram").
    void load();
    bool loaded() const { return loaded_; }

    void click(int i);    // sample picture i onto the work area
    void clickgc(int i);  // G-code sample i onto the work area
    void close();
    void tpbtn();  // show the picture page
    void gcbtn();  // show the G-code page

    // Folders of the packaged files.
    static constexpr const char* picturefolder = "pictures";
    static constexpr const char* gcodefolder = "gcode";

    std::vector<PicturePtr> tex;     // the sample pictures, kept for every later load
    std::vector<std::string> texnames;
    std::vector<PicturePtr> texgc;   // thumbnails of the G-code samples; null where none is packaged
    std::vector<std::string> txtgc;  // the G-code texts
    std::vector<std::string> txtgcnames;

    Panel& scktpview;
    Panel& sckgcview;
    ListWidget& sckbtnparent;
    ListWidget& sckbtnparentgc;
    Rect& sckbtnparenttram;  // the scrolling containers' extent
    Rect& sckbtnparentgctram;

    // A button's anchored place in its page's grid of four columns, and the
    // container height that shows count buttons.
    static void gridpos(int i, double& x, double& y);
    static double gridheight(int count);

private:
    App& app_;
    F& f_;
    bool loaded_ = false;
    void makebuttons(const std::string& prefix, ListWidget& parent, Rect& tram, const std::vector<PicturePtr>& pics,
                     const std::vector<std::string>& names, bool gcode);
};

}  // namespace orvex

#pragma once
// The text tool: typed text drawn on a white canvas by the platform's text
// renderer and turned into a picture item. The canvas shows the picture the
// renderer made; the capture draws the same layout at the screen's size, so
// what is engraved is what was on screen.
#include <string>

#include "platform/picture.h"
#include "platform/text_renderer.h"
#include "platform/widgets.h"
#include "workspace/textjuli.h"

namespace orvex {

class App;
class F;

class sctext2 {
public:
    sctext2(App& app, F& f);

    Panel& canva;      // the full-screen white canvas (the controller's sctextbox)
    Panel& canvaui;    // the controls on top of it (sctextboxui)
    Panel& textboxoj;  // the text box
    Image& textimg;    // the drawn text on the canvas
    Rect& texttram;    // where it is drawn: screen pixels from the top-left, and its size
    Input& inputfield;
    Dropdown& fontindex;
    Input& fontsize;
    Input& fontspacingx;
    Input& fontspacingy;
    Toggle& fontbold;
    Toggle& fontitalic;
    Dropdown& fontloukong;
    Dropdown& fontduiqi;
    textjuli textspac;
    bool out1 = false, out2 = false, out3 = false;
    Color textcolor = colors::black;

    // The style the text is drawn with now.
    const TextStyle& style() const { return style_; }
    // The screen's size in pixels; the capture is of that screen.
    void setscreen(int width, int height);
    int screenwidth() const { return screenw_; }
    int screenheight() const { return screenh_; }
    // The text box's left and top edge on the screen, in pixels.
    static constexpr int boxx = 20;
    static constexpr int boxy = 160;

    void opentextform();
    void ok();
    void no();
    void clear();
    void change();
    void fontindexchange();
    void fontsizebtn(bool add);
    void fontsizeend();
    void fontspacingxbtn(bool add);
    void fontspacingxend();
    void fontspacingybtn(bool add);
    void fontspacingyend();
    void fontstylechange();
    void fontduiqichange();
    void fontloukongchange();
    // The capture: the screen without 2 pixels left and right, 20 at the
    // bottom and 10 at the top, as a 3-byte picture, to loadtp.
    void ctext();
    // What the capture would hold now (the same drawing as ctext).
    PicturePtr capture();
    // The picture shown on the canvas.
    const Picture* shown() const { return shown_.get(); }
    bool capturing() const { return capturing_; }

private:
    App& app_;
    F& f_;
    TextStyle style_;
    int screenw_ = 1080;
    int screenh_ = 1920;
    bool capturing_ = false;
    bool capturepending_ = false;
    PicturePtr shown_;
    TextLayout laidout();
    void redraw();
    void labels();
    void setsize(float v);
};

}  // namespace orvex

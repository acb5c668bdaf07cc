/*
 * Draws typed text as a picture and hands it to F::loadtp. Edits change style_ or textspac and
 * then call redraw, which shows a fresh preview in textimg. ok hides the controls and queues a
 * routine; when that runs, ctext draws the text again at screen size less the margins and passes
 * it on. Preview and capture both start from laidout, so they share line width, style and letter
 * spacing.
 */
#include "workspace/sctext2.h"

#include <algorithm>
#include <cmath>

#include "app/app.h"
#include "app/F.h"
#include "job/lenient_number.h"
#include "workspace/item.h"

namespace orvex {

namespace {

const Text notext{"没有输入文字", "No text entered"};
const Text norenderer{"没有可用的字体", "No typeface is available"};

constexpr int sizestep = 5, sizemin = 5, sizemax = 500;
constexpr int spacingstep = 5, spacingmin = -90, spacingmax = 500;
constexpr int typefaces = 10;

// The capture leaves out the screen's edges.
constexpr int captureleft = 2, captureright = 2, capturebottom = 20, capturetop = 10;

// Sides are raised to at least 1 so that a tiny size still gives a picture. With three bytes per
// pixel and no alpha, filling every byte with 255 makes it white.
PicturePtr whitePicture(int w, int h) {
    PicturePtr p = makePicture(std::max(w, 1), std::max(h, 1), PixelLayout::RGB24);
    std::fill(p->data(), p->data() + p->byteSize(), std::uint8_t(255));
    return p;
}

}  // namespace

sctext2::sctext2(App& app, F& f)
    : canva(app.u.sctextbox),
      canvaui(app.u.sctextboxui),
      textboxoj(app.widgets.get<Panel>("textboxoj")),
      textimg(app.widgets.get<Image>("textimg")),
      texttram(app.widgets.get<Rect>("texttram")),
      inputfield(app.widgets.get<Input>("inputfield")),
      fontindex(app.widgets.get<Dropdown>("fontindex")),
      fontsize(app.widgets.get<Input>("fontsize")),
      fontspacingx(app.widgets.get<Input>("fontspacingx")),
      fontspacingy(app.widgets.get<Input>("fontspacingy")),
      fontbold(app.widgets.get<Toggle>("fontbold")),
      fontitalic(app.widgets.get<Toggle>("fontitalic")),
      fontloukong(app.widgets.get<Dropdown>("fontloukong")),
      fontduiqi(app.widgets.get<Dropdown>("fontduiqi")),
      app_(app),
      f_(f) {
    // The list has ten entries with or without a renderer. A typeface the renderer does not have
    // is shown by its number counted from 1, so index 3 reads "4".
    std::vector<std::string> names;
    for (int i = 0; i < typefaces; ++i)
        names.push_back(app.services.text && i < app.services.text->typefaceCount()
                            ? app.services.text->typefaceName(i)
                            : std::to_string(i + 1));
    fontindex.setOptions(names);
    labels();
    fontsize.setValueWithoutNotify("50");
    fontspacingx.setValueWithoutNotify("0");
    fontspacingy.setValueWithoutNotify("0");

    fontindex.onChange = [this] { fontindexchange(); };
    fontsize.onEnd = [this] { fontsizeend(); };
    fontspacingx.onEnd = [this] { fontspacingxend(); };
    fontspacingy.onEnd = [this] { fontspacingyend(); };
    fontbold.onChange = [this] { fontstylechange(); };
    fontitalic.onChange = [this] { fontstylechange(); };
    fontloukong.onChange = [this] { fontloukongchange(); };
    fontduiqi.onChange = [this] { fontduiqichange(); };
    inputfield.onChange = [this] { change(); };
    auto bind = [&app](const std::string& name, std::function<void()> fn) {
        app.widgets.get<Button>(name).onPress = std::move(fn);
    };
    bind("textokbtn", [this] { ok(); });
    bind("textnobtn", [this] { no(); });
    bind("textclearbtn", [this] { clear(); });
    bind("fontsizeaddbtn", [this] { fontsizebtn(true); });
    bind("fontsizesubbtn", [this] { fontsizebtn(false); });
    bind("fontspacingxaddbtn", [this] { fontspacingxbtn(true); });
    bind("fontspacingxsubbtn", [this] { fontspacingxbtn(false); });
    bind("fontspacingyaddbtn", [this] { fontspacingybtn(true); });
    bind("fontspacingysubbtn", [this] { fontspacingybtn(false); });
    // Gives textimg a picture before the form is first opened.
    redraw();
}

// Called again on each opening, so a language changed in between takes effect. The option order
// matters: fontloukongchange and fontduiqichange read the chosen index, not the label.
void sctext2::labels() {
    const bool cn = app_.u.language == 1;
    fontloukong.setOptions(cn ? std::vector<std::string>{"实心", "镂空1", "镂空2", "镂空3"}
                              : std::vector<std::string>{"Solid", "Hollow 1", "Hollow 2", "Hollow 3"});
    fontduiqi.setOptions(cn ? std::vector<std::string>{"左对齐", "居中", "右对齐"}
                            : std::vector<std::string>{"Left", "Centre", "Right"});
}

void sctext2::setscreen(int width, int height) {
    // No screen is larger than a picture may be.
    width = std::clamp(width, 64, kMaxPictureSide);
    // The lower limit keeps the text box usable: a width of 64 leaves 64 - 2 * 20 = 24 pixels. A
    // height of 64 ends above boxy, and redraw then falls back to a picture one pixel high.
    height = std::clamp(height, 64, kMaxPictureSide);
    if (width == screenw_ && height == screenh_) return;
    screenw_ = width;
    screenh_ = height;
    redraw();
}

void sctext2::opentextform() {
    labels();
    // Only a message: the form opens all the same.
    if (!app_.services.text || app_.services.text->typefaceCount() == 0) app_.u.setzttext(norenderer, false, 60);
    redraw();
    canva.setVisible(true);
    canvaui.setVisible(true);
}

// Empty text just closes the form with a message. Otherwise the capture is left to a queued
// routine, and canva stays visible until ctext hides it.
void sctext2::ok() {
    app_.u.vibrateIfEnabled();
    if (inputfield.text().empty()) {
        canva.setVisible(false);
        canvaui.setVisible(false);
        app_.u.setzttext(notext, false, 60);
        return;
    }
    f_.needsavesetting = F::needsavesettingtime;
    // Nothing but the drawn text may be on the screen for the capture.
    app_.u.zttext.setOpacity(0);
    textboxoj.setVisible(false);
    canvaui.setVisible(false);
    capturing_ = true;
    // A second confirmation before the frame is drawn captures once.
    if (capturepending_) return;
    capturepending_ = true;
    app_.routines.add([this] {
        // Cleared before ctext runs, so a confirmation from here on queues a capture of its own.
        capturepending_ = false;
        ctext();
        return true;
    });
}

void sctext2::no() {
    app_.u.vibrateIfEnabled();
    canva.setVisible(false);
    canvaui.setVisible(false);
}

void sctext2::clear() {
    app_.u.vibrateIfEnabled();
    // No redraw is asked for here; that is the work of change, the field's onChange handler.
    inputfield.setValue("");
}

void sctext2::change() {
    f_.needsavesetting = F::needsavesettingtime;
    redraw();
}

void sctext2::fontindexchange() {
    const int i = fontindex.value();
    // An index outside the ten entries falls back to typeface 4.
    style_.typeface = i >= 0 && i < typefaces ? i : 4;
    f_.needsavesetting = F::needsavesettingtime;
    redraw();
}

void sctext2::setsize(float v) {
    // Stored like the other settings, so a size chosen and then cancelled is kept.
    f_.needsavesetting = F::needsavesettingtime;
    style_.size = v;
    redraw();
}

// Steps from the number in the field, not from style_.size, and keeps the result in 5..500: 498
// plus a step gives 503, stored as 500. The field is rewritten without notice and the size applied
// directly.
void sctext2::fontsizebtn(bool add) {
    app_.u.vibrateIfEnabled();
    const int v = std::clamp(parseInteger(fontsize.text()) + (add ? sizestep : -sizestep), sizemin, sizemax);
    fontsize.setValueWithoutNotify(std::to_string(v));
    setsize(float(v));
}

// An empty field or a zero leaves the current size alone.
void sctext2::fontsizeend() {
    if (fontsize.text().empty()) return;
    if (const int v = parseInteger(fontsize.text()); v != 0) setsize(float(v));
}

void sctext2::fontspacingxbtn(bool add) {
    app_.u.vibrateIfEnabled();
    const int v =
        std::clamp(parseInteger(fontspacingx.text()) + (add ? spacingstep : -spacingstep), spacingmin, spacingmax);
    fontspacingx.setValueWithoutNotify(std::to_string(v));
    f_.needsavesetting = F::needsavesettingtime;
    // The field counts fifths of the unit passed to textspac, so 10 becomes 2. The picture is
    // redrawn only when setziju returns true.
    if (textspac.setziju(float(v) / 5)) redraw();
}

void sctext2::fontspacingxend() {
    if (fontspacingx.text().empty()) return;
    f_.needsavesetting = F::needsavesettingtime;
    if (textspac.setziju(float(parseInteger(fontspacingx.text())) / 5)) redraw();
}

void sctext2::fontspacingybtn(bool add) {
    app_.u.vibrateIfEnabled();
    const int v =
        std::clamp(parseInteger(fontspacingy.text()) + (add ? spacingstep : -spacingstep), spacingmin, spacingmax);
    fontspacingy.setValueWithoutNotify(std::to_string(v));
    f_.needsavesetting = F::needsavesettingtime;
    // The field is a percentage added to normal spacing: 50 gives 1.5 and 0 gives 1. The lower
    // limit of -90 gives 0.1, so the buttons cannot bring the factor to zero.
    style_.lineSpacing = float(v + 100) / 100;
    redraw();
}

void sctext2::fontspacingyend() {
    if (fontspacingy.text().empty()) return;
    f_.needsavesetting = F::needsavesettingtime;
    style_.lineSpacing = float(parseInteger(fontspacingy.text()) + 100) / 100;
    redraw();
}

void sctext2::fontstylechange() {
    style_.bold = fontbold.isOn();
    style_.italic = fontitalic.isOn();
    redraw();
}

// Index 1 is centred, 2 is right, and any other value is left.
void sctext2::fontduiqichange() {
    const int v = fontduiqi.value();
    style_.align = v == 1 ? TextAlign::Centre : v == 2 ? TextAlign::Right : TextAlign::Left;
    f_.needsavesetting = F::needsavesettingtime;
    redraw();
}

// Each hollow choice adds one outline layer to white letters: value 2 sets out1 and out2 and gives
// outlineLayers 2. Zero or a value outside 1..3 means solid black with no layers.
void sctext2::fontloukongchange() {
    const int v = fontloukong.value();
    const bool hollow = v >= 1 && v <= 3;
    textcolor = hollow ? colors::white : colors::black;
    out1 = hollow;
    out2 = hollow && v >= 2;
    out3 = hollow && v == 3;
    style_.whiteLetters = hollow;
    style_.outlineLayers = int(out1) + int(out2) + int(out3);
    f_.needsavesetting = F::needsavesettingtime;
    redraw();
}

// Lays the text out in the screen width less boxx on both sides, 1040 pixels on a 1080 screen,
// then lets textspac work on the vertices. Both must be done before drawing. Without a renderer
// the layout is empty and the callers produce a blank white picture.
TextLayout sctext2::laidout() {
    TextRenderer* r = app_.services.text;
    if (!r) return {};
    TextLayout l = r->layout(inputfield.text(), style_, float(screenw_ - 2 * boxx));
    textspac.ModifyMesh(l.vertices, l.size, style_.align);
    return l;
}

void sctext2::redraw() {
    const TextLayout l = laidout();
    const int w = screenw_ - 2 * boxx;
    // Rounded up so that a fraction of a pixel row is not cut off, and limited to the space below
    // boxy: 1920 - 160 = 1760. Empty text still gets one row.
    const int h = std::clamp(int(std::ceil(l.height)), 1, std::max(1, screenh_ - boxy));
    PicturePtr p = whitePicture(w, h);
    // Drawn at the picture's own corner, because texttram carries the offset of the box.
    if (app_.services.text) app_.services.text->draw(l, style_, *p, 0, 0);
    // The old picture goes only after the widget shows the new one.
    PicturePtr old = std::move(shown_);
    shown_ = std::move(p);
    texttram.setPos(boxx, boxy);
    texttram.setSize(w, h);
    textimg.setPicture(shown_.get());
}

PicturePtr sctext2::capture() {
    const TextLayout l = laidout();
    // A 1080 by 1920 screen gives 1076 by 1890 pixels. The text starts at (20 - 2, 160 - 10) =
    // (18, 150), its screen position measured from the cropped corner.
    PicturePtr p = whitePicture(screenw_ - captureleft - captureright, screenh_ - capturebottom - capturetop);
    if (app_.services.text) app_.services.text->draw(l, style_, *p, float(boxx - captureleft), float(boxy - capturetop));
    return p;
}

void sctext2::ctext() {
    PicturePtr p = capture();
    f_.loadtp(p, true, true, f_.zdjtextcheckbox.isOn());
    // ok hid the text box for the capture; it is shown again here for the next opening.
    textboxoj.setVisible(true);
    canva.setVisible(false);
    capturing_ = false;
}

}  // namespace orvex

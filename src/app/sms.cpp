#include "app/sms.h"

#include "app/app.h"

namespace orvex {

sms::sms(App& app)
    : screen(app.widgets.get<Panel>("smsscreen")),
      view(app.widgets.get<Panel>("smsview")),
      btnview(app.widgets.get<Panel>("smsbtnview")),
      btnview2(app.widgets.get<Panel>("smsbtnview2")),
      mcn(app.widgets.get<Image>("smsmcn")),
      men(app.widgets.get<Image>("smsmen")),
      tram(app.widgets.get<Rect>("smstram")),
      scrollx(app.widgets.get<Scrollbar>("smsscrollx")),
      scrolly(app.widgets.get<Scrollbar>("smsscrolly")),
      app_(app) {
    // Widget names and page numbers run from 1, the arrays from 0: "smsimg1" sits at index 0. The
    // lambdas copy i, so each button keeps its own page.
    for (int i = 0; i < 6; ++i) {
        img[std::size_t(i)] = &app.widgets.get<Image>("smsimg" + std::to_string(i + 1));
        imgen[std::size_t(i)] = &app.widgets.get<Image>("smsimgen" + std::to_string(i + 1));
        img[std::size_t(i)]->setSource(picturename(true, i + 1));
        imgen[std::size_t(i)]->setSource(picturename(false, i + 1));
        img[std::size_t(i)]->setVisible(false);
        imgen[std::size_t(i)]->setVisible(false);
        app.widgets.get<Button>("smscnbtn" + std::to_string(i + 1)).onPress = [this, i] { loadimgcn(i + 1); };
        app.widgets.get<Button>("smsenbtn" + std::to_string(i + 1)).onPress = [this, i] { loadimgen(i + 1); };
    }
    mcn.setSource(picturename(true, 0));
    men.setSource(picturename(false, 0));
    mcn.setVisible(false);
    men.setVisible(false);
    app.widgets.get<Button>("smsmcnbtn").onPress = [this] { loadm(1); };
    app.widgets.get<Button>("smsmenbtn").onPress = [this] { loadm(2); };
    app.widgets.get<Button>("smsbackbtn").onPress = [this] { back(); };
    screen.setVisible(false);
    view.setVisible(false);
    scrolly.setValueWithoutNotify(1);
}

std::string sms::picturename(bool chinese, int page) {
    std::string n = std::string("manual/") + (chinese ? "cn" : "en");
    // A page outside 1 to 6 selects the whole manual: (true, 3) gives "manual/cn3.png" and (false,
    // 0) gives "manual/en.png".
    if (page >= 1 && page <= 6) n += std::to_string(page);
    return n + ".png";
}

void sms::open() {
    // The manual button has vibrated already.
    view.setVisible(false);
    btnview.setVisible(true);
    btnview2.setVisible(true);
    screen.setVisible(true);
}

void sms::show(Image& page, int height) {
    view.setVisible(true);
    btnview.setVisible(false);
    btnview2.setVisible(false);
    // All 14 pictures are hidden before the chosen one is shown, so there is no need to remember
    // which was open.
    for (Image* p : img) p->setVisible(false);
    for (Image* p : imgen) p->setVisible(false);
    mcn.setVisible(false);
    men.setVisible(false);
    if (scrollx.value() != 0) scrollx.setValue(0);
    if (scrolly.value() != 1) scrolly.setValue(1);
    page.setVisible(true);
    tram.setPos(0, 0);
    // The width stays and the height becomes the page's, so the scroll range ends with the picture
    // instead of the previous page's length.
    tram.setSize(tram.width(), height);
}

void sms::loadimgcn(int i) {
    // The check guards the array index. Page 3 uses index 2 and so a height of 3700.
    if (i < 1 || i > 6) return;
    show(*img[std::size_t(i - 1)], heightcn[std::size_t(i - 1)]);
}

void sms::loadimgen(int i) {
    if (i < 1 || i > 6) return;
    show(*imgen[std::size_t(i - 1)], heighten[std::size_t(i - 1)]);
}

// 1 means Chinese and any other value English. Index 6 is the seventh height, that of the whole
// manual.
void sms::loadm(int i) {
    if (i == 1)
        show(mcn, heightcn[6]);
    else
        show(men, heighten[6]);
}

void sms::back() {
    // From a picture, the first press returns to the buttons and a second one closes the screen.
    if (!view.visible()) {
        screen.setVisible(false);
        return;
    }
    view.setVisible(false);
    btnview.setVisible(true);
    btnview2.setVisible(true);
}

}  // namespace orvex

// The item editor's controls: binding them when the work area is made, and
// what the work screen shows when it starts.
#include <string>
#include <vector>

#include "app/app.h"
#include "app/F.h"

namespace orvex {

namespace {

// Slider ranges: the formulas accept any 16-bit brightness and contrast, but
// past these every level is already black or white.
constexpr double ldrange = 100;
constexpr double dbdrange = 100;
// The picked value goes into an 8-bit field through sliderValue, which clamps at 255, so a limit
// above that would leave the end of the slider without effect.
constexpr double whitemax = 200;
constexpr double viewmin = 0.5;
constexpr double viewmax = 4;

// The Chinese and English lists must keep the same order and length, because a dropdown choice is
// a position in the list.
const std::vector<std::string> zdjdbdcn{"自动加对比度0", "自动加对比度25", "自动加对比度50", "自动加对比度75",
                                        "自动加对比度100"};
const std::vector<std::string> zdjdbden{"Add contrast 0", "Add contrast 25", "Add contrast 50", "Add contrast 75",
                                        "Add contrast 100"};
const std::vector<std::string> zdjwhitecn{"自动去除灰度0", "自动去除灰度50", "自动去除灰度100", "自动去除灰度150",
                                          "自动去除灰度200"};
const std::vector<std::string> zdjwhiteen{"Add grayscale 0", "Add grayscale 50", "Add grayscale 100",
                                          "Add grayscale 150", "Add grayscale 200"};

}  // namespace

// Must run before startworkspace, which loads through the library object created here. The
// handlers capture this, so the object has to outlive the controls and hooks that hold them.
void F::intworkspace() {
    hooks.setxsline = [this] { setxsline(); };
    hooks.centertp = [this](int lx) { centertp(lx); };
    // applytone reads all three tone sliders at once, so one call covers movements of several of
    // them.
    hooks.reprocessSelected = [this] { applytone(); };
    library = std::make_unique<sck>(app_, *this);
    pathview = std::make_unique<PathView>(app_, *this);

    // Zero lies in the middle of the range, and the reset button returns to it. The add button
    // stops at the maximum: 98 goes to 100, not 103.
    ldslider.setRange(-ldrange, ldrange);
    dbdslider.setRange(-dbdrange, dbdrange);
    whiteslider.setRange(0, whitemax);
    viewslider.setRange(viewmin, viewmax);
    viewslider.setValueWithoutNotify(1);
    scrollx.setValueWithoutNotify(0);
    scrolly.setValueWithoutNotify(1);
    // Attached after the ranges and starting values are set, so that setup cannot reach these
    // handlers.
    ldslider.onChange = [this] { ldchange(); };
    dbdslider.onChange = [this] { dbdchange(); };
    whiteslider.onChange = [this] { whitechange(); };
    dithercombox.onChange = [this] { ditherchange(); };
    viewslider.onChange = [this] { viewchange(); };
    widthnum.onEnd = [this] { endzxzoom(true); };
    heightnum.onEnd = [this] { endzxzoom(false); };
    anglenum.onEnd = [this] { endangle(); };
    addkallnum.onEnd = [this] { addkallnumend(); };
    // The background tone changes what the selected picture looks like.
    lddbdbaicheckbox.onChange = [this] {
        // Restarts the same countdown as the sliders instead of adding to it, so quick changes
        // share one pass. imgchuli reads the checkbox itself when it runs.
        if (nowtp && !nowtp->isgc) needcqtime = 3;
    };
    // Stored choices: a change is saved with the other settings.
    for (Toggle* t : {&singlepiccheckbox, &zdjtextcheckbox, &zdjtpcheckbox, &openpicisfoldercheckbox})
        if (!t->onChange) t->onChange = [this] { checkboxchange(); };
    // A handler that is already attached is kept.
    for (Dropdown* d : {&zdjdbdcombox, &zdjwhitecombox})
        if (!d->onChange) d->onChange = [this] { checkboxchange(); };

    for (Panel* p : {&xsline, &xskuang, &checkfilpx, &checkfilpy, &checkinver}) p->setVisible(false);
    // The back key hides the cropper: that cancels the crop.
    Panel& cropper = app_.u.cropper;
    // The capture refers to the Panel itself, not to the local name, so it stays valid after this
    // function returns.
    cropper.observe([this, &cropper] {
        // Hiding the panel counts as a cancel only while an item is still set for cropping.
        if (crop_.item && !cropper.visible()) cropanswer(false);
    });

    auto bind = [this](const std::string& name, std::function<void()> f) {
        w_.get<Button>(name).onPress = std::move(f);
    };
    // lx is captured by value: each button keeps its own number, and the loop variable is gone by
    // the time one is pressed.
    for (int lx : {0, 1, 2, 3}) bind("deletbtn" + std::to_string(lx), [this, lx] { deletbtn(lx); });
    bind("copybtn", [this] { copy(); });
    bind("downtpbtn", [this] { updowntp(true); });
    bind("uptpbtn", [this] { updowntp(false); });
    bind("centertpbtn", [this] { centertpbtn(); });
    bind("viewbtn", [this] { viewbtn(); });
    bind("clickpanel", [this] { clearkuang(); });
    bind("openpiccdbtn", [this] { openpiccdbtn(); });
    bind("startcdbtn", [this] { startcdbtn(); });
    bind("editcdbtn", [this] { editcdbtn(); });
    bind("mycdbtn", [this] { mycdbtn(); });
    bind("addkuangbtn", [this] { addkuangbtn(); });
    bind("sckbtn", [this] { sckbtn(); });
    bind("sctextbtn", [this] { sctextbtn(); });
    bind("ldaddbtn", [this] { ldbtn(true); });
    // False means a toggle rather than a plain reset: at 30 the first press remembers 30 and goes
    // to 0, and the next press brings 30 back.
    bind("ldresetbtn", [this] { ldbtn(false); });
    bind("dbdaddbtn", [this] { dbdbtn(true); });
    bind("dbdresetbtn", [this] { dbdbtn(false); });
    bind("whiteaddbtn", [this] { whitebtn(true); });
    bind("whiteresetbtn", [this] { whitebtn(false); });
    bind("rotatebtn", [this] { rotatebtn(); });
    bind("flipxbtn", [this] { flipxbtn(); });
    bind("flipybtn", [this] { flipybtn(); });
    bind("inverbtn", [this] { inverbtn(); });
    for (int lx : {0, 1, 2}) bind("zoombtn" + std::to_string(lx), [this, lx] { zoombtn(lx); });
    bind("zxzoomxaddbtn", [this] { zxzoomx1mm(true); });
    bind("zxzoomxsubbtn", [this] { zxzoomx1mm(false); });
    bind("zxzoomyaddbtn", [this] { zxzoomy1mm(true); });
    bind("zxzoomysubbtn", [this] { zxzoomy1mm(false); });
    for (int lx : {0, 1, 2}) bind("caijiankuangbtn" + std::to_string(lx), [this, lx] { caijiankuang(lx); });
    bind("openpicbtn", [this] { picktp(false); });
    bind("savepicbtn", [this] { picktp(true); });
    bind("cropbtn", [this] { crop(); });
    bind("cropokbtn", [this] { cropanswer(true); });
    bind("cropcancelbtn", [this] { cropanswer(false); });
    bind("hebingbtn", [this] { hebingbtn(); });
}

void F::startworkspace() {
    const bool cn = app_.u.language == 1;
    zdjdbdcombox.setOptions(cn ? zdjdbdcn : zdjdbden);
    zdjwhitecombox.setOptions(cn ? zdjwhitecn : zdjwhiteen);
    // Makes the same language choice for the dither list, whose positions ditherOf turns into
    // modes.
    showditheroptions();
    setxsline();
    library->load();
}

// imgchuli reports refusals and lack of memory through here.
void F::shownotice(const Text& t) { app_.u.setzttext(t, false, 60); }

}  // namespace orvex

#pragma once
// The path preview screen ("预览路径" / "Preview path"): the job's point list,
// built by the same preparation step the engraving uses, shown in its
// engraving order with a slider to scrub through it and the estimated time
// at the slider's position. Widgets: "pathviewbtn" opens it; panel
// "pathviewoj", image "pathviewimg", slider "pathviewslider" (steps shown),
// labels "pathviewtext" (at the slider) and "pathviewsumtext" (the whole
// job), buttons "pathviewplaybtn" (draw it progressively / pause) and
// "pathviewclosebtn". The back key closes it.
#include <cstdint>
#include <string>

#include "app/text.h"
#include "job/path_preview.h"
#include "platform/picture.h"
#include "platform/widgets.h"

namespace orvex {

class App;
class F;

class PathView {
public:
    PathView(App& app, F& f);

    void pathviewbtn();  // the start menus' button
    void close();
    void playbtn();
    // The slider moved: draw that many steps.
    void slide();
    bool playing() const { return playing_; }
    // The work area's point list, rebuilt by the preparation's own step when
    // out of date, read into the preview; false when there is nothing to
    // engrave. Shows nothing.
    bool compute();
    const PathPreview& preview() const { return preview_; }

    // "N points · travel X mm · ET t", N the start menu's count.
    std::string sumtext() const;
    // "k / n · ET t" at k steps.
    std::string steptext(std::size_t k) const;

    Panel& pathviewoj;
    Image& pathviewimg;
    Slider& pathviewslider;
    Label& pathviewtext;
    Label& pathviewsumtext;

    // Steps drawn per frame while playing: the whole job in about 3 s at 60 frames a second.
    static constexpr int playframes = 180;

private:
    App& app_;
    F& f_;
    PathPreview preview_;
    int scale_ = 1;
    PicturePtr shown_;
    bool playing_ = false;
    unsigned playgen_ = 0;    // bumped to stop a running play routine
    unsigned buildgen_ = 0;   // bumped to drop a pending build
    bool noticeopen_ = false;
    std::string noticetext_;

    bool onlinejobrunning() const;
    void build();
    void show(std::size_t k);
    void stop();
    void closenotice();
};

}  // namespace orvex

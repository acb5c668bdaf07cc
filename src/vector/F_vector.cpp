// Vector drawings on the work area: SVG files from the file picker as
// outlines or filled pictures, a picture traced into outlines, and a
// G-code item exported as a file. Outlines become G-code items through the
// G-code reader, so they move, turn, undo, preview, estimate and engrave as
// every G-code item does.
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "app/app.h"
#include "app/F.h"
#include "gcode/loadgcode.h"
#include "platform/file_store.h"
#include "vector/polyline_records.h"
#include "vector/trace.h"
#include "vector/vector_gcode.h"
#include "vector/vector_item.h"
#include "workspace/memory_guard.h"

namespace orvex {

namespace {

// An SVG of a million segments is some 30 MB of path data.
constexpr std::size_t maxsvgfile = std::size_t(64) << 20;
constexpr const char* svgmime = "image/svg+xml";
constexpr const char* gcodemime = "text/plain";

const Text noreader{"此版本无法打开SVG文件", "SVG drawings cannot be opened in this build"};
const Text svgopenfailed{"SVG文件打开失败", "Failed to open the SVG file"};
const Text svgdropped{"SVG文件引用的外部内容未载入", "Parts of the SVG file that refer to other files were left out"};
const Text nopicture{"请先选择一张图片", "Select a picture first"};
const Text noblack{"图片中没有可描出的黑色部分", "The picture has no black to trace"};
const Text tracefailed{"描边失败", "Tracing the picture failed"};
const Text nodrawing{"请先选择一个G代码或矢量图形", "Select a G-code or vector drawing first"};
const Text exported{"G代码已导出", "The G-code was exported"};
const Text exportfailed{"G代码导出失败", "The G-code was not exported"};

Text refused(const std::string& detail) {
    return {"SVG文件无法雕刻：" + detail, "The SVG file cannot be engraved: " + detail};
}

// A whole number from a field, kept within [lo, hi]; the fallback when the
// field does not hold one.
int fieldnumber(const Input& in, int fallback, int lo, int hi) {
    char* end = nullptr;
    const std::string& s = in.text();
    const long v = std::strtol(s.c_str(), &end, 10);
    if (s.empty() || *end) return fallback;
    return int(std::clamp<long>(v, lo, hi));
}

}  // namespace

void F::intvector() {
    w_.get<Button>("picksvgoutlinebtn").onPress = [this] { picksvg(SvgMode::outline); };
    w_.get<Button>("picksvgfillbtn").onPress = [this] { picksvg(SvgMode::fill); };
    w_.get<Button>("tracebtn").onPress = [this] {
        app_.u.vibrateIfEnabled();
        traceselected(traceoptions());
    };
    w_.get<Button>("exportgcodebtn").onPress = [this] { exportgcodebtn(); };
    // The trace's options: the threshold, the smallest speck kept (pixels),
    // corner smoothing (0 sharp .. 100 round).
    w_.get<Input>("tracethresholdnum").setValueWithoutNotify("128");
    w_.get<Input>("tracespecknum").setValueWithoutNotify("2");
    w_.get<Input>("tracesmoothnum").setValueWithoutNotify("75");
}

TraceOptions F::traceoptions() {
    TraceOptions o;
    o.threshold = fieldnumber(w_.get<Input>("tracethresholdnum"), 128, 1, 255);
    o.speck = fieldnumber(w_.get<Input>("tracespecknum"), 2, 0, 100000);
    o.smoothing = fieldnumber(w_.get<Input>("tracesmoothnum"), 75, 0, 100) * 1.334 / 100;
    return o;
}

void F::picksvg(SvgMode mode) {
    app_.u.vibrateIfEnabled();
    MediaPicker* media = app_.services.media;
    if (!media || media->filePickerBusy()) return;
    if (!app_.services.vector) {
        app_.m.open(app_.u.tr(noreader), 1, 0);
        return;
    }
    std::weak_ptr<int> alive = alive_;
    media->pickFile(svgmime, [this, alive, media, mode](std::optional<std::string> path) {
        if (alive.expired() || !path) return;
        const auto bytes = media->readFile(*path, maxsvgfile);
        if (!bytes) {
            app_.m.open(app_.u.tr(svgopenfailed), 1, 0);
            return;
        }
        loadsvg(*bytes, mode);
    });
}

tp* F::loadsvg(std::span<const std::uint8_t> bytes, SvgMode mode, Text* why) {
    auto refuse = [&](const Text& t) -> tp* {
        if (why) *why = t;
        app_.m.open(app_.u.tr(t), 1, 0);
        return nullptr;
    };
    VectorReader* reader = app_.services.vector;
    if (!reader) return refuse(noreader);
    VectorReadOptions o;
    // A file without a size of its own fills the range.
    o.fitWidthMm = maxhcxmm;
    o.fitHeightMm = maxhcymm;
    if (mode == SvgMode::fill) o.pictureMmPerPixel = pointmm;
    VectorReadResult r;
    if (!withinMemory([&] { r = reader->read(bytes, o); })) return refuse(kOutOfMemoryText);
    if (!r.ok()) return refuse(refused(r.detail));
    const GcodeMachine machine{pointmm, maxhcxmm, maxhcymm, centerpointx, centerpointy, jdzbcheckbox.isOn()};
    // Fills are refused by the same rule as outlines: the drawing, not its
    // page, must fit the range.
    if (const Text no = vectorrefusal(r.lines, machine); !no.empty()) return refuse(no);
    tp* t = nullptr;
    if (mode == SvgMode::outline) {
        t = loadvector(r.lines, true, why);
    } else {
        const std::size_t before = listtp.size();
        loadtp(r.picture, true, true, false);
        if (listtp.size() > before) t = listtp.back().get();
        else if (why) *why = Text{app_.u.zttext.text(), app_.u.zttext.text()};
    }
    if (t && r.droppedexternal) shownotice(svgdropped);
    return t;
}

tp* F::loadvector(const VectorLines& lines, bool needup, Text* why) {
    const GcodeMachine machine{pointmm, maxhcxmm, maxhcymm, centerpointx, centerpointy, jdzbcheckbox.isOn()};
    if (const Text no = vectorrefusal(lines, machine); !no.empty()) {
        if (why) *why = no;
        app_.m.open(app_.u.tr(no), 1, 0);
        return nullptr;
    }
    tp* t = addgcodeitem(
        [&](const GcodeMachine& m) { return loadgcoderecords(polylinerecords(lines.lines, lines.heightMm), m); },
        needup);
    if (!t && why) *why = Text{app_.u.zttext.text(), app_.u.zttext.text()};
    return t;
}

tp* F::traceselected(const TraceOptions& options) {
    tp* source = nowtp;
    if (!source || source->isgc || !source->xstexture) {
        shownotice(nopicture);
        return nullptr;
    }
    std::optional<VectorLines> lines;
    if (!withinMemory([&] { lines = tracepicture(*source->xstexture, options, pointmm); }) || !lines) {
        shownotice(tracefailed);
        return nullptr;
    }
    if (lines->lines.empty()) {
        shownotice(noblack);
        return nullptr;
    }
    // Where the outlines' corner lies in the picture, in points.
    double minx = lines->widthMm, miny = lines->heightMm;
    for (const Polyline& l : lines->lines)
        for (const PointMm& p : l.points) minx = std::min(minx, p.x), miny = std::min(miny, p.y);
    const int px = source->posx + int(std::lround(minx / pointmm));
    const int py = source->posy + int(std::lround(miny / pointmm));

    WorkAreaUndo::Step step(app_.undo);
    tp* t = loadvector(*lines, false);
    if (!t) return nullptr;
    t->posx = px;
    t->posy = py;
    showitem(*t);
    upxssetting();
    findpo();
    selectitem(*t);
    tpcount.setText(std::to_string(listtp.size()));
    return t;
}

std::optional<std::string> F::exportselected() {
    if (!nowtp || !nowtp->isgc || nowtp->gd.empty()) return std::nullopt;
    return itemgcode(*nowtp);
}

void F::exportgcodebtn() {
    app_.u.vibrateIfEnabled();
    const auto text = exportselected();
    if (!text) {
        shownotice(nodrawing);
        return;
    }
    MediaPicker* media = app_.services.media;
    if (!media || media->filePickerBusy()) return;
    std::weak_ptr<int> alive = alive_;
    media->pickSaveFile(gcodemime, "drawing.gcode",
                        [this, alive, bytes = std::vector<std::uint8_t>(text->begin(), text->end())](
                            std::optional<std::string> path) {
                            // Cancelled: nothing to say.
                            if (alive.expired() || !path || path->empty()) return;
                            FileStore* files = app_.services.files;
                            shownotice(files && files->replace(*path, bytes) ? exported : exportfailed);
                        });
}

}  // namespace orvex

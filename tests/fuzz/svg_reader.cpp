// Any bytes as an SVG file through the app's reader and on to a work-area
// item: no crash, leak or runaway allocation; what comes back hangs
// together; nothing outside the input is read.
#include <QtGlobal>

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>

#include "platform/vector/qt_svg_reader.h"
#include "gcode/loadgcode.h"
#include "vector/vector_gcode.h"
#include "vector/vector_item.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

}  // namespace

// Fontconfig keeps what it learns of the system's fonts for the life of
// the process, found the first time an input holds text of a new family;
// that is a cache, not a leak of the reader.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Qt's fonts need its application object, made once for the run.
    static const std::unique_ptr<orvex::QtGuiHost> host = [] {
        qInstallMessageHandler(quiet);
        auto h = std::make_unique<orvex::QtGuiHost>();
        // Qt's font database is built once, on the first text.
        const std::string warm = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"9mm\" height=\"9mm\"><text y=\"8\">Ab</text></svg>";
        orvex::QtSvgReader().read(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(warm.data()), warm.size()), {});
        return h;
    }();
    orvex::VectorReadOptions o;
    // Lower limits keep each run quick; the rules are the same.
    o.maxsegments = 20000;
    o.maxPictureSide = 512;
    if (size % 2) o.pictureMmPerPixel = 0.5;
    orvex::QtSvgReader reader;
    const orvex::VectorReadResult r = reader.read(std::span<const std::uint8_t>(data, size), o);
    if (!r.ok()) {
        check(!r.detail.empty() && r.lines.lines.empty());
        return 0;
    }
    check(r.lines.widthMm > 0 && r.lines.heightMm > 0);
    check(orvex::segmentcount(r.lines.lines) <= o.maxsegments);
    for (const orvex::Polyline& l : r.lines.lines) check(l.points.size() >= 2);
    if (o.pictureMmPerPixel > 0) check(r.picture && r.picture->width() <= o.maxPictureSide);

    orvex::GcodeMachine machine;
    orvex::GcodeLimits limits;
    limits.maxpoints = std::size_t(1) << 21;
    const orvex::VectorItemResult item = orvex::loadvectoritem(r.lines, machine, limits);
    if (!item.ok()) {
        check(!item.failure.empty());
        return 0;
    }
    check(item.item->isgc && item.item->x.size() == item.item->lx.size());
    // Made from records, it is the item the drawing's G-code text loads as.
    const orvex::GcodeLoadResult text =
        orvex::loadgcodeitem(orvex::polylinesgcode(r.lines.lines, r.lines.heightMm), machine, limits);
    check(text.ok() && text.item->gd.size() == item.item->gd.size());
    for (std::size_t i = 0; i < text.item->gd.size(); ++i) {
        const orvex::gdata &a = item.item->gd[i], &b = text.item->gd[i];
        check(a.lx == b.lx && std::bit_cast<std::uint32_t>(a.x) == std::bit_cast<std::uint32_t>(b.x) &&
              std::bit_cast<std::uint32_t>(a.y) == std::bit_cast<std::uint32_t>(b.y));
    }
    check(text.item->x == item.item->x && text.item->y == item.item->y && text.item->lx == item.item->lx);
    return 0;
}

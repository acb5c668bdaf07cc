// Any bytes as a G-code file: the import must finish without a crash, leak
// or runaway allocation, and what it gives back must hang together.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "gcode/gcodechuli.h"
#include "gcode/loadgcode.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

// Every run opens with a type-0 point and closes with a type-2 one, or is a
// lone type-3 dot.
bool closedruns(const std::vector<std::uint8_t>& lx) {
    bool open = false;
    for (std::uint8_t t : lx) {
        if (t > 3 || (t == 0 && open) || (t == 1 && !open) || (t == 2 && !open) || (t == 3 && open)) return false;
        if (t == 0) open = true;
        if (t == 2) open = false;
    }
    return !open;
}

void checkitem(const orvex::tp& item) {
    check(item.xstexture != nullptr);
    check(item.x.size() == item.lx.size() && item.y.size() == item.lx.size());
    check(closedruns(item.lx));
    const orvex::Picture& pic = *item.xstexture;
    for (std::size_t i = 0; i < item.lx.size(); ++i) {
        check(item.x[i] >= 0 && item.x[i] < pic.width() && item.y[i] >= 0 && item.y[i] < pic.height());
        check(pic.pixel(item.x[i], pic.height() - 1 - item.y[i])[3] == 255);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    orvex::GcodeMachine machine;
    machine.maxhcxmm = machine.maxhcymm = 102;
    machine.jdzb = size % 2 == 1;
    // A lower point limit keeps each run quick; the rules are the same.
    orvex::GcodeLimits limits;
    limits.maxpoints = std::size_t(1) << 21;

    const std::string_view text(reinterpret_cast<const char*>(data), size);
    orvex::GcodeLoadResult r = orvex::loadgcodeitem(text, machine, limits);
    if (!r.ok()) {
        check(!r.item && !r.message().empty());
        return 0;
    }
    checkitem(*r.item);

    // Turn and mirror it the way the first byte says.
    orvex::tp& item = *r.item;
    const std::uint8_t b = size ? data[0] : 0;
    item.rotate = std::int16_t(90 * (b & 3));
    item.flipx = b & 4;
    item.flipy = b & 8;
    if (orvex::gcodechuli(item, machine, limits) == orvex::GcodeFailure::none) checkitem(item);
    return 0;
}

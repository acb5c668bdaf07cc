// Any bytes as a project file: reading must finish without a crash, leak or
// runaway allocation, and a project it accepts must hang together and come
// back the same when written and read again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/posix/png_jpeg_codec.h"
#include "project/project_file.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

orvex::ProjectLimits smallLimits() {
    orvex::ProjectLimits l;
    // Small enough that no input can ask for more memory than a fuzzer has.
    l.zip.maxTotalBytes = std::uint64_t(64) << 20;
    l.zip.maxEntryBytes = std::uint64_t(16) << 20;
    l.maxPicturePixels = std::int64_t(1) << 20;
    l.maxRunBytes = std::uint64_t(16) << 20;
    l.maxItems = 64;
    return l;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    orvex::PngJpegCodec codec;
    const std::vector<std::uint8_t> bytes(data, data + size);
    const orvex::ProjectRead r = orvex::readProject(bytes, codec, smallLimits());
    check(r.project.has_value() == (r.error == orvex::ProjectError::None));
    if (!r.project) return 0;
    const orvex::Project& p = *r.project;
    check(p.selected >= -1 && p.selected < int(p.items.size()));
    for (const orvex::tp& t : p.items) {
        check(t.xstexture != nullptr);
        check(t.x.size() == t.y.size() && t.x.size() == t.lx.size());
        if (!t.isgc) check(t.yuantexture != nullptr);
    }
    const orvex::ProjectRead again = orvex::readProject(orvex::writeProject(p, codec), codec, smallLimits());
    check(again.project && again.project->items.size() == p.items.size());
    return 0;
}

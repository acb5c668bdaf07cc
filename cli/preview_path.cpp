// orvex-cli preview-path: the job a file makes, drawn in its engraving order
// into a PNG, with the figures the start menu and the clock show. No machine
// is reached: the model's estimate constants come from --model.
#include <fstream>
#include <iostream>

#include "cli/common.h"
#include "cli/job_follow.h"
#include "cli/machine_line.h"
#include "cli/verbs.h"
#include "cli/work_area.h"
#include "job/estimate.h"
#include "job/lenient_number.h"
#include "job/path_preview.h"
#include "platform/posix/png_jpeg_codec.h"

namespace orvex::cli {

int previewPath(const Args& a) {
    std::string error;
    std::optional<JobFile> file = readJobFile(a.file, error, a.svgFill ? SvgUse::fill : SvgUse::outline);
    if (!file) {
        std::cerr << "orvex-cli: " << oneLine(error) << "\n";
        return 2;
    }
    auto d = startDriver(a, "");
    if (!d) return 1;
    App& app = d->app();
    if (a.model) app.f.readconfig(std::uint8_t(*a.model));
    applySettings(app, a.job);
    if (!composeWorkArea(app, *file, error)) {
        std::cerr << "orvex-cli: " << oneLine(error) << "\n";
        return 2;
    }
    if (file->project) applySettings(app, a.job);
    applyDither(app, a.job);
    if (const int refused = refuseJob(app, modeNumber(a.job.mode).value_or(o::mode_zx),
                                         [&](const std::string& l) { return d->shown(l); })) return refused;
    PathView& view = *app.f.pathview;
    if (!view.compute()) {
        std::cerr << "orvex-cli: '" << a.file << "' has nothing to engrave\n";
        return 1;
    }
    const PathPreview& p = view.preview();
    PngJpegCodec codec;
    const std::vector<std::uint8_t> png =
        codec.encodePng(*renderPathPreview(p, p.steps.size(), pathPreviewScale(p)));
    std::ofstream out(a.out, std::ios::binary | std::ios::trunc);
    if (png.empty() || !out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size())) ||
        !out.flush()) {
        std::cerr << "orvex-cli: cannot write '" << a.out << "'\n";
        return 1;
    }
    const std::int32_t ms = p.msAfter(p.steps.size());
    // The start menu's count (entries, section markers included) and the clock's estimate.
    std::cout << "points " << p.entries << "\n";
    std::cout << "positions " << p.steps.size() << "\n";
    std::cout << "travel " << formatTenths(p.travelPoints * app.f.pointmm, false) << " mm\n";
    std::cout << "time ET " << estimateClock(ms).text << " (" << ms << " ms)\n";
    return 0;
}

}  // namespace orvex::cli

// orvex-cli trace and export-gcode: a picture's outlines, an SVG drawing or
// a G-code file composed on the work area as the app holds it, and written
// as the G-code text the app's export writes. No machine is reached.
#include <fstream>
#include <iostream>

#include "cli/common.h"
#include "cli/machine_line.h"
#include "cli/verbs.h"
#include "cli/work_area.h"
#include "job/lenient_number.h"

namespace orvex::cli {

namespace {

TraceOptions traceOptions(const Args& a) {
    TraceOptions o;
    if (a.threshold) o.threshold = *a.threshold;
    if (a.speck) o.speck = *a.speck;
    if (a.smooth) o.smoothing = *a.smooth * 1.334 / 100;
    return o;
}

int writeOut(const Args& a, const std::string& text) {
    std::ofstream out(a.out, std::ios::binary | std::ios::trunc);
    if (!out.write(text.data(), std::streamsize(text.size())) || !out.flush()) {
        std::cerr << "orvex-cli: cannot write '" << a.out << "'\n";
        return 1;
    }
    return 0;
}

// The file on the work area, a picture traced into outlines; the G-code
// item selected, or an exit code.
int compose(const Args& a, bool traceonly, std::unique_ptr<Driver>& d) {
    std::string error;
    std::optional<JobFile> file = readJobFile(a.file, error);
    if (!file) {
        std::cerr << "orvex-cli: " << oneLine(error) << "\n";
        return 2;
    }
    if (traceonly && (!file->picture || file->vector)) {
        std::cerr << "orvex-cli: trace takes a PNG or JPEG picture; '" << a.file << "' is not one\n";
        return 2;
    }
    d = startDriver(a, "");
    if (!d) return 1;
    App& app = d->app();
    if (!composeWorkArea(app, *file, error)) {
        std::cerr << "orvex-cli: " << oneLine(error) << "\n";
        return 2;
    }
    // The one item the file made is the one traced or exported.
    if (!app.f.listtp.empty()) app.f.nowtp = app.f.listtp.back().get();
    if (file->picture) {
        app.u.setzttext("", false, 0);
        if (!app.f.traceselected(traceOptions(a))) {
            std::cerr << "orvex-cli: '" << a.file << "': " << oneLine(app.u.zttext.text()) << "\n";
            return 2;
        }
    }
    return 0;
}

int exportSelected(const Args& a, App& app) {
    const auto text = app.f.exportselected();
    if (!text) {
        std::cerr << "orvex-cli: '" << a.file << "' gave no drawing to export\n";
        return 1;
    }
    if (const int rc = writeOut(a, *text)) return rc;
    const tp& t = *app.f.nowtp;
    int runs = 0;
    for (std::uint8_t lx : t.lx) runs += lx == 0 || lx == 3;
    std::cout << "runs " << runs << "\n";
    std::cout << "size " << formatTenths(t.width() * app.f.pointmm, false) << " x "
              << formatTenths(t.height() * app.f.pointmm, false) << " mm\n";
    return 0;
}

}  // namespace

int trace(const Args& a) {
    std::unique_ptr<Driver> d;
    if (const int rc = compose(a, true, d)) return rc;
    return exportSelected(a, d->app());
}

int exportGcode(const Args& a) {
    std::unique_ptr<Driver> d;
    if (const int rc = compose(a, false, d)) return rc;
    return exportSelected(a, d->app());
}

}  // namespace orvex::cli

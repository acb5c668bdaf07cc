// SVG files for the job verbs: read with the app's Qt SVG reader where the
// build has it, otherwise refused.
#include "cli/job_file.h"

#include <iostream>

#ifdef ORVEX_CLI_SVG
#include "platform/vector/qt_svg_reader.h"
#include "workspace/item.h"
#endif

namespace orvex::cli {

bool readSvgFile(const std::vector<std::uint8_t>& bytes, SvgUse use, JobFile& f, std::string& error) {
#ifdef ORVEX_CLI_SVG
    VectorReadResult r;
    {
        // The machine's range is not known yet: a file without a size of its
        // own fills the common 100 mm field.
        VectorReadOptions o;
        if (use == SvgUse::fill) o.pictureMmPerPixel = 0.1;
        QtGuiHost host;
        r = QtSvgReader().read(bytes, o);
    }
    if (!r.ok()) {
        error = "the SVG file cannot be engraved: " + r.detail;
        return false;
    }
    if (r.droppedexternal)
        std::cerr << "orvex-cli: parts of '" << f.path << "' that refer to other files were left out\n";
    f.vector = true;
    f.lines = std::move(r.lines);
    if (use == SvgUse::fill) {
        if (ItemResult trial = makeItem(r.picture, false); !trial.item) {
            error = trial.notice ? trial.notice->en : std::string("the drawing has nothing to engrave");
            return false;
        }
        f.picture = true;
        f.decoded = std::move(r.picture);
    }
    return true;
#else
    (void)bytes, (void)use, (void)f;
    error = "SVG drawings cannot be read by this build (it has no Qt SVG)";
    return false;
#endif
}

}  // namespace orvex::cli

// orvex-cli project save: a work area composed from pictures, G-code,
// projects and a text as the job verbs compose them, saved as a project
// file for the app or a later job. No machine is reached.
#include <iostream>

#include "app/work_area_state.h"
#include "cli/common.h"
#include "cli/machine_line.h"
#include "cli/text_job.h"
#include "cli/verbs.h"
#include "cli/work_area.h"
#include "platform/posix/png_jpeg_codec.h"
#include "platform/posix/posix_file_store.h"

namespace orvex::cli {

int projectVerb(const Args& a) {
    const std::string& out = a.words[1];
    std::vector<JobFile> files;
    std::string error;
    // Every file checked before anything is composed.
    for (std::size_t i = 2; i < a.words.size(); ++i) {
        std::optional<JobFile> f = readJobFile(a.words[i], error);
        if (!f) {
            std::cerr << "orvex-cli: " << oneLine(error) << "\n";
            return 2;
        }
        files.push_back(std::move(*f));
    }
    auto d = startDriver(a, "");
    if (!d) return 1;
    App& app = d->app();
    applySettings(app, a.job);
    for (JobFile& f : files) {
        if (!composeWorkArea(app, f, error)) {
            std::cerr << "orvex-cli: " << oneLine(error) << "\n";
            return 2;
        }
        applyDither(app, a.job);
    }
    if (a.text && !composeText(app, *a.text, error)) {
        std::cerr << "orvex-cli: " << oneLine(error) << "\n";
        return 2;
    }
    applySettings(app, a.job);
    PngJpegCodec codec;
    const std::vector<std::uint8_t> bytes = writeProject(captureWorkArea(app), codec);
    PosixFileStore store("");
    if (bytes.empty() || !store.replace(out, bytes)) {
        std::cerr << "orvex-cli: cannot write '" << out << "'\n";
        return 1;
    }
    std::cout << "saved " << out << " (" << app.f.listtp.size() << (app.f.listtp.size() == 1 ? " item" : " items")
              << ")\n";
    return 0;
}

}  // namespace orvex::cli

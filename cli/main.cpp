// orvex-cli: the application's core behind a command line.
#include <iostream>
#include <string>

#include "cli/args.h"
#include "cli/driver.h"
#include "cli/verbs.h"
#include "platform/posix/file_prefs.h"

int main(int argc, char** argv) {
    using namespace orvex::cli;
    if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h" || std::string(argv[1]) == "help")) {
        std::cout << usage();
        return 0;
    }
    if (argc == 2 && std::string(argv[1]) == "--version") {
        std::cout << "orvex-cli " << ORVEX_VERSION << "\n";
        return 0;
    }
    std::string error;
    const auto args = parseArgs(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!args) {
        std::cerr << "orvex-cli: " << error << "\n" << usage();
        return 2;
    }
    // Refused before anything runs, so that a folder given by mistake is never touched.
    if (const std::string why = orvex::FilePrefs::refusalFor(args->prefs); !args->prefs.empty() && !why.empty()) {
        std::cerr << "orvex-cli: " << why << "\n";
        return 2;
    }
    installInterruptHandler();
    const std::string& v = args->verb;
    if (v == "discover") return discover(*args);
    if (v == "status") return status(*args);
    if (v == "engrave") return args->machines.size() > 1 ? engraveOnMany(*args) : engrave(*args);
    if (v == "batch") return batch(*args);
    if (v == "preview") return preview(*args);
    if (v == "sd-engrave") return sdEngrave(*args);
    if (v == "sd-preview") return sdPreview(*args);
    if (v == "sd-delete") return sdDelete(*args);
    if (v == "firmware") return firmware(*args);
    if (v == "command") return machineCommand(*args);
    if (v == "settings") return settings(*args);
    if (v == "data") return machineData(*args);
    if (v == "preview-path") return previewPath(*args);
    if (v == "trace") return trace(*args);
    if (v == "export-gcode") return exportGcode(*args);
    if (v == "project") return projectVerb(*args);
    return jobCommand(*args);
}

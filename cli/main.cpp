// orvex-cli: the application's core behind a command line.
#include <iostream>
#include <string>

#include "cli/args.h"
#include "cli/driver.h"
#include "cli/verbs.h"

int main(int argc, char** argv) {
    using namespace orvex::cli;
    if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h" || std::string(argv[1]) == "help")) {
        std::cout << usage();
        return 0;
    }
    std::string error;
    const auto args = parseArgs(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!args) {
        std::cerr << "orvex-cli: " << error << "\n" << usage();
        return 2;
    }
    installInterruptHandler();
    const std::string& v = args->verb;
    if (v == "discover") return discover(*args);
    if (v == "status") return status(*args);
    if (v == "engrave") return engrave(*args);
    if (v == "preview") return preview(*args);
    if (v == "sd-engrave") return sdEngrave(*args);
    if (v == "sd-preview") return sdPreview(*args);
    if (v == "sd-delete") return sdDelete(*args);
    if (v == "firmware") return firmware(*args);
    if (v == "preview-path") return previewPath(*args);
    return jobCommand(*args);
}

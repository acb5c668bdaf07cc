// orvex-cli: the application's core behind a command line.
#include <iostream>

#include "cli/args.h"
#include "cli/driver.h"
#include "cli/verbs.h"

int main(int argc, char** argv) {
    using namespace orvex::cli;
    std::string error;
    const auto args = parseArgs(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!args) {
        std::cerr << "orvex-cli: " << error << "\n" << usage();
        return 2;
    }
    installInterruptHandler();
    if (args->verb == "discover") return discover(*args);
    return status(*args);
}

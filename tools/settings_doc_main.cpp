// orvex-settings-doc [--check FILE]: the settings page, written to standard
// output, or compared with FILE (exit 1 when it differs).
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "settings_doc.h"

int main(int argc, char** argv) {
    const std::string doc = orvex::settingsDoc();
    if (argc == 3 && std::string(argv[1]) == "--check") {
        std::ifstream in(argv[2], std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        if (s.str() == doc) return 0;
        std::cerr << argv[2] << " is not what the field table makes; write it again with orvex-settings-doc > "
                  << argv[2] << "\n";
        return 1;
    }
    if (argc != 1) {
        std::cerr << "usage: orvex-settings-doc [--check FILE]\n";
        return 2;
    }
    std::cout << doc;
    return 0;
}

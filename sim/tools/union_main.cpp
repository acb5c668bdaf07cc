// orvex-sim-union: what two or more runs of one job engraved together, from
// the results the simulator wrote (job-NNNN.json with its picture).
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "platform/posix/png_jpeg_codec.h"
#include "sim/result_union.h"

// Reads every result first, combines them, then encodes and writes, so a result that fails to load
// or a scale mismatch ends the run before the output file is opened. Exit code 2 means wrong
// usage, 1 a failure, 0 success; errors go to stderr, and the origin line reaches stdout only
// after the write.
int main(int argc, char** argv) {
    using namespace orvex::sim;
    // The program name, the output and at least two results make four.
    if (argc < 4) {
        std::cerr << "usage: orvex-sim-union OUT.png RESULT.json RESULT.json...\n"
                     "  lays the results' pictures over one another (the darker grey wins) and writes the\n"
                     "  combined picture; prints its origin on the work area and its scale\n";
        return 2;
    }
    std::vector<PlacedPicture> parts;
    for (int i = 2; i < argc; ++i) {
        std::string error;
        auto p = readResultPicture(argv[i], error);
        if (!p) {
            std::cerr << "orvex-sim-union: " << error << "\n";
            return 1;
        }
        parts.push_back(std::move(*p));
    }
    RasterPlacement at;
    const orvex::PicturePtr all = combinePictures(parts, &at);
    if (!all) {
        std::cerr << "orvex-sim-union: the pictures are drawn at different scales\n";
        return 1;
    }
    const std::vector<std::uint8_t> png = orvex::PngJpegCodec().encodePng(*all);
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    // An empty encoding counts as a failed write, since the stream alone would not report it.
    if (png.empty() || !out) {
        std::cerr << "orvex-sim-union: cannot write " << argv[1] << "\n";
        return 1;
    }
    std::cout << "origin " << at.minx << " " << at.miny << " scale " << at.scale << " size " << all->width() << "x"
              << all->height() << "\n";
    return 0;
}

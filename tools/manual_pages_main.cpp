// Renders the manual's page pictures at build time:
//   orvex-manual-pages <manual sources> <fonts folder> <output folder>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/sms.h"
#include "manual_pages.h"
#include "platform/posix/freetype_text.h"
#include "platform/posix/png_jpeg_codec.h"

namespace fs = std::filesystem;
using namespace orvex;

namespace {

constexpr int bodytypeface = 4;  // the Chinese sans face, with Latin letters

// Binary mode keeps the bytes as stored; parse deals with carriage returns. An empty file counts
// as read and gives an empty string, while one that cannot be opened leaves `out` unchanged.
bool readAll(const fs::path& p, std::string& out) {
    std::ifstream f(p, std::ios::binary);
    if (!f) return false;
    std::stringstream ss;
    ss << f.rdbuf();
    out = ss.str();
    return true;
}

// Fails when the encoder returns nothing or the stream reports an error, which includes a file
// that could not be opened.
bool write(PngJpegCodec& codec, const Picture& pic, const fs::path& p) {
    const std::vector<std::uint8_t> bytes = codec.encodePng(pic);
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return !bytes.empty() && bool(f);
}

}  // namespace

// Returns 2 for a wrong argument count, 1 at the first failure and 0 once both languages are done.
// Pages written before a failure stay in the output folder.
int main(int argc, char** argv) {
    if (argc != 4) {
        std::fputs("usage: orvex-manual-pages <manual sources> <fonts folder> <output folder>\n", stderr);
        return 2;
    }
    const fs::path src = argv[1], out = argv[3];
    FreeTypeTextRenderer r(loadFontManifest(argv[2], defaultFontDirs()));
    // Checked before any page is laid out, since the pages all use this typeface.
    if (!r.available(bodytypeface)) {
        std::fprintf(stderr, "orvex-manual-pages: the typeface %s is not installed\n", r.typefaceName(bodytypeface).c_str());
        return 1;
    }
    // The error code keeps this call from throwing; a folder that could not be made shows up as a
    // failed write of the first page.
    std::error_code ec;
    fs::create_directories(out, ec);
    PngJpegCodec codec;
    for (const char* lang : {"cn", "en"}) {
        const bool cn = lang[0] == 'c';
        // Entries 0 to 5 are the heights of the single pages and entry 6 is the height of the
        // whole manual.
        const auto& heights = cn ? sms::heightcn : sms::heighten;
        std::vector<manual::Block> all;
        for (int page = 1; page <= 6; ++page) {
            const fs::path file = src / (std::string(lang) + std::to_string(page) + ".txt");
            std::string text;
            if (!readAll(file, text)) {
                std::fprintf(stderr, "orvex-manual-pages: %s cannot be read\n", file.string().c_str());
                return 1;
            }
            const std::vector<manual::Block> blocks = manual::parse(text);
            // Collected in page order for the picture of the whole manual.
            all.insert(all.end(), blocks.begin(), blocks.end());
            PicturePtr pic = manual::renderFitting(r, blocks, heights[std::size_t(page - 1)], bodytypeface);
            const fs::path png = out / (std::string(lang) + std::to_string(page) + ".png");
            // The null test comes first, so `*pic` is reached only with a picture.
            if (!pic || !write(codec, *pic, png)) {
                std::fprintf(stderr, "orvex-manual-pages: %s does not fit its page or cannot be written\n",
                             file.string().c_str());
                return 1;
            }
        }
        // Starts at 26 instead of the default 36 used for the single pages.
        PicturePtr whole = manual::renderFitting(r, all, heights[6], bodytypeface, 26);
        if (!whole || !write(codec, *whole, out / (std::string(lang) + ".png"))) {
            std::fprintf(stderr, "orvex-manual-pages: the whole %s manual does not fit\n", lang);
            return 1;
        }
    }
    return 0;
}

#include "cli/text_job.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "platform/posix/freetype_text.h"
#include "workspace/item.h"

namespace orvex::cli {

namespace {

// Rejects an empty string (end has not moved), trailing characters as in "12a", and values outside
// lo..hi. The range is tested on the long, before narrowing to int, and out is left alone on
// failure.
bool wholeIn(const std::string& v, int lo, int hi, int& out) {
    char* end = nullptr;
    const long n = std::strtol(v.c_str(), &end, 10);
    if (end == v.c_str() || *end || n < lo || n > hi) return false;
    out = int(n);
    return true;
}

}  // namespace

// One text option at argv[i] (its value consumed too). False: not a text
// option. A bad value is reported in `error`.
bool parseTextOption(const std::vector<std::string>& argv, std::size_t& i, Args& a, std::string& error) {
    const std::string& o = argv[i];
    static const char* const names[] = {"--text", "--font", "--size", "--bold", "--italic", "--align", "--outline"};
    bool known = false;
    for (const char* n : names) known = known || o == n;
    if (!known) return false;
    // Any text option creates a.text, so --size without --text leaves an empty text that
    // checkTextOptions refuses.
    if (!a.text) a.text.emplace();
    TextOptions& t = *a.text;
    if (o == "--bold") {
        t.bold = true;
        return true;
    }
    if (o == "--italic") {
        t.italic = true;
        return true;
    }
    if (i + 1 >= argv.size()) {
        error = o + " needs a value";
        return true;
    }
    // The value is taken as it stands, even when it looks like an option: --text --bold engraves
    // the word "--bold".
    const std::string& v = argv[++i];
    int n = 0;
    if (o == "--text") {
        t.text = v;
    } else if (o == "--font") {
        // After a bad value n is still 0 and is stored all the same, so error has to be tested
        // before the options are used.
        if (!wholeIn(v, 0, 9, n)) error = "--font takes a typeface 0..9, not '" + v + "'";
        t.font = n;
    } else if (o == "--size") {
        if (!wholeIn(v, 5, 1000, n)) error = "--size takes a whole size 5..1000, not '" + v + "'";
        t.size = n;
    } else if (o == "--align") {
        if (v == "left") t.align = 0;
        else if (v == "centre" || v == "center") t.align = 1;
        else if (v == "right") t.align = 2;
        else error = "--align takes left, centre or right, not '" + v + "'";
    } else if (o == "--outline") {
        if (!wholeIn(v, 0, 3, n)) error = "--outline takes 0 (solid) or 1..3 outline layers, not '" + v + "'";
        t.outline = n;
    }
    return true;
}

bool checkTextOptions(const Args& a, std::string& error) {
    if (!a.text) return true;
    if (a.text->text.empty()) {
        error = "--text needs a non-empty TEXT (--font, --size, --bold, --italic, --align and --outline go with it)";
        return false;
    }
    if (!a.file.empty()) {
        error = "--text and a FILE cannot both be engraved";
        return false;
    }
    return true;
}

namespace {

// An installed program finds the list beside it (../share/orvex/fonts), a
// build the source tree's.
std::string fontsFolder() {
    if (const char* env = std::getenv("ORVEX_FONTS_DIR"); env && *env) return env;
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const auto installed = exe.parent_path().parent_path() / "share" / "orvex" / "fonts";
        if (std::filesystem::exists(installed / "fonts.txt", ec)) return installed.string();
    }
    return ORVEX_FONTS_DIR;
}

}  // namespace

TextRenderer& textRenderer() {
    static const std::unique_ptr<FreeTypeTextRenderer> r = [] {
        const std::string folder = fontsFolder();
        return std::make_unique<FreeTypeTextRenderer>(loadFontManifest(folder, defaultFontDirs()));
    }();
    return *r;
}

bool composeText(App& app, const TextOptions& o, std::string& error) {
    sctext2& t = *app.f.sctext;
    // Font and size keep the tool's current value when not given, while the fields below are
    // overwritten on every call.
    if (o.font) t.fontindex.setValue(*o.font);
    if (o.size) {
        t.fontsize.setValue(std::to_string(*o.size));
        t.fontsize.end();
    }
    t.fontbold.setValue(o.bold);
    t.fontitalic.setValue(o.italic);
    t.fontduiqi.setValue(o.align);
    t.fontloukong.setValue(o.outline);
    t.inputfield.setValue(o.text);
    if (!app.services.text || !app.services.text->available(t.style().typeface)) {
        error = "the typeface " + std::to_string(t.style().typeface) + " is not installed";
        return false;
    }
    // A screen just large enough for the text, as a phone's would hold it.
    const TextLayout l = app.services.text->layout(o.text, t.style(), 0);
    // Rounded up so that a fraction of a pixel is not cut off: a layout width of 200.3 gives 201
    // plus boxx on both sides.
    const int w = int(std::ceil(l.width)) + 2 * sctext2::boxx, h = sctext2::boxy + int(std::ceil(l.height)) + 40;
    if (w > kMaxPictureSide || h > kMaxPictureSide) {
        error = "the text would be larger than " + std::to_string(kMaxPictureSide) +
                " pixels a side; choose a smaller --size or a shorter text";
        return false;
    }
    t.setscreen(w, h);
    // The tool's result is not returned here, so a list that has not grown means failure, and the
    // status text holds the reason.
    const std::size_t before = app.f.listtp.size();
    t.opentextform();
    t.ok();
    app.frame({});  // the capture follows the drawn frame
    if (app.f.listtp.size() == before) {
        error = app.u.zttext.text();
        return false;
    }
    return true;
}

}  // namespace orvex::cli

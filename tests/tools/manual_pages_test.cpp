// The manual's sources and the tool that renders them.
#include "manual_pages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "app/sms.h"
#include "platform/posix/freetype_text.h"

namespace orvex::manual {
namespace {

namespace fs = std::filesystem;

// Built on the first call and shared by the tests below, so the font manifest is loaded once for
// the whole test process.
FreeTypeTextRenderer& typefaces() {
    static FreeTypeTextRenderer r(loadFontManifest(ORVEX_SOURCE_DIR "/resources/fonts", defaultFontDirs()));
    return r;
}

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string, which the page test turns into a failure naming the file.
std::string readAll(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// A blank line ends a block, a plain line joins the block above with one space, and "- " begins an
// entry even without a blank line before it. So the nine lines give five blocks, the last of them
// "last".
TEST(ManualPages, parse_tells_headings_entries_and_paragraphs_apart) {
    const auto b = parse("# Title\n\nfirst line\nsecond line\n- entry one\ncontinued\n- 二\n\nlast\n");
    ASSERT_EQ(b.size(), 5u);
    EXPECT_EQ(b[0].kind, BlockKind::Heading);
    EXPECT_EQ(b[1].text, "first line second line");
    EXPECT_EQ(b[2].kind, BlockKind::Entry);
    EXPECT_EQ(b[2].text, "entry one continued");
    EXPECT_EQ(b[3].text, "二");
    EXPECT_EQ(b[4].kind, BlockKind::Paragraph);
}

TEST(ManualPages, wrapping_keeps_words_whole_lines_narrow_and_punctuation_with_its_text) {
    TextStyle s;
    s.typeface = 4;
    s.size = 30;
    const std::string en = "Keep the machine on and near the phone until the update is done.";
    const auto lines = wrap(typefaces(), en, s, 300);
    ASSERT_GT(lines.size(), 2u);
    std::string joined;
    for (const auto& l : lines) {
        EXPECT_LE(typefaces().layout(l, s, 0).width, 300) << l;
        joined += (joined.empty() ? "" : " ") + l;
    }
    // Joining with single spaces must give back the sentence exactly, which fails if a word was
    // split, lost or repeated.
    EXPECT_EQ(joined, en);
    const auto cn = wrap(typefaces(), "请保持机器开机并靠近手机，直到显示升级成功。", s, 200);
    ASSERT_GT(cn.size(), 2u);
    // rfind with position 0 can match at the start of the line only, so this refuses a line that
    // opens with the comma.
    for (const auto& l : cn) EXPECT_NE(l.rfind("，", 0), 0u) << l;
}

TEST(ManualPages, every_page_fits_its_height_and_quotes_only_the_apps_own_messages) {
    // Every quoted message must be a text the app really shows.
    std::string code;
    for (const auto& e : fs::recursive_directory_iterator(ORVEX_SOURCE_DIR "/src"))
        if (e.path().extension() == ".cpp" || e.path().extension() == ".h") code += readAll(e.path());
    const std::regex quoted("\"([^\"]{2,})\"");
    int quotes = 0;
    for (const char* lang : {"cn", "en"})
        for (int page = 1; page <= 6; ++page) {
            const fs::path file = fs::path(ORVEX_SOURCE_DIR "/resources/manual") /
                                  (std::string(lang) + std::to_string(page) + ".txt");
            const std::string text = readAll(file);
            ASSERT_FALSE(text.empty()) << file;
            // The closing and opening quotes are part of the search, so a message must match a
            // source literal from end to end; a fragment of a longer one does not count.
            for (std::sregex_iterator it(text.begin(), text.end(), quoted), end; it != end; ++it, ++quotes)
                EXPECT_NE(code.find("\"" + (*it)[1].str() + "\""), std::string::npos)
                    << file.filename() << ": " << (*it)[1].str();
            const auto& heights = lang[0] == 'c' ? sms::heightcn : sms::heighten;
            PicturePtr p = renderFitting(typefaces(), parse(text), heights[std::size_t(page - 1)], 4);
            ASSERT_NE(p, nullptr) << file;
            EXPECT_EQ(p->height(), heights[std::size_t(page - 1)]);
            EXPECT_EQ(p->width(), pagewidth);
        }
    // Keeps the quote check from passing on nothing, for instance if the pages came to use another
    // kind of quotation mark.
    EXPECT_GT(quotes, 40);
}

}  // namespace
}  // namespace orvex::manual

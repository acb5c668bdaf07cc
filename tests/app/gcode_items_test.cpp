/*
 * Loads G-code into the work area through the file picker, the sample library and loadgcode, and
 * compares the new item with what the reader gives when called directly on the same text and
 * machine. A pick runs from the button through the permission check and the file choice to a
 * bounded read, a text check and the reader. A refusal on the way must leave the items and the
 * point list alone. Later tests resize, turn, copy and delete loaded drawings. Tests of the point
 * list set listisok to true beforehand, because a load has to clear it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sstream>

#include "app/F.h"
#include "gcode/loadgcode.h"
#include "work_area_fixture.h"

using namespace orvex;
using orvex::testing::WorkArea;

namespace {

std::vector<std::uint8_t> bytesOf(const std::string& s) { return {s.begin(), s.end()}; }

// The G-code files shipped with the reader's tests, by name.
std::vector<std::pair<std::string, std::string>> fixtures() {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& e : std::filesystem::directory_iterator(std::string(ORVEX_SOURCE_DIR) + "/tests/gcode/fixtures")) {
        std::ifstream in(e.path(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        out.emplace_back(e.path().filename().string(), text.str());
    }
    // A directory is listed in no fixed order. Sorting makes runs repeatable and lets the library
    // test pair entry i with fixture i.
    std::sort(out.begin(), out.end());
    return out;
}

// The fixtures the reader refuses, with the status line that says why.
const std::map<std::string, std::string> refusedfixtures{
    {"comments_only.nc", "Is not a valid gcode file"},
    // Its arc carries a depth word where the reader expects I.
    {"arc_with_depth.ngc", "G-code line 8 cannot be read"},
};

std::vector<std::uint8_t> pixels(const Picture& p) { return {p.data(), p.data() + p.byteSize()}; }

// What a picture shows: blank pixels alike whatever their colour bytes.
std::vector<std::uint8_t> shown(const Picture& p) {
    // A pixel is four bytes with alpha last. Where alpha is 0 the colour is zeroed, so (139, 95,
    // 101, 0) and (0, 0, 0, 0) compare equal.
    std::vector<std::uint8_t> v = pixels(p);
    for (std::size_t i = 0; i + 3 < v.size(); i += 4)
        if (v[i + 3] == 0) v[i] = v[i + 1] = v[i + 2] = 0;
    return v;
}

// Whether the point (x, y), y counted from the top, is drawn.
bool drawnAt(const Picture& p, int x, int yFromTop) { return p.pixel(x, p.height() - 1 - yFromTop)[3] != 0; }

// Every drawn pixel has the drawing colour, and some are drawn.
bool drawnInItsColour(const Picture& p) {
    // Counting the drawn pixels keeps a wholly blank picture from passing.
    int drawn = 0;
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x) {
            const std::uint8_t* px = p.pixel(x, y);
            if (px[3] == 0) continue;
            if (px[0] != 139 || px[1] != 95 || px[2] != 101 || px[3] != 255) return false;
            ++drawn;
        }
    return drawn > 0;
}

// Work area with helpers for the user's part, pickFile and pickText, and for the comparison:
// reference reads a text without touching the work area, and expectLoaded checks the last item
// against that result and then its display through expectShown.
struct GcodeItems : WorkArea {
    // Opens the file through the open-picture menu's G-code button and
    // answers the pick with a file holding these bytes.
    void pickFile(std::vector<std::uint8_t> bytes) {
        // The file is in place before the button is pressed. Exactly one pick is expected
        // afterwards, so a test that picks again on the same media has to clear picks first.
        media.files["/pick/drawing.nc"] = std::move(bytes);
        press("pickgcodebtn");
        ASSERT_EQ(media.picks.size(), 1u);
        media.answer("/pick/drawing.nc");
    }
    void pickText(const std::string& text) { pickFile(bytesOf(text)); }

    // What the reader makes of the text on the current machine.
    GcodeLoadResult reference(const std::string& text) const {
        // The machine is taken from the work area at the time of the call, so the model and the
        // absolute coordinates box must already be set as for the load being checked.
        const GcodeMachine machine{f->pointmm,      f->maxhcxmm,      f->maxhcymm,
                                   f->centerpointx, f->centerpointy, f->jdzbcheckbox.isOn()};
        return loadgcodeitem(text, machine);
    }

    bool frameShown(const tp& t) { return get<Panel>(t.widgetPrefix + "kuang").visible(); }

    // The item's display shows its own picture at its place and size.
    void expectShown(const tp& t) {
        ASSERT_FALSE(t.widgetPrefix.empty());
        EXPECT_EQ(get<Image>(t.widgetPrefix + "img").picture(), t.xstexture.get());
        const Rect& tram = get<Rect>(t.widgetPrefix + "tram");
        EXPECT_EQ(tram.x(), t.posx);
        // posy counts downwards from the top of the work area while the display's y counts
        // upwards, hence the sign.
        EXPECT_EQ(tram.y(), -t.posy);
        EXPECT_EQ(tram.width(), t.width());
        EXPECT_EQ(tram.height(), t.height());
        // The selection frame is 2 points wider than the picture, 103 for a width of 101.
        EXPECT_EQ(get<Rect>(t.widgetPrefix + "kuangtram").width(), t.width() + 2);
        const auto& entries = f->tpparent.entries();
        EXPECT_NE(std::find(entries.begin(), entries.end(), t.widgetPrefix), entries.end());
    }

    // The new item is what the reader made of the text, added and selected.
    void expectLoaded(const GcodeLoadResult& want, const std::string& what) {
        // These two assertions come first because want.item and listtp.back() may be used only
        // when the reader succeeded and an item was added. The status in the message tells why
        // nothing was.
        ASSERT_TRUE(want.ok()) << what;
        ASSERT_FALSE(f->listtp.empty()) << what << ": " << status();
        const tp& t = *f->listtp.back();
        EXPECT_TRUE(t.isgc) << what;
        EXPECT_EQ(f->nowtp, &t) << what;
        EXPECT_EQ(t.x, want.item->x) << what;
        EXPECT_EQ(t.y, want.item->y) << what;
        EXPECT_EQ(t.lx, want.item->lx) << what;
        EXPECT_EQ(t.gd.size(), want.item->gd.size()) << what;
        // lx holds one label per point, so its length is the item's point count.
        EXPECT_EQ(t.yuanpoints, std::int32_t(want.item->lx.size())) << what;
        EXPECT_EQ(t.zoomx, want.item->zoomx) << what;
        EXPECT_EQ(t.posx, want.item->posx) << what;
        EXPECT_EQ(t.posy, want.item->posy) << what;
        ASSERT_NE(t.xstexture, nullptr) << what;
        EXPECT_EQ(pixels(*t.xstexture), pixels(*want.item->xstexture)) << what;
        EXPECT_FALSE(f->listisok) << what;
        EXPECT_TRUE(frameShown(t)) << what;
        EXPECT_EQ(f->tpcount.text(), std::to_string(f->listtp.size())) << what;
        expectShown(t);
    }
};

}  // namespace

TEST_F(GcodeItems, EveryFixtureLoadsThroughTheFilePickerAsTheReaderDrawsIt) {
    const auto all = fixtures();
    // Without a lower bound, an emptied fixture folder would let the loop pass with nothing
    // tested.
    ASSERT_GE(all.size(), 7u);
    for (const auto& [name, text] : all) {
        media = FakeMedia{};
        start(1);
        // Set to true so that both outcomes can be seen: a load must clear it and a refusal must
        // leave it.
        f->listisok = true;
        pickText(text);
        EXPECT_EQ(media.readLimits.size(), 1u) << name;
        const auto refused = refusedfixtures.find(name);
        if (refused == refusedfixtures.end()) {
            expectLoaded(reference(text), name);
        } else {
            EXPECT_TRUE(f->listtp.empty()) << name;
            EXPECT_TRUE(f->listisok) << name;
            EXPECT_EQ(status(), refused->second) << name;
        }
    }
}

TEST_F(GcodeItems, EveryFixtureLoadsThroughTheSampleLibrarysGcodePage) {
    const auto all = fixtures();
    // The folder is filled before start(1), since the library already lists these samples right
    // after it.
    for (const auto& [name, text] : all) resources.folders["gcode"].push_back({name, bytesOf(text)});
    start(1);
    const sck& lib = *f->library;
    ASSERT_EQ(lib.txtgc.size(), all.size());
    for (std::size_t i = 0; i < lib.txtgc.size(); ++i) {
        const std::string name = all[i].first;
        // The work area is not restarted between samples, so items pile up and the count is
        // compared with the one just before the press.
        const std::size_t before = f->listtp.size();
        clearStatus();
        f->listisok = true;
        f->sckoj.setVisible(true);
        press("sckgc." + std::to_string(i) + ".btn");
        EXPECT_FALSE(f->sckoj.visible()) << name;
        const auto refused = refusedfixtures.find(name);
        if (refused == refusedfixtures.end()) {
            EXPECT_EQ(f->listtp.size(), before + 1) << name;
            expectLoaded(reference(all[i].second), name);
        } else {
            EXPECT_EQ(f->listtp.size(), before) << name;
            EXPECT_TRUE(f->listisok) << name;
            EXPECT_EQ(status(), refused->second) << name;
        }
    }
}

TEST_F(GcodeItems, ASingleCutBecomesAnItemOf101PointsWithItsLabels) {
    // 10 mm at 0.1 mm a point are 100 steps and therefore 101 points: label 0 for the first, 1 for
    // the 99 between, and 2 for the last.
    pickText("G1 X10 Y10");
    ASSERT_EQ(f->listtp.size(), 1u);
    const tp& t = *f->listtp.front();
    ASSERT_EQ(t.lx.size(), 101u);
    EXPECT_EQ(t.lx.front(), 0);
    EXPECT_EQ(std::count(t.lx.begin(), t.lx.end(), 1), 99);
    EXPECT_EQ(t.lx.back(), 2);
    EXPECT_EQ(t.yuanpoints, 101);
    EXPECT_EQ(t.nowpoints, 101);
    EXPECT_EQ(t.width(), 101);
    EXPECT_EQ(t.height(), 101);
    EXPECT_EQ(t.posx, 0);
    EXPECT_EQ(t.posy, 0);
    // The cut rises to the right: bottom-left to top-right on the work area.
    EXPECT_TRUE(drawnAt(*t.xstexture, 0, 100));
    EXPECT_TRUE(drawnAt(*t.xstexture, 100, 0));
    EXPECT_FALSE(drawnAt(*t.xstexture, 0, 0));
    // Row 0 of a picture is its bottom row, so this is the start of the cut, the point that
    // drawnAt calls (0, 100).
    const std::uint8_t* px = t.xstexture->pixel(0, 0);
    EXPECT_EQ((std::vector<int>{px[0], px[1], px[2], px[3]}), (std::vector<int>{139, 95, 101, 255}));
    // The size fields count steps, not points: 101 points span 100 steps, or 10 mm.
    EXPECT_EQ(f->widthnum.text(), "10");
    EXPECT_EQ(f->heightnum.text(), "10");
    EXPECT_EQ(f->nowpointtext.text(), "101");
    EXPECT_EQ(f->tpcount.text(), "1");
    EXPECT_EQ(status(), "");
    expectShown(t);
}

TEST_F(GcodeItems, ARefusedTextLeavesTheWorkAreaAsItWasAndSaysWhy) {
    struct Case {
        const char* what;
        const char* text;
        const char* en;
        const char* cn;
    };
    const Case cases[] = {
        {"a malformed third line", "G21\nG1 X10 Y10\nG1 X\nG1 X0 Y0\n", "G-code line 3 cannot be read",
         "gcode第3行无法读取"},
        {"a letter for a number", "G0 X1 Y1\r\nG1 X2 Y2\r\nG1 X3 Y2\r\nG1 Xa Y4\r\n", "G-code line 4 cannot be read",
         "gcode第4行无法读取"},
        {"an empty file", "", "Blank gcode", "空白gcode"},
        {"comments alone", "; nothing\n(setup)\nG21\nM3 S100\nM5\n", "Is not a valid gcode file", "不是有效gcode文件"},
        {"moves alone", "G0 X5 Y5\nG0 X6 Y6\n", "Blank gcode2", "空白gcode2"},
        {"a drawing 4 m wide", "G1 X4000 Y0\n", "Value overflow error", "数值溢出错误"},
    };
    for (const Case& c : cases)
        for (int lang : {2, 1})
            for (bool single : {false, true}) {
                language = lang;
                media = FakeMedia{};
                start(1);
                // Two items of different kinds with the second selected are the state that must
                // survive. With one picture at a time this also shows that the old items are not
                // removed before the new text has been read.
                tp* picture = loadBlock(10, 10);
                pickText("G1 X5 Y5");
                tp* drawing = f->nowtp;
                ASSERT_NE(drawing, picture);
                f->singlepiccheckbox.setValue(single);
                // Forgets the first pick, since pickFile expects to find exactly one.
                media.picks.clear();
                f->listisok = true;
                const auto before = items();
                const auto frames = std::vector<bool>{picture->selected, drawing->selected};
                // An older message is put in place to show that the refusal replaces the line
                // instead of adding to it.
                app->u.setzttext("earlier", false, 60);

                pickText(c.text);
                const std::string at = std::string(c.what) + (single ? ", one picture at a time" : "");
                EXPECT_EQ(items(), before) << at;
                EXPECT_EQ(f->nowtp, drawing) << at;
                EXPECT_EQ((std::vector<bool>{picture->selected, drawing->selected}), frames) << at;
                EXPECT_TRUE(f->listisok) << at << ": the point list still matches";
                EXPECT_EQ(f->tpcount.text(), "2") << at;
                EXPECT_EQ(status(), lang == 1 ? c.cn : c.en) << at;
                EXPECT_EQ(app->u.zttexttime, 60) << at;
                EXPECT_FALSE(app->m.isopen) << at;
            }
}

TEST_F(GcodeItems, AFileThatIsNotTextIsRefusedWithoutAddingAnything) {
    std::mt19937 rng(99);
    std::vector<std::uint8_t> noise(1 << 16);
    for (auto& b : noise) b = std::uint8_t(rng());
    // The same noise without zero bytes passes for text and reaches the reader, so its refusal
    // comes on the status line and not in a message box.
    std::vector<std::uint8_t> noNul = noise;
    for (auto& b : noNul)
        if (b == 0) b = 'G';
    // After the little-endian mark this decodes to "G1", a NUL and "X": a byte order mark alone
    // does not make a file text.
    std::vector<std::uint8_t> utf16Nul{0xFF, 0xFE, 'G', 0, '1', 0, 0, 0, 'X', 0};
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* box;  // message box text; nullptr: the reader's status line
    };
    const Case cases[] = {
        {"a PNG picture", codec.encodePng(*block(20, 20)), "Failed open gcode file: it is not a text file"},
        {"random bytes", noise, "Failed open gcode file: it is not a text file"},
        {"UTF-16 holding a NUL", utf16Nul, "Failed open gcode file: it is not a text file"},
        {"random bytes without a NUL", noNul, nullptr},
    };
    for (const Case& c : cases) {
        media = FakeMedia{};
        start(1);
        tp* first = loadBlock(5, 5);
        clearStatus();
        pickFile(c.bytes);
        EXPECT_EQ(items(), std::vector<tp*>{first}) << c.what;
        EXPECT_EQ(app->m.isopen, c.box != nullptr) << c.what;
        if (c.box) {
            EXPECT_EQ(app->m.text.text(), c.box) << c.what;
            EXPECT_EQ(app->m.oklx, 0) << c.what;
            EXPECT_FALSE(app->m.no.visible()) << c.what;
        } else {
            // The wording depends on where the noise first fails, so it is enough that a reason is
            // given.
            EXPECT_NE(status(), "") << c.what;
        }
    }
}

TEST_F(GcodeItems, AFileTooLargeOrUnreadableIsNamedAsSuch) {
    struct Case {
        const char* what;
        bool present;
        std::size_t size;
        int language;
        const char* box;
    };
    // 32 x 1048576 = 33554432 bytes; the oversized cases use one byte more.
    const std::size_t limit = std::size_t(32) << 20;
    const Case cases[] = {
        {"one byte over 32 MB", true, limit + 1, 2,
         "Failed open gcode file: it is larger than 32 MB, too large to be a drawing"},
        {"one byte over 32 MB", true, limit + 1, 1, "gcode文件打开失败：文件大于32MB，不是可以雕刻的图形"},
        {"a file that cannot be read", false, 0, 2, "Failed open gcode file"},
        {"a file that cannot be read", false, 0, 1, "gcode文件打开失败"},
    };
    for (const Case& c : cases) {
        language = c.language;
        media = FakeMedia{};
        start(1);
        // Line feeds are plain text, so the size alone can be the reason for the refusal. In the
        // other cases the file is left out of the fake, which makes the read fail.
        if (c.present) media.files["/pick/big.nc"] = std::vector<std::uint8_t>(c.size, '\n');
        press("pickgcodebtn");
        ASSERT_EQ(media.picks.size(), 1u);
        media.answer("/pick/big.nc");
        EXPECT_TRUE(f->listtp.empty()) << c.what;
        ASSERT_EQ(media.readLimits.size(), 1u);
        EXPECT_EQ(media.readLimits[0], limit) << "the file is read with a bound";
        EXPECT_TRUE(app->m.isopen) << c.what;
        EXPECT_EQ(app->m.text.text(), c.box) << c.what;
    }
}

TEST_F(GcodeItems, AUtf16FileWithItsByteOrderMarkLoads) {
    const std::u16string text = u"(\u8fb9\u6846 frame)\r\nG1 X10 Y10\r\n";
    for (bool big : {false, true}) {
        media = FakeMedia{};
        start(1);
        // The mark U+FEFF is written in the file's own byte order: FE FF for big-endian, FF FE for
        // little-endian.
        std::vector<std::uint8_t> bytes{big ? std::uint8_t(0xFE) : std::uint8_t(0xFF),
                                        big ? std::uint8_t(0xFF) : std::uint8_t(0xFE)};
        for (char16_t u : text) {
            // For U+8FB9, hi is 8F and lo is B9, so a big-endian file holds 8F B9 and a
            // little-endian one B9 8F.
            const std::uint8_t hi = std::uint8_t(u >> 8), lo = std::uint8_t(u & 0xFF);
            bytes.push_back(big ? hi : lo);
            bytes.push_back(big ? lo : hi);
        }
        pickFile(bytes);
        ASSERT_EQ(f->listtp.size(), 1u) << big << ": " << status();
        // The same 101 points as from the plain text "G1 X10 Y10", so the comment with its
        // non-ASCII letters was skipped and the cut was read whole.
        EXPECT_EQ(f->listtp.front()->lx.size(), 101u) << big;
    }
}

TEST_F(GcodeItems, TheGcodeButtonAsksForTheFileRightAndPicksATextFile) {
    struct Case {
        MediaPermission permission;
        bool grant;
        int language;
        bool picks;
        const char* message;  // of the message box; nullptr: none
        int oklx;
    };
    // The right is requested only under MustAsk, and a grant goes straight on to the pick. A
    // standing denial makes no request and shows a message whose code 2 leads to the settings
    // page.
    const Case cases[] = {
        {MediaPermission::Granted, true, 2, true, nullptr, 0},
        {MediaPermission::MustAsk, true, 2, true, nullptr, 0},
        {MediaPermission::MustAsk, false, 2, false, "Failed to request access to the file, please allow", 0},
        {MediaPermission::MustAsk, false, 1, false, "申请访问文件失败，请允许", 0},
        {MediaPermission::Denied, true, 2, false, "No permission to access the file, please set it manually", 2},
        {MediaPermission::Denied, true, 1, false, "没有访问文件权限，请手动设置", 2},
    };
    for (const Case& c : cases) {
        language = c.language;
        media = FakeMedia{};
        start(1);
        media.permissions[MediaRight::ReadFiles] = c.permission;
        media.grantOnRequest = c.grant;
        // The gallery setting is for pictures only.
        f->openpicisfoldercheckbox.setValue(false);
        press("pickgcodebtn");
        ASSERT_EQ(media.picks.size(), c.picks ? 1u : 0u) << int(c.permission);
        if (c.picks) {
            EXPECT_FALSE(media.picks.front().gallery);
            EXPECT_EQ(media.picks.front().mime, "text/plain");
        }
        EXPECT_EQ(media.requested, c.permission == MediaPermission::MustAsk ? std::vector<MediaRight>{MediaRight::ReadFiles}
                                                                            : std::vector<MediaRight>{});
        EXPECT_EQ(app->m.isopen, c.message != nullptr);
        if (c.message) {
            EXPECT_EQ(app->m.text.text(), c.message);
            EXPECT_EQ(app->m.oklx, c.oklx);
            EXPECT_FALSE(app->m.no.visible());
        }
    }
    // The denial is brought up once more so that its box can be confirmed, which the loop above
    // does not do.
    media.permissions[MediaRight::ReadFiles] = MediaPermission::Denied;
    press("pickgcodebtn");
    app->m.okbtn();
    EXPECT_EQ(h.fake.lifecycle.settingsPages, 1) << "confirming the denial opens the settings page";
}

TEST_F(GcodeItems, ABusyPickerOrACancelledPickChangesNothing) {
    // A press while the picker is busy must not start another pick. The std::nullopt further down
    // is the user backing out, which is no error and so brings neither a status line nor a box.
    media.busy = true;
    press("pickgcodebtn");
    EXPECT_TRUE(media.picks.empty());
    media.busy = false;
    press("pickgcodebtn");
    ASSERT_EQ(media.picks.size(), 1u);
    clearStatus();
    media.answer(std::nullopt);
    EXPECT_TRUE(f->listtp.empty());
    EXPECT_EQ(status(), "");
    EXPECT_FALSE(app->m.isopen);
}

TEST_F(GcodeItems, OnePictureAtATimeReplacesEverythingOtherwiseTheNewItemAloneIsFramed) {
    for (bool single : {false, true}) {
        start(1);
        tp* picture = loadBlock(10, 10);
        ASSERT_TRUE(f->loadgcode("G1 X5 Y5", true));
        tp* drawing = f->nowtp;
        // Set only after two items are loaded; had it been on earlier, the drawing would already
        // have replaced the picture.
        f->singlepiccheckbox.setValue(single);
        tp* added = f->loadgcode("G1 X8 Y2", true);
        ASSERT_NE(added, nullptr);
        EXPECT_EQ(f->nowtp, added);
        if (single) {
            EXPECT_EQ(items(), std::vector<tp*>{added});
            EXPECT_EQ(f->tpcount.text(), "1");
            // The display list must shrink with the items, or a removed picture would still have
            // its place on the screen.
            EXPECT_EQ(f->tpparent.entries(), std::vector<std::string>{added->widgetPrefix});
        } else {
            EXPECT_EQ(items(), (std::vector<tp*>{picture, drawing, added}));
            EXPECT_EQ(f->tpcount.text(), "3");
            EXPECT_FALSE(frameShown(*picture));
            EXPECT_FALSE(frameShown(*drawing));
            EXPECT_TRUE(frameShown(*added));
        }
        expectShown(*added);
    }
}

TEST_F(GcodeItems, AbsoluteCoordinatesCentreTheDrawingWhereTheReaderPlacedIt) {
    struct Case {
        int model;
        bool jdzb;
        const char* text;
        int x, y;  // expected top-left corner; -1: centred on the machine
    };
    // Centred on 500, a drawing of 101 points starts at 500 - 101 / 2 = 450, as the division drops
    // the half; a centre of 300 gives 250 on model 7. Without absolute coordinates the drawing
    // goes to the corner at 0, 0.
    const Case cases[] = {
        {1, true, "G1 X10 Y10", 450, 450},
        {7, true, "G1 X10 Y10", 250, 250},
        {1, true, "G0 X0 Y0\nG1 X150 Y0\nG1 X150 Y40\n", -1, -1},  // fitted first
        {1, false, "G1 X10 Y10", 0, 0},
    };
    for (const Case& c : cases) {
        start(c.model);
        // This has to come before reference() and loadgcode, whose placement depends on it.
        f->jdzbcheckbox.setValue(c.jdzb);
        // Starting away from the corner makes a jump visible: with absolute coordinates 0.4 and
        // 0.3 stay, otherwise the view goes to 0 and 1, the top-left corner.
        f->scrollx.setValue(0.4);
        f->scrolly.setValue(0.3);
        const GcodeLoadResult want = reference(c.text);
        ASSERT_TRUE(want.ok());
        tp* t = f->loadgcode(c.text, true);
        ASSERT_NE(t, nullptr) << c.text;
        // For the -1 row the corner follows from the loaded item's own size, because fitting may
        // have made it smaller than the 150 mm in the text.
        const int x = c.x >= 0 ? c.x : f->centerpointx - t->width() / 2;
        const int y = c.y >= 0 ? c.y : f->centerpointy - t->height() / 2;
        EXPECT_EQ(t->posx, x) << c.model << " " << c.text;
        EXPECT_EQ(t->posy, y) << c.model << " " << c.text;
        EXPECT_EQ(t->posx, want.item->posx);
        EXPECT_EQ(t->posy, want.item->posy);
        expectShown(*t);
        // The view goes to the origin only where items are placed there.
        EXPECT_EQ(f->scrollx.value(), c.jdzb ? 0.4 : 0.0);
        EXPECT_EQ(f->scrolly.value(), c.jdzb ? 0.3 : 1.0);
    }
}

TEST_F(GcodeItems, SizeZoomRotationAndMirrorsRedrawALoadedDrawing) {
    // A cut from the bottom-left corner to the top-right one, 10 x 5 mm.
    struct Case {
        const char* what;
        std::function<void(GcodeItems&)> act;
        int w, h;
        // The rising diagonal leaves the top-left corner blank. Scaling keeps it so, while a
        // rotation or a mirror brings the line there, which tells the two kinds of change apart.
        bool topLeftDrawn;
    };
    // A length in points is ten times the millimetres plus one: 20 mm gives 201 and 9 mm gives 91.
    // Zooming out scales by 0.9, so 10 x 5 mm becomes 9 x 4.5 mm, or 91 x 46. A typed width leaves
    // the height of this straight cut alone.
    const Case cases[] = {
        {"typed width 20 mm",
         [](GcodeItems& a) {
             a.f->widthnum.setValue("20");
             a.f->widthnum.onEnd();
         },
         201, 51, false},
        {"typed height 10 mm",
         [](GcodeItems& a) {
             a.f->heightnum.setValue("10");
             a.f->heightnum.onEnd();
         },
         101, 101, false},
        {"one millimetre narrower", [](GcodeItems& a) { a.press("zxzoomxsubbtn"); }, 91, 51, false},
        {"one millimetre lower", [](GcodeItems& a) { a.press("zxzoomysubbtn"); }, 101, 41, false},
        {"zoom out", [](GcodeItems& a) { a.press("zoombtn0"); }, 91, 46, false},
        {"rotate", [](GcodeItems& a) { a.press("rotatebtn"); }, 51, 101, true},
        {"mirror left-right", [](GcodeItems& a) { a.press("flipxbtn"); }, 101, 51, true},
        {"mirror top-bottom", [](GcodeItems& a) { a.press("flipybtn"); }, 101, 51, true},
    };
    for (const Case& c : cases) {
        start(1);
        tp* t = f->loadgcode("G1 X10 Y5", true);
        ASSERT_NE(t, nullptr);
        ASSERT_EQ(t->width(), 101);
        ASSERT_EQ(t->height(), 51);
        ASSERT_FALSE(drawnAt(*t->xstexture, 0, 0));
        clearStatus();
        f->listisok = true;
        c.act(*this);
        EXPECT_EQ(t->width(), c.w) << c.what;
        EXPECT_EQ(t->height(), c.h) << c.what;
        EXPECT_EQ(drawnAt(*t->xstexture, 0, 0), c.topLeftDrawn) << c.what;
        // The points are worked out anew for the new size, so the count has to follow the labels.
        EXPECT_EQ(t->nowpoints, std::int32_t(t->lx.size())) << c.what;
        EXPECT_FALSE(f->listisok) << c.what;
        EXPECT_EQ(status(), "") << c.what;
        EXPECT_TRUE(drawnInItsColour(*t->xstexture)) << c.what;
        expectShown(*t);
    }
}

TEST_F(GcodeItems, ACopyOfADrawingIsIndependentAndDeletingTakesTheRightItems) {
    tp* picture = loadBlock(10, 10);
    // I5 J0 is the offset from the start to the centre, so this is a half circle of radius 5 from
    // (2, 2) to (12, 2) around (7, 2). The arc sets haveg23, and the check of equal zoom factors
    // below needs it.
    tp* g = f->loadgcode("G0 X2 Y2\nG2 X12 Y2 I5 J0\n", true);
    ASSERT_NE(g, nullptr);
    ASSERT_TRUE(g->haveg23);
    clearStatus();
    press("copybtn");
    ASSERT_EQ(f->listtp.size(), 3u);
    tp* c = f->listtp.back().get();
    EXPECT_EQ(f->nowtp, c);
    EXPECT_TRUE(c->isgc);
    EXPECT_TRUE(c->haveg23);
    EXPECT_EQ(c->x, g->x);
    EXPECT_EQ(c->lx, g->lx);
    EXPECT_EQ(c->gd.size(), g->gd.size());
    EXPECT_EQ(shown(*c->xstexture), shown(*g->xstexture)) << "colours kept";
    // The copy is set off by 10 points, 1 mm, both ways, so it does not lie exactly on the
    // original.
    EXPECT_EQ(c->posx, g->posx + 10);
    EXPECT_EQ(c->posy, g->posy + 10);
    EXPECT_EQ(status(), "copy paste image");
    expectShown(*c);

    // Turning the copy leaves the original as it was.
    const auto original = pixels(*g->xstexture);
    const auto originalx = g->x;
    press("rotatebtn");
    EXPECT_EQ(c->rotate, 90);
    EXPECT_EQ(g->rotate, 0);
    EXPECT_EQ(pixels(*g->xstexture), original);
    EXPECT_EQ(g->x, originalx);
    // An arc keeps its proportions: the typed width scales both axes.
    f->widthnum.setValue("20");
    f->widthnum.onEnd();
    // Unequal factors would turn the arc into an ellipse, which one radius cannot describe.
    EXPECT_DOUBLE_EQ(c->zoomx, c->zoomy);

    // This removes the selected copy and keeps g. The next button takes the remaining drawing but
    // not the picture, and pressed again it finds no drawing to delete.
    press("deletbtn3");
    EXPECT_EQ(items(), (std::vector<tp*>{picture, g}));
    press("deletbtn2");
    EXPECT_EQ(items(), std::vector<tp*>{picture});
    EXPECT_EQ(f->tpcount.text(), "1");
    clearStatus();
    press("deletbtn2");
    EXPECT_EQ(status(), "No gocde file");
    EXPECT_EQ(items(), std::vector<tp*>{picture});
}

TEST_F(GcodeItems, PictureOnlyCommandsAnswerThatGcodeHasNoSuchFunction) {
    struct Case {
        const char* what;
        std::function<void(GcodeItems&)> act;
    };
    const Case cases[] = {
        {"invert", [](GcodeItems& a) { a.press("inverbtn"); }},
        {"brightness step", [](GcodeItems& a) { a.press("ldaddbtn"); }},
        {"contrast step", [](GcodeItems& a) { a.press("dbdaddbtn"); }},
        {"white removal step", [](GcodeItems& a) { a.press("whiteaddbtn"); }},
        {"brightness slider", [](GcodeItems& a) { a.f->ldslider.setValue(40); }},
        {"white removal slider", [](GcodeItems& a) { a.f->whiteslider.setValue(60); }},
        {"solid frame", [](GcodeItems& a) { a.press("caijiankuangbtn1"); }},
        {"crop", [](GcodeItems& a) { a.press("cropbtn"); }},
    };
    for (const Case& c : cases)
        for (int lang : {2, 1}) {
            language = lang;
            start(1);
            tp* t = f->loadgcode("G1 X10 Y5", true);
            ASSERT_NE(t, nullptr);
            const auto before = pixels(*t->xstexture);
            const auto points = t->x;
            clearStatus();
            c.act(*this);
            // Slider changes are worked out during ticks, so time has to pass before an unchanged
            // picture proves that the command was refused.
            ticks(5);
            EXPECT_EQ(status(), lang == 1 ? "gcode没有这个功能" : "gcode does not have this function") << c.what;
            EXPECT_EQ(pixels(*t->xstexture), before) << c.what;
            EXPECT_EQ(t->x, points) << c.what;
            // The stored settings must stay at their start values too, not just the picture, or a
            // later redraw could still apply them.
            EXPECT_FALSE(t->invert) << c.what;
            EXPECT_EQ(t->ld, 0) << c.what;
            EXPECT_EQ(t->dbd, 0) << c.what;
            EXPECT_EQ(t->white, 0) << c.what;
            EXPECT_FALSE(app->u.cropper.visible()) << c.what;
            EXPECT_EQ(items(), std::vector<tp*>{t}) << c.what;
        }
}

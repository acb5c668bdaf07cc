/*
 * Drives the app's picture sources and sinks by pressing named buttons and reading back items,
 * status text and the message box. Bytes are encoded in the test, put into a fake media object and
 * handed over as the answer to a pick; the checks then follow the resulting item through toning,
 * cropping, merging and saving. The fixture's app, f, media and codec are shared state, so the
 * table-driven tests call start() for each case, and clearStatus() goes just before the action
 * whose message matters. The last two tests read the sample library, which is filled when the app
 * starts.
 */
#include <gtest/gtest.h>

#include <random>

#include "app/F.h"
#include "gcode/loadgcode.h"
#include "platform/posix/directory_resources.h"
#include "support/damaged_pictures.h"
#include "work_area_fixture.h"

using namespace orvex;
using orvex::testing::levelAt;
using orvex::testing::WorkArea;

namespace {

// Adds a pick-and-answer helper and picture generators to the work area fixture. The generators
// are static and deterministic for a given build, so sizes and levels can be checked without
// stored image files.
struct Sources : WorkArea {
    // Opens a picture through the file picker (or the gallery) and answers
    // the pick with a file holding these bytes.
    void openFile(std::vector<std::uint8_t> bytes, bool gallery = false) {
        // The file has to be registered before the pick is answered, because the answer carries
        // only its path.
        media.files["/pick/file"] = std::move(bytes);
        f->openpicisfoldercheckbox.setValue(!gallery);
        press("openpicbtn");
        // Exactly one pending pick is expected, so calling this twice in a test relies on an
        // answered pick leaving the list. A failed ASSERT here returns from the helper only; the
        // calling test runs on.
        ASSERT_EQ(media.picks.size(), 1u);
        media.answer("/pick/file");
    }

    // An opaque RGB picture of w x h with gradients and noise, like a photograph.
    static Picture photo(int w, int h, unsigned seed = 7) {
        Picture p(w, h, PixelLayout::RGB24);
        // The fixed default seed makes repeated calls give the same noise, so encoded sizes do not
        // vary between runs.
        std::mt19937 rng(seed);
        std::uniform_int_distribution<int> noise(-40, 40);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                std::uint8_t* px = p.pixel(x, y);
                const int base = 30 + 180 * x / w;
                // The sum is clamped as an int before it is narrowed. Red has a base of 30 to 209,
                // so noise of -40 to 40 can give -10, which would wrap to 246 without the clamp.
                px[0] = std::uint8_t(std::clamp(base + noise(rng), 0, 255));
                px[1] = std::uint8_t(std::clamp(20 + 200 * y / h + noise(rng), 0, 255));
                px[2] = std::uint8_t(std::clamp((x + y) % 256 + noise(rng), 0, 255));
            }
        return p;
    }

    // A dark disc fading out to full transparency at its edge.
    static Picture transparentDisc(int side) {
        Picture p(side, side, PixelLayout::RGBA32);
        const double r = side / 2.0;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                std::uint8_t* px = p.pixel(x, y);
                // Distance of the pixel's centre from the disc's centre, as a fraction of the
                // radius; the 0.5 keeps the disc symmetric for even and odd sides.
                const double d = std::hypot(x + 0.5 - r, y + 0.5 - r) / r;
                px[0] = std::uint8_t(20 + x % 60);
                px[1] = 40;
                px[2] = std::uint8_t(y % 90);
                // Alpha falls with the square of the distance: half way out it is 255 * 0.75,
                // stored as 191. The corners have d above 1, where the formula would turn
                // negative, so they are set to 0 explicitly.
                px[3] = d >= 1 ? 0 : std::uint8_t(255 * (1 - d * d));
            }
        return p;
    }

    std::vector<std::uint8_t> png(const Picture& p) { return codec.encodePng(p); }
};

}  // namespace

// Runs gallery and file picks through granted, askable and denied rights. A pick may start only
// with the right already held or granted on request; otherwise the message box explains why, in
// the chosen language.
TEST_F(Sources, OpeningAPictureAsksForTheRightPermissionFirst) {
    struct Case {
        bool files;
        MediaPermission permission;
        bool grant;
        int language;
        bool picks;
        const char* message;  // of the message box; nullptr: none
        // Expected app->m.oklx: 2 for the denied notices and 0 for a refused request.
        int oklx;
    };
    const Case cases[] = {
        {false, MediaPermission::Granted, true, 2, true, nullptr, 0},
        {false, MediaPermission::MustAsk, true, 2, true, nullptr, 0},
        {false, MediaPermission::MustAsk, false, 2, false, "Failed to request access to the album, please allow", 0},
        {false, MediaPermission::MustAsk, false, 1, false, "申请访问相册失败，请允许", 0},
        {false, MediaPermission::Denied, true, 2, false, "No permission to access the album, please set it manually", 2},
        {false, MediaPermission::Denied, true, 1, false, "没有访问相册权限，请手动设置", 2},
        {true, MediaPermission::Granted, true, 2, true, nullptr, 0},
        {true, MediaPermission::MustAsk, true, 2, true, nullptr, 0},
        {true, MediaPermission::MustAsk, false, 2, false, "Failed to request access to the file, please allow", 0},
        {true, MediaPermission::Denied, true, 2, false, "No permission to access the file, please set it manually", 2},
        {true, MediaPermission::Denied, true, 1, false, "没有访问文件权限，请手动设置", 2},
    };
    for (const Case& c : cases) {
        language = c.language;
        // A fresh fake drops the picks and permission requests of the previous case, which would
        // otherwise be counted below.
        media = FakeMedia{};
        start(1);
        // Files and gallery pictures have separate rights, so the permission is set on the one
        // that the checkbox selects.
        const MediaRight right = c.files ? MediaRight::ReadFiles : MediaRight::ReadImages;
        media.permissions[right] = c.permission;
        media.grantOnRequest = c.grant;
        f->openpicisfoldercheckbox.setValue(c.files);
        press("openpicbtn");
        ASSERT_EQ(media.picks.size(), c.picks ? 1u : 0u) << c.files << " " << int(c.permission);
        if (c.picks) {
            EXPECT_EQ(media.picks.front().gallery, !c.files);
            EXPECT_EQ(media.picks.front().mime, "image/*");
            EXPECT_EQ(media.picks.front().title, "");
        }
        EXPECT_EQ(app->m.isopen, c.message != nullptr);
        if (c.message) {
            EXPECT_EQ(app->m.text.text(), c.message);
            EXPECT_EQ(app->m.oklx, c.oklx);
            EXPECT_FALSE(app->m.no.visible());
        }
        // A request is made only when the right is still open. A denied right leads straight to
        // the notice without asking again.
        EXPECT_EQ(media.requested.size(), c.permission == MediaPermission::MustAsk ? 1u : 0u);
    }
}

TEST_F(Sources, ConfirmingTheDeniedNoticeOpensTheSettingsPage) {
    media.permissions[MediaRight::ReadImages] = MediaPermission::Denied;
    press("openpicbtn");
    // Calls the box's confirm action directly. It depends on the denied notice having set up the
    // box in the press before.
    app->m.okbtn();
    EXPECT_EQ(h.fake.lifecycle.settingsPages, 1);
}

TEST_F(Sources, ABusyFilePickerAndACancelledPickChangeNothing) {
    tp* first = loadBlock(5, 5);
    f->openpicisfoldercheckbox.setValue(true);
    media.busy = true;
    press("openpicbtn");
    EXPECT_TRUE(media.picks.empty());
    media.busy = false;
    press("openpicbtn");
    // Cleared after both presses, so the final check covers only what the cancelled answer writes.
    clearStatus();
    media.answer(std::nullopt);
    EXPECT_EQ(items(), std::vector<tp*>{first});
    EXPECT_EQ(status(), "");
}

// A gallery pick is reduced before it becomes the item's source, while a file pick keeps its full
// resolution there. Both end up fitted to the machine, which is why source width and item width
// are checked separately.
TEST_F(Sources, GalleryPicturesComeNoLargerThanTheMachineRangeButFilesDoNot) {
    struct Case {
        int model;
        bool gallery;
        int source;  // width of the trimmed source picture
    };
    // The expected widths include a one-pixel border on each side: 1020 + 2 for model 1, 620 + 2
    // for model 7, and 2000 + 2 for an unreduced file.
    const Case cases[] = {{1, true, 1022}, {7, true, 622}, {1, false, 2002}, {7, false, 2002}};
    const auto bytes = png(photo(2000, 1000));
    for (const Case& c : cases) {
        start(c.model);
        openFile(bytes, c.gallery);
        ASSERT_EQ(f->listtp.size(), 1u) << status();
        const tp& t = *f->listtp.front();
        EXPECT_NEAR(t.yuantexture->width(), c.source, 2) << c.model << " " << c.gallery;
        // Item widths are in pixels of 0.1 mm, so the limits of 102.5 and 62.5 allow 1025 and 625
        // pixels.
        EXPECT_LE(t.width() * 0.1, c.model == 7 ? 62.5 : 102.5) << "fitted to the machine either way";
    }
}

// The same 9000 x 40 strip takes both routes: the gallery route reduces it, while the file route
// refuses any side beyond the limit.
TEST_F(Sources, LongGalleryPicturesAreScaledDownWhileFilesOver8192AreRefused) {
    Picture strip(9000, 40, PixelLayout::RGB24);
    // Levels stay below 200, so the strip has dark content along its whole length and is not a
    // blank picture.
    for (int y = 0; y < strip.height(); ++y)
        for (int x = 0; x < strip.width(); ++x) std::fill_n(strip.pixel(x, y), 3, std::uint8_t(x % 200));
    const auto bytes = png(strip);

    start(1);
    openFile(bytes, true);
    ASSERT_EQ(f->listtp.size(), 1u) << status();
    const tp& t = *f->listtp.front();
    EXPECT_NEAR(t.yuantexture->width(), 1020 + 2, 2) << "the longer side at the machine's range";
    // Scaling 9000 to 1020 takes the 40 rows to about 4.5, so even with the border the height
    // stays under 10.
    EXPECT_LE(t.yuantexture->height(), 10);

    start(1);
    clearStatus();
    openFile(bytes, false);
    EXPECT_TRUE(f->listtp.empty());
    EXPECT_EQ(status(), "Image size>8192, unable to load");
}

// The gallery limit is on the pixel count, not on one side: 20000 x 20000 is 400 million pixels
// against 8192 x 8192, about 67 million, while a strip of 9000 x 40 is only 360,000 and passes.
TEST_F(Sources, GalleryPicturesOfMoreThan8192x8192PixelsAreRefusedBeforeDecoding) {
    // A header claiming 20000 x 20000 over a small picture.
    const auto bytes = orvex::testing::damaged::pngClaiming(png(photo(40, 40)), 20000, 20000);
    start(1);
    clearStatus();
    openFile(bytes, true);
    EXPECT_TRUE(f->listtp.empty());
    // The size message, rather than the one for damaged files, shows that the claimed size was
    // judged before the mismatched pixel data.
    EXPECT_EQ(status(), "Image size>8192, unable to load");
}

// Each kind of bad input must give its own message on both routes, and must neither replace the
// existing item nor take the selection from it.
TEST_F(Sources, BadFilesAreReportedAndLeaveTheWorkAreaUnchanged) {
    const Picture pic = photo(60, 40);
    const auto goodPng = png(pic);
    const auto goodJpeg = codec.encodeJpeg(pic);
    // Takes its vector by value, as spoil does, so the good encodings stay intact for the cases
    // that follow.
    auto cut = [](std::vector<std::uint8_t> v, std::size_t n) {
        v.resize(n);
        return v;
    };
    auto spoil = [](std::vector<std::uint8_t> v) {
        // Only the middle third is changed, which leaves the signature at the start readable: the
        // file is still recognised as its format and fails later. XOR with a non-zero value is
        // certain to change every byte it touches.
        for (std::size_t i = v.size() / 3; i < v.size() * 2 / 3; ++i) v[i] ^= 0x5A;
        return v;
    };
    Picture white(30, 30, PixelLayout::RGB24);
    std::fill(white.data(), white.data() + white.byteSize(), std::uint8_t(255));
    const std::string damaged = "The picture file cannot be read: the file is damaged or incomplete";
    struct Case {
        const char* what;
        std::optional<std::vector<std::uint8_t>> bytes;  // nothing: the file cannot be read at all
        std::string message;
        bool filesOnly = false;  // the gallery scales it down instead
    };
    const Case cases[] = {
        {"truncated PNG", cut(goodPng, goodPng.size() / 2), damaged},
        {"corrupted PNG", spoil(goodPng), damaged},
        {"PNG signature alone", cut(goodPng, 8), damaged},
        {"truncated JPEG", cut(goodJpeg, goodJpeg.size() / 2), damaged},
        {"corrupted JPEG", spoil(goodJpeg), damaged},
        {"empty file", std::vector<std::uint8_t>{}, "The picture file cannot be read: the file is empty"},
        {"text file", std::vector<std::uint8_t>{'G', '1', ' ', 'X', '1', '\n'},
         "The picture file cannot be read: it is not a PNG or JPEG picture"},
        {"8193 wide", png(Picture(8193, 1, PixelLayout::Grey8)), "Image size>8192, unable to load", true},
        {"8193 high JPEG", codec.encodeJpeg(Picture(1, 8193, PixelLayout::RGB24)), "Image size>8192, unable to load",
         true},
        {"all white", png(white), "Blank picture"},
        {"unreadable", std::nullopt, "The picture file cannot be read"},
    };
    for (const Case& c : cases) {
        for (bool gallery : {false, true}) {
            if (gallery && c.filesOnly) continue;
            start(1);
            tp* first = loadBlock(5, 5);
            clearStatus();
            // The path is the same for every case, so the old entry must go; otherwise the
            // unreadable case would find the previous case's bytes.
            media.files.clear();
            if (c.bytes) media.files["/pick/file"] = *c.bytes;
            // The steps of openFile are repeated here because that helper always registers a file,
            // and one case needs the path to lead nowhere.
            f->openpicisfoldercheckbox.setValue(!gallery);
            press("openpicbtn");
            ASSERT_TRUE(media.answer("/pick/file"));
            EXPECT_EQ(items(), std::vector<tp*>{first}) << c.what;
            // The selection is checked as well as the list, since a failed load could keep the
            // item and still lose the current one.
            EXPECT_EQ(f->nowtp, first) << c.what;
            EXPECT_EQ(status(), c.message) << c.what << (gallery ? " from the gallery" : " from a file");
            EXPECT_FALSE(app->m.isopen) << c.what;
        }
    }
}

// One large picture passes through the commands in sequence, each working on the result of the one
// before, so the order of the steps matters to the later sizes.
TEST_F(Sources, APhotographOfSeveralMegapixelsGoesThroughEveryCommand) {
    const auto jpeg = codec.encodeJpeg(photo(3000, 2000), 92);
    ASSERT_GT(jpeg.size(), 1u << 20) << "noise keeps the file large";
    openFile(jpeg);
    ASSERT_EQ(f->listtp.size(), 1u) << status();
    tp* t = f->nowtp;
    EXPECT_EQ(t->yuantexture->width(), 3002);
    EXPECT_LE(t->width(), 1020);

    f->ldslider.setValue(20);
    f->dbdslider.setValue(30);
    // The sliders take effect on the item over the following frames, so the ticks must run before
    // its fields are read.
    ticks(3);
    EXPECT_EQ(t->ld, 20);
    press("rotatebtn");
    // The source is 3:2 landscape, so a quarter turn has to leave the item taller than it is wide.
    EXPECT_GT(t->height(), t->width());
    press("zoombtn0");
    press("flipxbtn");
    press("inverbtn");
    // The second inversion undoes the first, so later steps see the original tones.
    press("inverbtn");
    press("caijiankuangbtn1");
    EXPECT_GT(t->nowpoints, 0);

    press("cropbtn");
    ASSERT_TRUE(f->cropping());
    f->croprect.setPos(50, 80);
    f->croprect.setSize(300, 200);
    press("cropokbtn");
    ASSERT_EQ(f->listtp.size(), 1u) << status();
    // The crop has replaced the item, so t must not be used from here on.
    tp* c = f->nowtp;
    // The crop of 300 x 200 gains a border pixel on every side, giving 302 x 202.
    EXPECT_EQ(c->width(), 302);
    EXPECT_EQ(c->height(), 202);
    EXPECT_EQ(c->ld, 0) << "the crop carries its tones in its picture";

    // A picture with soft transparency beside it, then both merged and saved.
    openFile(png(transparentDisc(300)), true);
    ASSERT_EQ(f->listtp.size(), 2u) << status();
    tp* disc = f->nowtp;
    disc->posx = 250;
    press("rotatebtn");
    press("zoombtn2");
    f->whiteslider.setValue(30);
    ticks(3);
    EXPECT_EQ(disc->white, 30);
    press("hebingbtn");
    ASSERT_EQ(f->listtp.size(), 1u);
    EXPECT_EQ(status(), "Merge pictures");
    press("savepicbtn");
    ASSERT_EQ(media.saved.size(), 1u);
    const DecodeResult back = codec.decode(media.saved.front().png);
    ASSERT_NE(back.picture, nullptr);
    EXPECT_EQ(back.picture->width(), f->nowtp->width());
}

// Covers what can be saved, what the album answers and how the right is obtained. Several pictures
// are saved as one image, and the work area must come out unchanged whether or not the save works.
TEST_F(Sources, SavingPutsTheWorkAreasPictureIntoTheAlbum) {
    struct Case {
        const char* what;
        int pictures;
        bool gcode;
        MediaPermission permission;
        bool grant, succeeds;
        bool saved;
        const char* status;
        const char* box;  // message box text
        int oklx;
    };
    const Case cases[] = {
        {"one picture", 1, false, MediaPermission::Granted, true, true, true, "Successfully saved to album", nullptr, 0},
        {"two pictures", 2, false, MediaPermission::Granted, true, true, true, "Successfully saved to album", nullptr, 0},
        {"one G-code item", 0, true, MediaPermission::Granted, true, true, true, "Successfully saved to album", nullptr, 0},
        {"nothing", 0, false, MediaPermission::Granted, true, true, false, "No image", nullptr, 0},
        {"a picture and a G-code item", 1, true, MediaPermission::Granted, true, true, false, "", nullptr, 0},
        {"the album refuses", 1, false, MediaPermission::Granted, true, false, false, "Save failed", nullptr, 0},
        {"asked and granted", 1, false, MediaPermission::MustAsk, true, true, true, "Successfully saved to album",
         nullptr, 0},
        {"asked and refused", 1, false, MediaPermission::MustAsk, false, true, false, "",
         "Failed to request write to album, please allow", 0},
        {"denied", 1, false, MediaPermission::Denied, true, true, false, "",
         "No permission to write to album, please set it manually", 2},
    };
    for (const Case& c : cases) {
        media = FakeMedia{};
        start(1);
        for (int i = 0; i < c.pictures; ++i) {
            tp* t = loadBlock(10, 6, std::uint8_t(40 * i));
            // Spaces the pictures out so that two of them leave a gap, which makes the combined
            // width differ from a single item's.
            t->posx = 30 * i;
        }
        if (c.gcode) addGcode(100, 0, 8, 8);
        media.permissions[MediaRight::WriteImages] = c.permission;
        media.grantOnRequest = c.grant;
        media.saveSucceeds = c.succeeds;
        clearStatus();
        press("savepicbtn");
        ASSERT_EQ(media.saved.size(), c.saved ? 1u : 0u) << c.what;
        EXPECT_EQ(status(), c.status) << c.what;
        EXPECT_EQ(app->m.isopen, c.box != nullptr) << c.what;
        if (c.box) {
            EXPECT_EQ(app->m.text.text(), c.box);
            EXPECT_EQ(app->m.oklx, c.oklx);
        }
        EXPECT_EQ(f->listtp.size(), std::size_t(c.pictures + (c.gcode ? 1 : 0))) << "saving changes nothing";
        // The remaining checks read the saved record, which exists only for the successful cases.
        if (!c.saved) continue;
        EXPECT_EQ(media.saved.front().album, "orvex");
        EXPECT_EQ(media.saved.front().fileName, "Image.png");
        const DecodeResult d = codec.decode(media.saved.front().png);
        ASSERT_NE(d.picture, nullptr) << c.what;
        // Each block is 12 wide with its border; with the second starting at 30, the two span 0 to
        // 42. A single picture or G-code item is saved at its own width.
        const int wantw = c.pictures == 2 ? 42 : f->listtp.front()->width();
        EXPECT_EQ(d.picture->width(), wantw) << c.what;
        // Blank pixels stay transparent: this is the engraving, not a photograph.
        EXPECT_EQ(d.picture->pixel(0, 0)[3], 0) << c.what;
    }
}

// Cropping writes the current look into a new picture and resets tone and rotation. If either were
// kept as well, it would be applied twice.
TEST_F(Sources, ACropBecomesAFreshItemCentredWhereTheOldOneWas) {
    tp* t = loadBlock(40, 20, 100);  // 42 x 22
    t->posx = 100, t->posy = 100;
    press("ldaddbtn");
    press("rotatebtn");  // 22 x 42, level 95
    ASSERT_EQ(t->width(), 22);
    // Copied now, because the crop removes the item that t points to; the prefix is needed later
    // to show that its widgets are gone.
    const std::string oldPrefix = t->widgetPrefix;
    press("cropbtn");
    EXPECT_TRUE(app->u.cropper.visible());
    EXPECT_EQ(f->croprect.width(), 22);
    EXPECT_EQ(f->croprect.height(), 42);
    EXPECT_NE(f->cropimg.picture(), nullptr);
    EXPECT_NE(f->cropimg.picture(), t->xstexture.get()) << "the cropper shows a copy";
    f->croprect.setPos(0, 0);
    f->croprect.setSize(22, 21);  // the upper half, with the border row
    press("cropokbtn");

    ASSERT_EQ(f->listtp.size(), 1u);
    tp* n = f->nowtp;
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->ld, 0);
    EXPECT_EQ(n->rotate, 0);
    EXPECT_EQ(n->width(), 22);
    // Of the 21 rows selected one is the blank border, leaving 20 picture rows; a new border above
    // and below makes 22.
    EXPECT_EQ(n->height(), 22);
    EXPECT_EQ(levelAt(*n->xstexture, 5, 5), 95) << "it looks the same";
    // The old 22 x 42 item at (100, 100) has its centre at (111, 121). A 22 x 22 item around that
    // centre starts at (100, 110).
    EXPECT_EQ(std::pair(n->posx, n->posy), std::pair(100, 110));
    EXPECT_TRUE(n->selected);
    EXPECT_EQ(widget(oldPrefix + "img"), nullptr);
    EXPECT_FALSE(app->u.cropper.visible());
    EXPECT_FALSE(f->cropping());
    EXPECT_EQ(f->cropimg.picture(), nullptr);
    EXPECT_EQ(f->tpcount.text(), "1");
}

TEST_F(Sources, TheBackKeyCancelsACrop) {
    tp* t = loadBlock(10, 10);
    // Shown before the cropper so that the back key has two open things to choose between.
    app->u.dk.setVisible(true);
    press("cropbtn");
    app->frame({.back = true, .touching = false});
    EXPECT_FALSE(app->u.cropper.visible());
    EXPECT_FALSE(f->cropping());
    EXPECT_EQ(items(), std::vector<tp*>{t});
    EXPECT_TRUE(app->u.dk.visible()) << "only the cropper closes";
}

// A crop can turn out blank although its item is not. The old item may be given up only once the
// new picture is known to have content.
TEST_F(Sources, ABlankCropKeepsTheItemItWasMadeFrom) {
    // A dark square in the corner of a wide blank picture.
    auto pic = block(40, 10, 255);
    for (int y = 2; y < 12; ++y)
        for (int x = 2; x < 12; ++x) {
            std::uint8_t* px = pic->pixel(x, y);
            px[0] = px[1] = px[2] = 0;
        }
    // This dark column at the far end keeps the white stretch in the item. With the square alone,
    // trimming the blank edges would leave nothing white to crop.
    for (int y = 2; y < 12; ++y) pic->pixel(41, y)[0] = pic->pixel(41, y)[1] = pic->pixel(41, y)[2] = 0;
    tp* t = load(std::move(pic));
    ASSERT_NE(t, nullptr);
    press("cropbtn");
    // Columns 15 to 24 lie between the square and the far column, so the selection holds only
    // white.
    f->croprect.setPos(15, 0);
    f->croprect.setSize(10, 12);
    press("cropokbtn");
    EXPECT_EQ(items(), std::vector<tp*>{t});
    EXPECT_EQ(status(), "Blank picture");
    EXPECT_FALSE(app->u.cropper.visible());
}

TEST_F(Sources, CroppingNeedsAPictureAndLetsGoOfAnItemThatIsRemoved) {
    press("cropbtn");
    EXPECT_EQ(status(), "No picture selected");
    f->selectitem(addGcode(0, 0, 10, 10));
    press("cropbtn");
    EXPECT_EQ(status(), "gcode does not have this function");
    EXPECT_FALSE(app->u.cropper.visible());

    loadBlock(10, 10);
    press("cropbtn");
    // Index 1 is the picture, as the G-code item was added first. Removing it must end the crop,
    // or the confirm below would act on an item that no longer exists.
    f->deletepic(1, true);
    EXPECT_FALSE(f->cropping());
    EXPECT_FALSE(app->u.cropper.visible());
    press("cropokbtn");
    EXPECT_EQ(f->listtp.size(), 1u) << "the G-code item alone";
}

// Lower levels are darker, so 50 must win over 200. Running both orders catches a merge that
// simply lets the later picture cover the earlier one.
TEST_F(Sources, MergingKeepsTheDarkestLevelWhereverPicturesOverlap) {
    for (bool darkFirst : {true, false}) {
        start(1);
        tp* g = &addGcode(300, 300, 10, 10);
        tp* a = loadBlock(20, 20, darkFirst ? 50 : 200);
        tp* b = loadBlock(20, 20, darkFirst ? 200 : 50);
        a->posx = 40, a->posy = 30;
        b->posx = 50, b->posy = 40;
        clearStatus();
        press("hebingbtn");
        ASSERT_EQ(f->listtp.size(), 2u);
        EXPECT_EQ(f->listtp.front().get(), g) << "G-code items stay";
        tp* m = f->nowtp;
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m, f->listtp.back().get());
        EXPECT_EQ(std::pair(m->posx, m->posy), std::pair(40, 30));
        // Each block is 22 x 22, so they cover x from 40 to 61 and from 50 to 71; together that is
        // 40 to 71, or 32 columns, and the rows work out likewise.
        EXPECT_EQ(m->width(), 32);
        EXPECT_EQ(m->height(), 32);
        // Work-area point (55, 45) lies in both.
        EXPECT_EQ(levelAt(*m->xstexture, 55 - 40, 45 - 30), 50) << darkFirst;
        EXPECT_EQ(levelAt(*m->xstexture, 5, 5), darkFirst ? 50 : 200);
        // Column 28 is right of the first picture and row 5 is above the second, so this point
        // belongs to neither and has no level.
        EXPECT_EQ(levelAt(*m->xstexture, 28, 5), -1);
        EXPECT_EQ(status(), "Merge pictures");
        EXPECT_EQ(f->tpcount.text(), "2");
        EXPECT_TRUE(m->selected);
    }
}

// A merge must be checked completely before its sources are removed: too few pictures, too large a
// result and a blank result all have to leave the same items in the list.
TEST_F(Sources, MergingThatCannotBeDoneLosesNothing) {
    struct Case {
        const char* what;
        int second;   // x of the second picture; -1 none
        bool blank;   // tone both pictures away first
        const char* message;
    };
    const Case cases[] = {
        {"one picture", -1, false, "The number of pictures is less than 2"},
        {"too wide", 9000, false, "Image size>8192, unable to load"},
        {"all blank", 20, true, "Blank picture"},
    };
    for (const Case& c : cases) {
        start(1);
        // The G-code item makes two items in the first case, which shows that only pictures count
        // towards the minimum of two.
        addGcode(0, 0, 5, 5);
        std::vector<tp*> pics{loadBlock(10, 10, 100)};
        if (c.second >= 0) {
            pics.push_back(loadBlock(10, 10, 100));
            // Both pictures are small; it is the distance between them that makes the merged area
            // too wide.
            pics.back()->posx = c.second;
        }
        if (c.blank)
            for (tp* t : pics) {
                // imgchuli takes no item, so each picture is made the current one before its new
                // white value is applied.
                f->selectitem(*t);
                t->white = 200;
                f->imgchuli();
            }
        const auto before = items();
        clearStatus();
        press("hebingbtn");
        EXPECT_EQ(items(), before) << c.what;
        EXPECT_EQ(status(), c.message) << c.what;
    }
}

// Checks which packaged files the library accepts, their order and placement, and that loading one
// leaves the library's own copy alone.
TEST_F(Sources, TheSampleLibraryListsThePackagedFilesAsButtons) {
    auto& pics = resources.folders["pictures"];
    // The names are added out of order to show that the library sorts them. The widths run from 20
    // for a to 24 for e, so the samples differ in size.
    for (const char* name : {"e.png", "b.png", "a.png", "d.png", "c.png"})
        pics.push_back({name, png(photo(20 + name[0] - 'a', 10))});
    pics.push_back({"readme.txt", {'x'}});
    pics.push_back({"broken.png", {1, 2, 3}});
    auto& gc = resources.folders["gcode"];
    gc.push_back({"line.gcode", {'G', '1', ' ', 'X', '5', ' ', 'Y', '5', '\n'}});
    gc.push_back({"line.png", png(photo(8, 8))});
    gc.push_back({"other.nc", {'G', '0', ' ', 'X', '1', ' ', 'Y', '1', '\n'}});
    // The folders must be filled before this call, because the library is built during the start.
    start(1);

    sck& lib = *f->library;
    ASSERT_EQ(lib.tex.size(), 5u) << "the text and the damaged file are left out";
    EXPECT_EQ(f->library->sckbtnparent.entries().front(), "sck.0.");
    EXPECT_EQ(get<Button>("sck.0.btn").text(), "a");
    EXPECT_EQ(get<Image>("sck.0.img").picture(), lib.tex[0].get());
    struct Place {
        int i;
        double x, y;
    };
    // Entries sit four to a row, 175 apart both ways: entry 3 is at 30 + 3 * 175 = 555, and entry
    // 4 wraps to x 30 and y -20 - 175 = -195.
    for (const Place& p : {Place{0, 30, -20}, Place{3, 555, -20}, Place{4, 30, -195}}) {
        EXPECT_EQ(get<Rect>("sck." + std::to_string(p.i) + ".tram").x(), p.x);
        EXPECT_EQ(get<Rect>("sck." + std::to_string(p.i) + ".tram").y(), p.y);
    }
    // The height is 30 plus 175 for each row: five pictures need two rows, giving 380, and two
    // G-code entries need one, giving 205.
    EXPECT_EQ(lib.sckbtnparenttram.height(), 380);
    EXPECT_EQ(lib.sckbtnparentgctram.height(), 205);
    ASSERT_EQ(lib.txtgc.size(), 2u);
    EXPECT_EQ(lib.txtgc[0], "G1 X5 Y5\n");
    EXPECT_NE(lib.texgc[0], nullptr);
    // texgc runs parallel to txtgc, so a missing thumbnail holds a null entry instead of shifting
    // the later ones. Code that draws thumbnails has to allow for null.
    EXPECT_EQ(lib.texgc[1], nullptr) << "no thumbnail packaged";

    // Loading a sample twice gives two identical items; the sample stays.
    const auto sample = std::vector<std::uint8_t>(lib.tex[1]->data(), lib.tex[1]->data() + lib.tex[1]->byteSize());
    f->sckoj.setVisible(true);
    press("sck.1.btn");
    EXPECT_FALSE(f->sckoj.visible());
    press("sck.1.btn");
    ASSERT_EQ(f->listtp.size(), 2u);
    const Picture& p0 = *f->listtp[0]->xstexture;
    const Picture& p1 = *f->listtp[1]->xstexture;
    EXPECT_EQ(std::vector<std::uint8_t>(p0.data(), p0.data() + p0.byteSize()),
              std::vector<std::uint8_t>(p1.data(), p1.data() + p1.byteSize()));
    EXPECT_EQ(std::vector<std::uint8_t>(lib.tex[1]->data(), lib.tex[1]->data() + lib.tex[1]->byteSize()), sample);

    std::vector<std::pair<std::string, bool>> loaded;
    // Replaces the loader with a recorder, so the check is on the text and flag handed over and
    // not on parsing.
    f->hooks.loadgcode = [&](const std::string& text, bool needup) { loaded.emplace_back(text, needup); };
    f->sckoj.setVisible(true);
    press("sckgc.0.btn");
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0], (std::pair<std::string, bool>{"G1 X5 Y5\n", true}));
    EXPECT_FALSE(f->sckoj.visible());

    press("sckgcbtn");
    EXPECT_TRUE(lib.sckgcview.visible());
    EXPECT_FALSE(lib.scktpview.visible());
    press("scktpbtn");
    EXPECT_TRUE(lib.scktpview.visible());
    f->sckoj.setVisible(true);
    press("sckclosebtn");
    EXPECT_FALSE(f->sckoj.visible());
}

// Uses the real sample directory in place of the fake folders, so a sample that the app cannot
// load fails here.
TEST_F(Sources, ThePackagedSamplesAllLoad) {
    DirectoryResources packaged(std::string(ORVEX_SOURCE_DIR) + "/resources/samples");
    Services s = h.fake.services();
    s.codec = &codec;
    s.media = &media;
    s.resources = &packaged;
    h.app = std::make_unique<App>(s);
    h.app->start();
    // The fixture's helpers work through app and f, so both must point at the newly built app
    // before press() or status() is used.
    app = h.app.get();
    f = &app->f;
    f->readconfig(1);

    const sck& lib = *f->library;
    // These minimums stop the test from passing with empty loops when the directory is missing or
    // not found.
    ASSERT_GE(lib.tex.size(), 3u);
    ASSERT_GE(lib.txtgc.size(), 3u);
    for (std::size_t i = 0; i < lib.tex.size(); ++i) {
        clearStatus();
        press("sck." + std::to_string(i) + ".btn");
        // Items pile up across the loop, so one sample that fails to load also makes the counts
        // after it fall short; the first failure names the culprit.
        EXPECT_EQ(f->listtp.size(), i + 1) << lib.texnames[i] << ": " << status();
    }
    const GcodeMachine machine{0.1f, 102, 102, 500, 500, false};
    for (std::size_t i = 0; i < lib.txtgc.size(); ++i) {
        EXPECT_NE(lib.texgc[i], nullptr) << lib.txtgcnames[i];
        // The text goes straight to the G-code loader, so each file is parsed without adding to
        // the items already in the work area.
        EXPECT_TRUE(loadgcodeitem(lib.txtgc[i], machine).ok()) << lib.txtgcnames[i];
    }
}

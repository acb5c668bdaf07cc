/*
 * Runs DesktopMedia and DirectoryResources on real files below a temporary folder that each test
 * owns. Saves report through a callback, and the tests read the result straight after the call, so
 * the callback has to run before saveToAlbum returns. Picks go to a dialog function given to the
 * constructor and stay open until the answer it received is called.
 */
#include <gtest/gtest.h>

#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/posix/desktop_media.h"
#include "platform/posix/directory_resources.h"

using namespace orvex;

namespace {

// A fresh folder under the system's temporary folder, removed afterwards.
struct TempFolder {
    // Stays empty when the folder could not be made, and the destructor then removes nothing.
    std::string path;
    TempFolder() {
        const char* base = std::getenv("TMPDIR");
        // A TMPDIR that is set but empty counts as unset; otherwise the folder would be created at
        // the root of the file system.
        std::string tmpl = std::string(base && *base ? base : "/tmp") + "/orvex-media-XXXXXX";
        char* made = ::mkdtemp(tmpl.data());
        if (made) path = made;
    }
    // FTW_DEPTH visits the contents before their folder, as remove only takes an empty one.
    // FTW_PHYS keeps the walk from following symbolic links out of the folder.
    ~TempFolder() {
        if (path.empty()) return;
        ::nftw(
            path.c_str(), [](const char* p, const struct stat*, int, FTW*) { return ::remove(p); }, 16,
            FTW_DEPTH | FTW_PHYS);
    }
};

// The temporary stream is closed at the end of the statement, so the text is on file before the
// next line runs.
void writeFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// A missing file reads as an empty string, so a test comparing with real content still fails.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

TEST(DesktopMedia, SavingIntoAnAlbumNeverOverwritesAnEarlierPicture) {
    TempFolder tmp;
    ASSERT_FALSE(tmp.path.empty());
    DesktopMedia media(tmp.path + "/Pictures");
    std::vector<bool> answers;
    // The content is plain text, not a picture: the bytes are saved unchecked. All three saves ask
    // for the same name, and the later ones get -1 and -2 before the extension.
    for (std::string content : {"first", "second", "third"})
        media.saveToAlbum({content.begin(), content.end()}, "orvex", "Image.png",
                          [&](bool ok) { answers.push_back(ok); });
    EXPECT_EQ(answers, (std::vector<bool>{true, true, true}));
    EXPECT_EQ(readFile(tmp.path + "/Pictures/orvex/Image.png"), "first");
    EXPECT_EQ(readFile(tmp.path + "/Pictures/orvex/Image-1.png"), "second");
    EXPECT_EQ(readFile(tmp.path + "/Pictures/orvex/Image-2.png"), "third");
    // freeName only finds the first unused name and creates nothing.
    EXPECT_EQ(DesktopMedia::freeName(tmp.path + "/Pictures/orvex", "Image.png"),
              tmp.path + "/Pictures/orvex/Image-3.png");
    struct stat st {};
    EXPECT_NE(::stat((tmp.path + "/Pictures/orvex/Image.png.part").c_str(), &st), 0) << "no leftovers";
}

TEST(DesktopMedia, ASaveThatCannotBeWrittenSaysSo) {
    TempFolder tmp;
    writeFile(tmp.path + "/file", "x");
    struct Case {
        std::string pictures;
        std::string album;
        std::vector<std::uint8_t> png;
    };
    const Case cases[] = {
        {tmp.path + "/file", "orvex", {1}},  // the pictures folder is a file
        {"", "orvex", {1}},                  // no pictures folder at all
        {tmp.path, "../outside", {1}},       // an album is one folder
        {tmp.path, "orvex", {}},             // nothing to write
    };
    for (const Case& c : cases) {
        DesktopMedia media(c.pictures);
        int answers = 0;
        // Starts as true so that a callback that never came can't pass for a reported failure; the
        // counter also catches a second answer.
        bool result = true;
        media.saveToAlbum(c.png, c.album, "Image.png", [&](bool ok) {
            ++answers;
            result = ok;
        });
        EXPECT_EQ(answers, 1) << c.pictures << " " << c.album;
        EXPECT_FALSE(result) << c.pictures << " " << c.album;
    }
}

TEST(DesktopMedia, ReadsFilesUpToTheLimitAndAnswersPicksThroughTheDialog) {
    TempFolder tmp;
    writeFile(tmp.path + "/a.png", "12345");
    DesktopMedia plain(tmp.path);
    // The limit is inclusive: five bytes pass a limit of 5. With a limit of 4 nothing is returned,
    // not the first four bytes.
    EXPECT_EQ(plain.readFile(tmp.path + "/a.png", 5), (std::vector<std::uint8_t>{'1', '2', '3', '4', '5'}));
    EXPECT_EQ(plain.readFile(tmp.path + "/a.png", 4), std::nullopt);
    EXPECT_EQ(plain.readFile(tmp.path + "/missing.png", 100), std::nullopt);
    EXPECT_EQ(plain.permission(MediaRight::ReadFiles), MediaPermission::Granted);

    // The starting text makes sure that the nullopt below was delivered by the callback.
    std::optional<std::string> got = "unset";
    plain.pickImage("", "image/*", [&](std::optional<std::string> p) { got = p; });
    EXPECT_EQ(got, std::nullopt) << "without a dialog a pick is cancelled";

    MediaPicker::PathAnswer pending;
    DesktopMedia::Dialog dialog{};
    std::string start;
    // This dialog only records what it was asked and keeps the answer, so the test can act as the
    // user later and see the state in between.
    DesktopMedia media(tmp.path, [&](DesktopMedia::Dialog d, const std::string& folder, const std::string& mime,
                                     MediaPicker::PathAnswer answer) {
        dialog = d;
        start = folder;
        EXPECT_EQ(mime, "image/*");
        pending = std::move(answer);
    });
    media.pickImage("", "image/*", [&](std::optional<std::string> p) { got = p; });
    EXPECT_EQ(dialog, DesktopMedia::Dialog::Gallery);
    EXPECT_EQ(start, tmp.path) << "the gallery is the Pictures folder";
    pending(tmp.path + "/a.png");
    EXPECT_EQ(got, tmp.path + "/a.png");

    media.pickFile("image/*", [&](std::optional<std::string> p) { got = p; });
    EXPECT_EQ(dialog, DesktopMedia::Dialog::File);
    // The picker is busy from the request until the answer arrives. Cancelling has to end that
    // state as well, or it would stay busy after a dismissed dialog.
    EXPECT_TRUE(media.filePickerBusy());
    pending(std::nullopt);
    EXPECT_FALSE(media.filePickerBusy());
    EXPECT_EQ(got, std::nullopt);
}

// Three of the six entries are listed. sub.png is a folder, .hidden.png starts with a dot and
// notes.txt has another extension, while b.PNG matches because case is ignored. b.PNG is written
// first, so the order checked comes from sorting and not from creation.
TEST(DirectoryResources, ListsAFoldersFilesOfTheKindsAskedForByName) {
    TempFolder tmp;
    ::mkdir((tmp.path + "/pictures").c_str(), 0755);
    ::mkdir((tmp.path + "/pictures/sub.png").c_str(), 0755);
    writeFile(tmp.path + "/pictures/b.PNG", "b");
    writeFile(tmp.path + "/pictures/a.png", "a");
    writeFile(tmp.path + "/pictures/c.jpg", "c");
    writeFile(tmp.path + "/pictures/notes.txt", "n");
    writeFile(tmp.path + "/pictures/.hidden.png", "h");
    DirectoryResources res(tmp.path);
    const auto files = res.folder("pictures", {".png", ".jpg"});
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[0].name, "a.png");
    EXPECT_EQ(files[1].name, "b.PNG");
    EXPECT_EQ(files[2].name, "c.jpg");
    EXPECT_EQ(files[2].bytes, (std::vector<std::uint8_t>{'c'}));
    EXPECT_TRUE(res.folder("missing", {".png"}).empty());
    // A name that leads out of the resource folder gives an empty list.
    EXPECT_TRUE(res.folder("../", {".png"}).empty());
    EXPECT_EQ(resourceStem("star.gcode"), "star");
}

/*
 * Exercises the preference store through its file: values are set, saved and then read by a second
 * FilePrefs on the same path. A file that can't be parsed is moved aside and the store starts
 * empty, whereas a folder at that path is refused and left alone. Each test has its own temporary
 * folder, and the file does not exist until the test saves or writes it.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "platform/posix/file_prefs.h"

using namespace orvex;
namespace fs = std::filesystem;

namespace {
class FilePrefsTest : public ::testing::Test {
protected:
    fs::path dir;
    std::string path;
    void SetUp() override {
        std::string s = (fs::temp_directory_path() / "orvex-prefs-XXXXXX").string();
        ASSERT_NE(::mkdtemp(s.data()), nullptr);
        dir = s;
        path = (dir / "prefs").string();
    }
    void TearDown() override { fs::remove_all(dir); }
    void write(const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
};
}  // namespace

TEST_F(FilePrefsTest, ValuesOfEveryKindSurviveASaveAndReload) {
    {
        FilePrefs p(path);
        p.setInt("zdtime", 40);
        p.setFloat("speed", 1.25f);
        // The space, percent sign, line break and non-ASCII character could each upset a format of
        // one entry per line with fields parted by spaces.
        p.setString("lastaddr", "AA:BB cc%\n\u4e2d");
        p.setString("empty", "");
        ASSERT_TRUE(p.save());
    }
    FilePrefs q(path);
    EXPECT_TRUE(q.setAsidePath().empty());
    EXPECT_EQ(q.getInt("zdtime"), 40);
    EXPECT_FLOAT_EQ(q.getFloat("speed"), 1.25f);
    EXPECT_EQ(q.getString("lastaddr"), "AA:BB cc%\n\u4e2d");
    // An empty string that was saved must stay distinct from a key that was never set.
    EXPECT_TRUE(q.hasKey("empty"));
    EXPECT_FALSE(q.hasKey("language"));
}

TEST_F(FilePrefsTest, DamagedFileIsSetAsideAndDefaultsApply) {
    // In turn: no header, no closing end line, a value that is not a number, and an unknown kind
    // letter. The second has a valid entry, yet nothing is kept from it, as a file without its end
    // may have been cut short.
    const char* damaged[] = {"garbage", "orvex-preferences 1\ni zdtime 40\n", "orvex-preferences 1\ni zdtime x\nend\n",
                             "orvex-preferences 1\nq k v\nend\n"};
    int n = 0;
    for (const char* text : damaged) {
        write(text);
        FilePrefs p(path);
        ++n;
        EXPECT_FALSE(p.hasKey("zdtime")) << text;
        // The number rises from 1 to 4 because earlier damaged files stay in place and are not
        // overwritten.
        EXPECT_EQ(p.setAsidePath(), path + ".damaged-" + std::to_string(n));
        EXPECT_FALSE(fs::exists(path));
        std::ifstream in(p.setAsidePath());
        std::string first;
        std::getline(in, first);
        EXPECT_EQ(first, std::string(text).substr(0, first.size()));
    }
}

TEST_F(FilePrefsTest, AFailedSaveLeavesThePreviousFileIntact) {
    {
        FilePrefs p(path);
        p.setInt("zdtime", 40);
        ASSERT_TRUE(p.save());
    }
    FilePrefs p(path);
    p.setInt("zdtime", 99);
    // The new file cannot be created: a directory stands in its place.
    fs::create_directory(path + ".new");
    // save writes to path.new first, so when that can't be created the old file has not been
    // touched and still gives 40.
    EXPECT_FALSE(p.save());
    fs::remove(path + ".new");
    EXPECT_EQ(FilePrefs(path).getInt("zdtime"), 40);
}

TEST_F(FilePrefsTest, DeleteAllThenSaveLeavesAnEmptyStore) {
    FilePrefs p(path);
    p.setInt("language", 1);
    p.save();
    p.deleteAll();
    p.save();
    EXPECT_FALSE(FilePrefs(path).hasKey("language"));
}

TEST_F(FilePrefsTest, APathThatIsAFolderIsRefusedAndLeftWhereItIs) {
    fs::create_directory(path);
    std::ofstream(path + "/keep") << "the user's own file";
    FilePrefs p(path);
    EXPECT_NE(p.refusal().find("is a folder"), std::string::npos) << p.refusal();
    EXPECT_TRUE(p.setAsidePath().empty());
    p.setInt("zdtime", 40);
    EXPECT_FALSE(p.save());
    // Setting and reading still work in memory; only saving fails.
    EXPECT_EQ(p.getInt("zdtime"), 40);  // the run goes on with what it was given
    EXPECT_TRUE(fs::is_directory(path));
    EXPECT_TRUE(fs::exists(path + "/keep"));
    EXPECT_FALSE(fs::exists(path + ".damaged-1"));
    EXPECT_FALSE(fs::exists(path + ".new"));
    EXPECT_EQ(FilePrefs::refusalFor(path), p.refusal());
}

TEST_F(FilePrefsTest, AMissingOrRegularFileIsNoRefusal) {
    EXPECT_EQ(FilePrefs::refusalFor(path), "");
    write("orvex-preferences 1\nend\n");
    EXPECT_EQ(FilePrefs::refusalFor(path), "");
    EXPECT_EQ(FilePrefs(path).refusal(), "");
}

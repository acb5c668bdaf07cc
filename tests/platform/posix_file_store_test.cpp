// Whole files on disk: a replaced file is the new one or the old one, never
// a part; a file too large is refused before it is read; a damaged file is
// moved aside under a free name.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "platform/posix/posix_file_store.h"

using namespace orvex;
namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

namespace {

class FileStoreTest : public ::testing::Test {
protected:
    fs::path dir;
    std::unique_ptr<PosixFileStore> store;
    void SetUp() override {
        std::string s = (fs::temp_directory_path() / "orvex-files-XXXXXX").string();
        ASSERT_NE(::mkdtemp(s.data()), nullptr);
        dir = s;
        store = std::make_unique<PosixFileStore>((dir / "data").string());
    }
    void TearDown() override { fs::remove_all(dir); }
    std::vector<std::string> names() const {
        std::vector<std::string> v;
        for (const auto& e : fs::recursive_directory_iterator(dir)) v.push_back(fs::relative(e.path(), dir).string());
        std::sort(v.begin(), v.end());
        return v;
    }
};

TEST_F(FileStoreTest, ReplacingMakesTheFoldersAndLeavesNoTemporaryFileBehind) {
    const std::string path = store->dataFolder() + "/deep/work.orvex";
    ASSERT_TRUE(store->replace(path, Bytes{1, 2, 3}));
    ASSERT_TRUE(store->replace(path, Bytes{4, 5}));
    EXPECT_EQ(names(), (std::vector<std::string>{"data", "data/deep", "data/deep/work.orvex"}));
    const FileRead r = store->read(path, 100);
    ASSERT_TRUE(r.bytes);
    EXPECT_EQ(*r.bytes, (Bytes{4, 5}));
}

TEST_F(FileStoreTest, AFailedReplaceKeepsTheOldFile) {
    const std::string path = (dir / "a.orvex").string();
    ASSERT_TRUE(store->replace(path, Bytes{7}));
    // A folder where the file's folder should be: nothing can be written there.
    std::ofstream((dir / "blocked").string()) << "x";
    EXPECT_FALSE(store->replace((dir / "blocked" / "b.orvex").string(), Bytes{1}));
    // A folder in the file's place: the rename fails, the folder stays.
    fs::create_directory(dir / "isafolder");
    EXPECT_FALSE(store->replace((dir / "isafolder").string(), Bytes{1}));
    EXPECT_TRUE(fs::is_directory(dir / "isafolder"));
    EXPECT_EQ(*store->read(path, 10).bytes, (Bytes{7}));
    EXPECT_EQ(names(), (std::vector<std::string>{"a.orvex", "blocked", "isafolder"}));
}

TEST_F(FileStoreTest, ANewFileIsReadableAsTheUsersOthersAndAReplacedOneKeepsItsMode) {
    const std::string path = (dir / "p.orvex").string();
    ASSERT_TRUE(store->replace(path, Bytes{1}));
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
    ASSERT_TRUE(store->replace(path, Bytes{2}));
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(FileStoreTest, ReadingTellsMissingTooLargeAndUnreadableApart) {
    const std::string path = (dir / "f").string();
    EXPECT_EQ(store->read(path, 10).error, FileReadError::Missing);
    std::ofstream(path, std::ios::binary) << "0123456789";
    EXPECT_EQ(store->read(path, 9).error, FileReadError::TooLarge);
    EXPECT_FALSE(store->read(path, 9).bytes);
    EXPECT_EQ(store->read(path, 10).bytes->size(), 10u);
    EXPECT_EQ(store->read(dir.string(), 10).error, FileReadError::Unreadable) << "a folder is no file";
}

TEST_F(FileStoreTest, SettingAsideTakesTheFirstFreeNumber) {
    const std::string path = (dir / "work.orvex").string();
    for (int n = 1; n <= 3; ++n) {
        std::ofstream(path) << n;
        EXPECT_EQ(store->setAside(path), path + ".damaged-" + std::to_string(n));
        EXPECT_FALSE(fs::exists(path));
    }
    EXPECT_EQ(store->setAside(path), "") << "nothing to move";
}

TEST(FileStoreFolder, TheDataFolderFollowsTheDesktopsRule) {
    const char* keepXdg = std::getenv("XDG_DATA_HOME");
    const std::string xdg = keepXdg ? keepXdg : "";
    ::setenv("XDG_DATA_HOME", "/srv/share", 1);
    EXPECT_EQ(PosixFileStore::defaultDataFolder(), "/srv/share/orvex");
    ::setenv("XDG_DATA_HOME", "relative/ignored", 1);
    const char* home = std::getenv("HOME");
    if (home && *home) {
        EXPECT_EQ(PosixFileStore::defaultDataFolder(), std::string(home) + "/.local/share/orvex");
    }
    if (keepXdg)
        ::setenv("XDG_DATA_HOME", xdg.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
}

}  // namespace

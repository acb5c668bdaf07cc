/*
 * Asks fileSize about a real file, a folder and a missing path in a temporary folder, expecting a
 * byte count for the first and nullopt for the others.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/posix/desktop_media.h"

using namespace orvex;

TEST(DesktopMediaFileSize, TellsTheSizeOfARegularFileAndNothingElse) {
    std::string folder = (std::filesystem::temp_directory_path() / "orvex-size-XXXXXX").string();
    // mkdtemp replaces the six X in place, so folder names the real folder afterwards.
    ASSERT_NE(::mkdtemp(folder.data()), nullptr);
    const std::string file = folder + "/drawing.nc";
    std::ofstream(file, std::ios::binary) << std::string(1234, 'G');

    DesktopMedia media(folder);
    EXPECT_EQ(media.fileSize(file), 1234u);
    EXPECT_EQ(media.fileSize(folder), std::nullopt) << "a folder has no size to read";
    EXPECT_EQ(media.fileSize(folder + "/missing.nc"), std::nullopt);

    std::remove(file.c_str());
    ::rmdir(folder.c_str());
}

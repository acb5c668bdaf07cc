// orvex-cli remembers between runs without --prefs: its preferences live in
// the configuration folder of its (here: the test's own) home, so a job the
// machine cut off is continued by the next run, as the README shows.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/posix/png_jpeg_codec.h"
#include "sim/result_union.h"
#include "support/cli_process.h"

namespace {

namespace fs = std::filesystem;
using orvex::testing::Ran;
using orvex::testing::slurp;

// A job is cut off on one simulator and continued on a second, and the two partial results are
// merged and compared with an uninterrupted run on a third. What links the first two runs is the
// preferences file under the test's home, since each simulator is a new process with its own
// output folder. The order matters: the continued run needs the state that the cut-off run stored.
class CliRemembers : public orvex::testing::CliTest {
protected:
    std::string smallPicture() {
        orvex::Picture pic(40, 24, orvex::PixelLayout::RGBA32);
        for (int y = 0; y < pic.height(); ++y)
            for (int x = 0; x < pic.width(); ++x) {
                std::uint8_t* px = pic.pixel(x, y);
                // Grey falls by 6 a column, from 255 at x 0 to 21 at x 39, so it never wraps below
                // zero.
                px[0] = px[1] = px[2] = std::uint8_t(255 - x * 6);
                px[3] = 255;
            }
        const auto png = orvex::PngJpegCodec().encodePng(pic);
        const fs::path p = dir / "small.png";
        std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
        return p.string();
    }
};

}  // namespace

TEST_F(CliRemembers, AJobCutOffIsContinuedByTheNextRunWithoutPrefs) {
    const std::string file = smallPicture();
    const fs::path stored = dir / "home" / ".config" / "orvex" / "cli-preferences";
    startSim({"--stop-after", "500"}, "run1");
    const Ran first = runCli({"engrave", file, "--mode", "online", "--absolute"});
    // Exit 1 marks a job that started and was not completed; a job refused beforehand exits with
    // 2.
    EXPECT_EQ(first.status, 1) << first.err;
    EXPECT_NE(first.err.find("The machine is turned off"), std::string::npos) << first.err;
    EXPECT_TRUE(fs::exists(stored)) << "kept in the configuration folder";
    EXPECT_FALSE(fs::exists(dir / "home" / ".config" / "orvex" / "preferences")) << "the app's file is its own";

    // The fixture has one simulator, so it is stopped before the next starts. Each gets a new
    // folder because each begins again at job-0001, and both partial results are needed later.
    sim.stop();
    startSim({}, "run2");
    const Ran again = runCli({"engrave", file, "--mode", "online", "--continue", "--absolute"});
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_NE(again.out.find("continuing from entry "), std::string::npos) << again.out;

    // The whole job on a fresh machine, for comparison.
    sim.stop();
    // This run has no --continue, so it serves as the complete reference even though the
    // preferences of the earlier runs are still there.
    startSim({}, "whole");
    ASSERT_EQ(runCli({"engrave", file, "--mode", "online", "--absolute"}).status, 0);
    // The union tool takes the output picture first, then the summaries of the runs to merge.
    const Ran combined = orvex::testing::runToEnd(
        {orvex::testing::builtProgram("sim/orvex-sim-union"), (dir / "union.png").string(),
         (dir / "run1" / "job-0001.json").string(), (dir / "run2" / "job-0001.json").string()},
        dir / "union.out", dir / "union.err");
    ASSERT_EQ(combined.status, 0) << combined.err;
    std::string error;
    const auto whole = orvex::sim::readResultPicture((dir / "whole" / "job-0001.json").string(), error);
    ASSERT_TRUE(whole) << error;
    const std::string u = slurp(dir / "union.png");
    const orvex::DecodeResult d = orvex::PngJpegCodec().decode(std::vector<std::uint8_t>(u.begin(), u.end()));
    ASSERT_TRUE(d.picture);
    // Equal sizes are required before the loop, which uses the merged picture's bounds to read
    // both pictures.
    ASSERT_EQ(d.picture->width(), whole->picture->width());
    ASSERT_EQ(d.picture->height(), whole->picture->height());
    int wrong = 0;
    // The first byte of each pixel is compared, and each mismatch adds one to the count.
    for (int y = 0; y < d.picture->height(); ++y)
        for (int x = 0; x < d.picture->width(); ++x) wrong += d.picture->pixel(x, y)[0] != *whole->picture->pixel(x, y);
    EXPECT_EQ(wrong, 0) << "the two runs together differ from the whole job";
}

TEST_F(CliRemembers, PrefsStillChoosesAnotherFile) {
    startSim({}, "out");
    const fs::path other = dir / "elsewhere";
    const Ran r = runCli({"status", "--prefs", other.string()}, 3);
    // A status run engraves nothing, yet it must create the chosen file and leave the default one
    // uncreated.
    EXPECT_TRUE(fs::exists(other)) << r.err;
    EXPECT_FALSE(fs::exists(dir / "home" / ".config" / "orvex" / "cli-preferences"));
}

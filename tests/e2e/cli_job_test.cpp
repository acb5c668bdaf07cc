// orvex-cli's job verbs as a user runs them, against an orvex-sim process on
// loopback that writes what it engraved: the exit status, the last line and
// the simulator's result.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/posix/png_jpeg_codec.h"
#include "support/cli_process.h"
#include "support/damaged_pictures.h"
#include "sim/result_union.h"

namespace {

namespace fs = std::filesystem;
using orvex::testing::Ran;
using orvex::testing::slurp;

// Most tests start the simulator, run one verb and then look at three things: the status, the
// messages, and the files the simulator left in its output folder.
class CliJobs : public orvex::testing::CliTest {
protected:
    void stopSim() { sim.stop(); }
    // A grey ramp 40 wide and 24 high, the same on each call, so that separate runs engrave the
    // same job.
    std::string picture() {
        orvex::Picture pic(40, 24, orvex::PixelLayout::RGBA32);
        for (int y = 0; y < pic.height(); ++y)
            for (int x = 0; x < pic.width(); ++x) {
                std::uint8_t* px = pic.pixel(x, y);
                // The last column is 39 times 6, or 234, so the value stays within a byte and the
                // ramp does not start again at black.
                px[0] = px[1] = px[2] = std::uint8_t(x * 6);
                px[3] = 255;
            }
        const auto png = orvex::PngJpegCodec().encodePng(pic);
        const fs::path p = dir / "picture.png";
        // The stream is a temporary and closes with this statement, so the program started next
        // reads a complete file.
        std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
        return p.string();
    }
    std::string file(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        const fs::path p = dir / name;
        std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return p.string();
    }
    // Turns the text into bytes and uses the overload above, so both kinds of file are written the
    // same way.
    std::string file(const std::string& name, const std::string& text) {
        return file(name, std::vector<std::uint8_t>(text.begin(), text.end()));
    }
};

TEST_F(CliJobs, EngravingAPictureOfflineEndsWithTheCompletionAndTheSimulatorsResult) {
    startSim();
    // Without --machine in the words; runCli connects the program with the simulator that startSim
    // began.
    const Ran r = runCli({"engrave", picture(), "--time", "3", "--mode", "offline"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Offline engraving has been completed"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("100.00%"), std::string::npos) << "plain progress lines when not on a terminal";
    const std::string json = slurp(dir / "out" / "job-0001.json");
    EXPECT_NE(json.find("\"outcome\": \"completed\""), std::string::npos) << json;
    // 192 is 3 times 64, so another --time above needs another number here.
    EXPECT_NE(json.find("\"pointtime\": 192"), std::string::npos) << "3 ms per point reached the machine";
    EXPECT_TRUE(fs::exists(dir / "out" / "job-0001.png"));
}

TEST_F(CliJobs, EngravingATypedTextDrawsBothScriptsOnTheMachine) {
    startSim();
    const Ran r = runCli({"engrave", "--text", "Orvex 激光", "--size", "60", "--time", "1"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Offline engraving has been completed"), std::string::npos) << r.out;
    const std::string png = slurp(dir / "out" / "job-0001.png");
    const auto got = orvex::PngJpegCodec().decode(std::vector<std::uint8_t>(png.begin(), png.end()));
    // The picture is null when decoding fails, and it is dereferenced on the next line.
    ASSERT_NE(got.picture, nullptr);
    const orvex::Picture& pic = *got.picture;
    // The engraved raster spans the text: "Orvex" on the left, the two
    // Chinese letters on the right; each part is drawn, and the Chinese
    // letters, denser than Latin ones, darken their part more.
    auto dark = [&](int x0, int x1) {
        int n = 0;
        for (int y = 0; y < pic.height(); ++y)
            for (int x = x0; x < x1; ++x) n += pic.pixel(x, y)[0] < 128;
        // A pixel counts as dark when its first channel is below 128. The range takes in x0 and
        // leaves out x1, so neighbouring ranges share no column.
        return n;
    };
    const int w = pic.width();
    ASSERT_GT(w, 100);
    // The middle fifth is left out, because the place where one script ends and the other begins
    // depends on the font. For a width of 500 the parts are columns 0 to 199 and 300 to 499.
    const int latin = dark(0, w * 2 / 5), chinese = dark(w * 3 / 5, w);
    EXPECT_GT(latin, 300);
    EXPECT_GT(chinese, 300);
    // Leaves room for fonts of different weight: with 400 dark pixels on the left, the right needs
    // more than 300.
    EXPECT_GT(chinese, latin * 3 / 4);
}

TEST_F(CliJobs, ATextWithNothingToEngraveOrTooLargeIsRefusedWithTheReason) {
    startSim();
    // Three spaces are a text, but they leave no dark pixel.
    const Ran r = runCli({"engrave", "--text", "   "});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("Blank picture"), std::string::npos) << r.err;

    // One larger than a picture may be is refused as well, not cut off.
    const Ran big = runCli({"engrave", "--text", std::string(120, 'W'), "--size", "1000"});
    EXPECT_EQ(big.status, 2);
    EXPECT_NE(big.err.find("larger than 8192 pixels"), std::string::npos) << big.err;
    // Looked for after both runs, so it shows that neither text reached the machine as a job.
    EXPECT_FALSE(fs::exists(dir / "out" / "job-0001.json"));
}

TEST_F(CliJobs, ARejectedFirmwareImageExitsWithTheMachinesVerdict) {
    // The option makes the simulator turn the image down at the end, which is the answer under
    // test.
    startSim({"--ota-fail"});
    std::vector<std::uint8_t> fw(120000, 0x5A);
    // The first byte differs from the filler so that the image gets past the program's own check.
    // Without that it would be refused with status 2, as in the next test, and the machine would
    // never judge it.
    fw[0] = 0xE9;
    const fs::path p = dir / "fw.bin";
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(fw.data()), std::streamsize(fw.size()));
    const Ran r = runCli({"firmware", p.string()});
    // Status 1 is the machine's refusal; input that the program itself refuses gives 2.
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("File calibration error, upgrade failed"), std::string::npos) << r.err;
}

TEST_F(CliJobs, AFileThatIsNoFirmwareImageIsRefusedBeforeAnythingIsSent) {
    startSim();
    // A valid PNG is a real file with real content, so the refusal is about its kind and not about
    // reading it.
    const Ran r = runCli({"firmware", picture()});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("Failed to load the upgrade file, unable to upgrade"), std::string::npos) << r.err;
}

TEST_F(CliJobs, GcodeIsKnownByItsContentWhateverItsName) {
    startSim();
    // Millimetres and absolute positions, then four strokes with the laser on that close a square
    // of 10 by 10.
    const std::string square = "G21\nG90\nG0 X0 Y0\nM3 S1000\nG1 X10 Y0 F600\nG1 X10 Y10\nG1 X0 Y10\nG1 X0 Y0\nM5\n";
    // The file ends in .ngc and no option says what it holds, so the content has to decide.
    const Ran r = runCli({"engrave", file("drawing.ngc", square), "--mode", "offline"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Offline engraving has been completed"), std::string::npos) << r.out;
    const std::string json = slurp(dir / "out" / "job-0001.json");
    EXPECT_NE(json.find("\"outcome\": \"completed\""), std::string::npos) << json;
}

// No machine answers here: a file that cannot make a job is refused before
// one is asked, with the reason and the exit status of bad input.
TEST_F(CliJobs, ABadFileIsRefusedBeforeAnyMachineIsAsked) {
    struct Case {
        std::string name, text, says;
    };
    // Both names end like G-code files. The first holds no commands, and the second holds nothing
    // at all.
    const Case cases[] = {
        {"words.nc", "just some words\nnothing to draw\n", "is read as G-code"},
        {"empty.gcode", "", "is empty"},
    };
    for (const Case& c : cases) {
        const Ran r = runCli({"engrave", file(c.name, c.text)}, 20);
        EXPECT_EQ(r.status, 2) << c.name << ": " << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.name << ": " << r.err;
        // A program that looked for the machine first would report its silence, as no simulator
        // was started.
        EXPECT_EQ(r.err.find("did not answer"), std::string::npos) << c.name << ": no machine was to be asked";
    }
}

TEST_F(CliJobs, APreferencePathThatIsAFolderIsRefusedAndLeftWhereItIs) {
    const fs::path prefs = dir / "prefs";
    // The inner folder gives the path some content, so moving or replacing it would show below.
    fs::create_directories(prefs / "inside");
    const Ran r = runCli({"status", "--prefs", prefs.string()}, 20);
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find("is a folder"), std::string::npos) << r.err;
    EXPECT_TRUE(fs::is_directory(prefs / "inside"));
    // No renamed copy may appear beside the folder.
    EXPECT_FALSE(fs::exists(dir / "prefs.damaged-1"));
}

TEST_F(CliJobs, DamagedPicturesAreRefusedForTheReasonTheAppsDecoderGives) {
    // The table of pictures is shared test support, and cliRefusal gives the text expected for
    // each decoder error, so a new entry there is tested here without a change.
    for (const orvex::testing::DamagedPicture& c : orvex::testing::damagedPictures()) {
        const Ran r = runCli({"engrave", file(c.name, c.bytes)}, 20);
        EXPECT_EQ(r.status, 2) << c.what << ": " << r.err;
        EXPECT_NE(r.err.find(orvex::testing::cliRefusal(c.error)), std::string::npos) << c.what << ": " << r.err;
    }
}

// Three simulator processes take part: one breaks off, the second finishes the job, and the third
// engraves it whole. The first two results laid together must equal the third.
TEST_F(CliJobs, AJobCutByTheMachineTurningOffIsContinuedAfterTheSimulatorIsRestarted) {
    // This name hides the fixture's file() functions for the rest of the test.
    const std::string file = picture();
    // One preference file is handed to all the runs; it is what carries the interrupted job from
    // one process to the next.
    const std::string prefs = (dir / "prefs").string();
    // Each process starts its numbering at job-0001, so each gets its own folder and the results
    // do not overwrite each other.
    startSim({"--stop-after", "700"}, "run1");
    const Ran first = runCli({"engrave", file, "--time", "3", "--mode", "online", "--absolute", "--prefs", prefs});
    EXPECT_EQ(first.status, 1);
    EXPECT_NE(first.err.find("The machine is turned off"), std::string::npos) << first.err;
    // The process is killed and started again: it remembers nothing of the job.
    stopSim();
    startSim({}, "run2");
    const Ran status = runCli({"status", "--prefs", prefs}, 4);  // time to connect on a loaded machine
    EXPECT_NE(status.out.find("interrupted job\tentries "), std::string::npos) << status.out;
    // The total is one more than the 40 times 24, or 960, pixels of the picture, so another
    // picture size changes this number.
    EXPECT_NE(status.out.find("of 961 certainly engraved"), std::string::npos) << status.out;

    // The first run was online and this one is offline: a job may be continued in the other mode.
    const Ran again = runCli({"engrave", file, "--time", "3", "--mode", "offline", "--absolute", "--continue",
                              "--prefs", prefs});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_NE(again.out.find("continuing from entry "), std::string::npos) << again.out;
    EXPECT_NE(again.out.find("Offline engraving has been completed"), std::string::npos) << again.out;
    // The continued job has completed, so nothing is left to continue and the same request fails
    // with status 1.
    const Ran nothing = runCli({"engrave", file, "--time", "3", "--absolute", "--continue", "--prefs", prefs});
    EXPECT_EQ(nothing.status, 1);
    EXPECT_NE(nothing.err.find("no interrupted job"), std::string::npos) << nothing.err;

    // The whole job on a fresh machine, for comparison.
    stopSim();
    startSim({}, "whole");
    // Without --continue the job starts from its beginning, even with the same preference file.
    EXPECT_EQ(runCli({"engrave", file, "--time", "3", "--mode", "online", "--absolute", "--prefs", prefs}).status, 0);

    // The first argument is the picture to write, and the two results to combine follow it.
    const Ran combined = orvex::testing::runToEnd(
        {orvex::testing::builtProgram("sim/orvex-sim-union"), (dir / "union.png").string(),
         (dir / "run1" / "job-0001.json").string(), (dir / "run2" / "job-0001.json").string()},
        dir / "union.out", dir / "union.err");
    ASSERT_EQ(combined.status, 0) << combined.err;
    std::string error;
    const auto together = orvex::sim::readResultPicture((dir / "whole" / "job-0001.json").string(), error);
    ASSERT_TRUE(together) << error;
    const std::string u = slurp(dir / "union.png");
    orvex::DecodeResult d = orvex::PngJpegCodec().decode(std::vector<std::uint8_t>(u.begin(), u.end()));
    ASSERT_TRUE(d.picture);
    // The origin of the whole job must be that of the combined picture too. Comparing pixels alone
    // would not notice two equal pictures at different places.
    const std::string origin = "origin " + std::to_string(together->placement.minx) + " " +
                               std::to_string(together->placement.miny) + " scale 1";
    EXPECT_NE(combined.out.find(origin), std::string::npos) << combined.out;
    // Both sizes must agree before the loop, which takes its bounds from one picture and reads the
    // other with them.
    ASSERT_EQ(d.picture->width(), together->picture->width());
    ASSERT_EQ(d.picture->height(), together->picture->height());
    // Differences are counted, so a bad result gives one message and not one for each pixel. The
    // decoded PNG is compared by its first channel with the single value the result picture has
    // there.
    int wrong = 0;
    for (int y = 0; y < d.picture->height(); ++y)
        for (int x = 0; x < d.picture->width(); ++x) wrong += d.picture->pixel(x, y)[0] != *together->picture->pixel(x, y);
    EXPECT_EQ(wrong, 0) << "the two runs together differ from the whole job";
}

}  // namespace

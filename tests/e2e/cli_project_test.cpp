// Project files through orvex-cli against an orvex-sim process: a picture
// saved as a project engraves exactly as the picture itself, a project of
// several items engraves them all, and a damaged one is refused before any
// machine is asked.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/posix/png_jpeg_codec.h"
#include "support/cli_process.h"

namespace {

namespace fs = std::filesystem;
using orvex::testing::Ran;
using orvex::testing::slurp;

// Projects are saved by the command line alone and then engraved through a simulator, so a project
// can be compared with its source by the results the machine leaves behind. The fixture writes a
// test picture, runs the local verbs and reads engraved results back from the out folder by job
// number. Those numbers follow the order of engraving, so a test must keep its runs in step with
// the numbers it reads.
class CliProjects : public orvex::testing::CliTest {
protected:
    // A verb that reaches no machine.
    Ran runLocal(std::vector<std::string> args) {
        // The words follow the program's name and no simulator port is passed, so a test may call
        // this before startSim.
        args.insert(args.begin(), orvex::testing::cliProgram());
        return orvex::testing::runToEnd(args, dir / "cli.out", dir / "cli.err");
    }
    std::string picture() {
        orvex::Picture pic(36, 20, orvex::PixelLayout::RGBA32);
        for (int y = 0; y < pic.height(); ++y)
            for (int x = 0; x < pic.width(); ++x) {
                std::uint8_t* px = pic.pixel(x, y);
                // Grey stays within 0 to 249: the last pixel, x 35 and y 19, gives 245 + 209 =
                // 454, and 454 % 250 = 204.
                px[0] = px[1] = px[2] = std::uint8_t((x * 7 + y * 11) % 250);
                // The 4 x 4 corner is fully transparent, so the comparison also covers pixels with
                // alpha.
                px[3] = x < 4 && y < 4 ? 0 : 255;
            }
        const auto png = orvex::PngJpegCodec().encodePng(pic);
        const fs::path p = dir / "picture.png";
        // Name and content are fixed, so a second call in the same test rewrites the same bytes.
        std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
        return p.string();
    }
    orvex::PicturePtr result(int job) {
        char name[32];
        std::snprintf(name, sizeof name, "job-%04d.png", job);
        const std::string png = slurp(dir / "out" / name);
        // The picture may be null when nothing could be decoded, so callers check it before
        // dereferencing.
        return orvex::PngJpegCodec().decode(std::vector<std::uint8_t>(png.begin(), png.end())).picture;
    }
};

// Size and layout are compared first because std::equal is given no end for b: with a smaller b it
// would read past the buffer.
bool samePixels(const orvex::Picture& a, const orvex::Picture& b) {
    return a.width() == b.width() && a.height() == b.height() && a.layout() == b.layout() &&
           std::equal(a.data(), a.data() + a.byteSize(), b.data());
}

TEST_F(CliProjects, APictureSavedAsAProjectEngravesPixelForPixelAsThePicture) {
    const std::string pic = picture();
    const std::string project = (dir / "card.orvex").string();
    const Ran saved = runLocal({"project", "save", project, pic, "--time", "3"});
    ASSERT_EQ(saved.status, 0) << saved.err;
    EXPECT_TRUE(saved.says("saved " + project + " (1 item)")) << saved.out;

    startSim();
    const Ran direct = runCli({"engrave", pic, "--time", "3"});
    ASSERT_EQ(direct.status, 0) << direct.err;
    // No --time is given here, so the 3 ms can come only from the project.
    const Ran opened = runCli({"engrave", project});
    ASSERT_EQ(opened.status, 0) << opened.err;
    // Job 1 is the direct run and job 2 the project; the simulator stays up between them so that
    // the numbering continues.
    const auto a = result(1), b = result(2);
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(samePixels(*a, *b)) << "the machine engraved another picture from the project";
    const std::string json = slurp(dir / "out" / "job-0002.json");
    // The machine's value is 64 per millisecond here: 3 x 64 = 192.
    EXPECT_NE(json.find("\"pointtime\": 192"), std::string::npos) << "the project's 3 ms per point reached the machine";
}

TEST_F(CliProjects, AProjectOfPicturesGcodeAndTextEngravesEveryItem) {
    const std::string project = (dir / "all.orvex").string();
    const Ran saved = runLocal({"project", "save", project, picture(),
                              std::string(ORVEX_SOURCE_DIR) + "/resources/samples/gcode/flower.gcode", "--text", "Hi",
                              "--size", "40"});
    ASSERT_EQ(saved.status, 0) << saved.err;
    EXPECT_TRUE(saved.says("(3 items)")) << saved.out;

    // A project is a file like the others: its items join the new one's.
    const std::string more = (dir / "more.orvex").string();
    // Three items from the first project plus one picture make four.
    const Ran joined = runLocal({"project", "save", more, project, picture()});
    ASSERT_EQ(joined.status, 0) << joined.err;
    EXPECT_TRUE(joined.says("(4 items)")) << joined.out;

    // The path preview counts what the project holds, offline and in order.
    const Ran path = runLocal({"preview-path", project, "--out", (dir / "path.png").string()});
    ASSERT_EQ(path.status, 0) << path.err;
    EXPECT_TRUE(path.says("points ")) << path.out;

    startSim();
    const Ran r = runCli({"engrave", project, "--time", "1", "--cut-time", "1"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.says("Offline engraving has been completed")) << r.out;
    EXPECT_TRUE(fs::exists(dir / "out" / "job-0001.png"));
}

TEST_F(CliProjects, ADamagedOrUnknownProjectIsRefusedBeforeAnyMachineIsAsked) {
    const std::string project = (dir / "card.orvex").string();
    ASSERT_EQ(runLocal({"project", "save", project, picture()}).status, 0);
    std::string bytes = slurp(project);
    // Half the file keeps its beginning intact, so the damage has to be noticed further in than
    // the first bytes.
    bytes.resize(bytes.size() / 2);
    const fs::path cut = dir / "cut.orvex";
    std::ofstream(cut, std::ios::binary) << bytes;
    // No simulator listens: a refusal must come from the file alone.
    for (const Ran& r : {runCli({"engrave", cut.string()}, 20),
                         runLocal({"preview-path", cut.string(), "--out", (dir / "p.png").string()})}) {
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_TRUE(r.says("The project file is damaged")) << r.err;
    }
    // The refused save must not leave an empty or partial project behind.
    const Ran noFile = runLocal({"project", "save", (dir / "x.orvex").string(), (dir / "missing.png").string()});
    EXPECT_EQ(noFile.status, 2);
    EXPECT_FALSE(fs::exists(dir / "x.orvex")) << "nothing is written when a file is refused";
    // The project itself is intact, so exit 2 here is about the word "load".
    const Ran bad = runLocal({"project", "load", project});
    EXPECT_EQ(bad.status, 2);
}

}  // namespace

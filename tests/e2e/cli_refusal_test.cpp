// Jobs the preparation refuses, run through orvex-cli against an orvex-sim
// process: each ends at once with the refusal and exit 2, under a hard
// timeout that kills a run that would hang, and no job reaches the machine.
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

// Texts the app shows for a refused job.
const char* const kTooLarge = "The size exceeds the range of machine engraving";
const char* const kNothing = "Nothing to engrave";

class CliRefusals : public orvex::testing::CliTest {
protected:
    // The command line killed after `hardSeconds` whatever it does; it is
    // given no --seconds of its own, so a wait without end shows as a kill.
    Ran runBounded(const std::vector<std::string>& words, int hardSeconds = 20) {
        std::vector<std::string> args{"/usr/bin/timeout", "-s", "KILL", std::to_string(hardSeconds)};
        for (const std::string& w : orvex::testing::cliCommand(words, sim.port())) args.push_back(w);
        return orvex::testing::runToEnd(args, dir / "cli.out", dir / "cli.err");
    }
    std::string picture(int w, int h) {
        orvex::Picture pic(w, h, orvex::PixelLayout::RGBA32);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                std::uint8_t* px = pic.pixel(x, y);
                px[0] = px[1] = px[2] = 0;
                px[3] = 255;
            }
        const auto png = orvex::PngJpegCodec().encodePng(pic);
        const fs::path p = dir / ("p" + std::to_string(w) + "x" + std::to_string(h) + ".png");
        std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
        return p.string();
    }
    std::string verticalLine() {
        const fs::path p = dir / "v.gcode";
        std::ofstream(p) << "G1 X0 Y0\nG1 X0 Y50\n";
        return p.string();
    }
};

// Lines of `err` that give `reason`, as the status line ("orvex: ") or as
// the command line's own word ("orvex-cli: ").
int timesSaid(const std::string& err, const std::string& reason) {
    int n = 0;
    for (const char* prefix : {"orvex: ", "orvex-cli: "})
        for (std::size_t at = err.find(prefix + reason); at != std::string::npos; at = err.find(prefix + reason, at + 1))
            if (at == 0 || err[at - 1] == '\n') ++n;
    return n;
}

TEST_F(CliRefusals, EveryRefusedJobEndsAtOnceWithItsReasonAndNothingReachesTheMachine) {
    ASSERT_TRUE(sim.start({"--out", (dir / "out").string()}, dir / "sim.out")) << sim.log();
    struct Case {
        std::vector<std::string> words;
        const char* reason;  // nullptr: either refusal text
    };
    std::vector<Case> cases;
    const std::string line = verticalLine();
    const std::string tall = picture(1, 8192), tallWide = picture(8, 8192), wide = picture(8192, 8);
    for (const char* mode : {"online", "offline", "sd"}) {
        cases.push_back({{"engrave", line, "--mode", mode}, kNothing});
        cases.push_back({{"engrave", tall, "--mode", mode}, kTooLarge});
        cases.push_back({{"engrave", tallWide, "--mode", mode}, nullptr});
        cases.push_back({{"engrave", wide, "--mode", mode}, nullptr});
    }
    for (const char* text : {"I", "-", "|", ".", "_", "l"})
        cases.push_back({{"engrave", "--text", text, "--size", "5"}, nullptr});
    cases.push_back({{"preview", line}, kNothing});
    cases.push_back({{"preview", tall}, kTooLarge});
    for (const Case& c : cases) {
        const Ran r = runBounded(c.words);
        std::string named;
        for (const std::string& w : c.words) named += w + " ";
        EXPECT_EQ(r.status, 2) << named << "\n" << r.err;
        // Said once: by the status line, or by the command line itself.
        if (c.reason)
            EXPECT_EQ(timesSaid(r.err, c.reason), 1) << named << r.err;
        else
            EXPECT_EQ(timesSaid(r.err, kNothing) + timesSaid(r.err, kTooLarge), 1) << named << r.err;
        EXPECT_EQ(r.err.find("did not finish"), std::string::npos) << named << r.err;
    }
    // The machine heard the connections and nothing of a job.
    const std::string log = sim.log();
    EXPECT_NE(log.find("application at"), std::string::npos) << log;
    EXPECT_EQ(log.find("job "), std::string::npos) << log;
}

TEST_F(CliRefusals, ThePathPreviewOfARefusedJobSaysWhyAndExitsTwo) {
    const std::string line = verticalLine();
    const std::string tall = picture(1, 8192);
    const struct {
        std::string file;
        const char* reason;
    } cases[] = {{line, kNothing}, {tall, kTooLarge}};
    for (const auto& c : cases) {
        std::vector<std::string> args{"/usr/bin/timeout", "-s", "KILL", "20", orvex::testing::cliProgram(),
                                      "preview-path", c.file, "--out", (dir / "path.png").string()};
        const Ran r = orvex::testing::runToEnd(args, dir / "cli.out", dir / "cli.err");
        EXPECT_EQ(r.status, 2) << c.file << r.err;
        EXPECT_EQ(timesSaid(r.err, c.reason), 1) << r.err;
        EXPECT_FALSE(fs::exists(dir / "path.png"));
    }
}

}  // namespace

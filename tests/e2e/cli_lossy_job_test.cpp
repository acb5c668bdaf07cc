// orvex-cli engraving online against an orvex-sim process that loses a
// fifth of the datagrams both ways: it follows the job to the machine's own
// word, and never says the job ended early while the machine engraved.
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

class CliLossyJob : public orvex::testing::CliTest, public ::testing::WithParamInterface<int> {};

TEST_P(CliLossyJob, EndsWithTheMachinesWordNeverEarly) {
    ASSERT_TRUE(sim.start({"--out", (dir / "out").string(), "--loss", "20", "--seed", std::to_string(GetParam())},
                          dir / "sim.out"))
        << sim.log();
    orvex::Picture pic(40, 24, orvex::PixelLayout::RGBA32);
    for (int y = 0; y < pic.height(); ++y)
        for (int x = 0; x < pic.width(); ++x) {
            std::uint8_t* px = pic.pixel(x, y);
            px[0] = px[1] = px[2] = std::uint8_t((x * 5 + y * 3) % 256);
            px[3] = 255;
        }
    const auto png = orvex::PngJpegCodec().encodePng(pic);
    const fs::path file = dir / "picture.png";
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));

    std::vector<std::string> args{"/usr/bin/timeout", "-s", "KILL", "120"};
    for (const std::string& w :
         orvex::testing::cliCommand({"engrave", file.string(), "--time", "3", "--mode", "online"}, sim.port()))
        args.push_back(w);
    const Ran r = orvex::testing::runToEnd(args, dir / "cli.out", dir / "cli.err");
    EXPECT_FALSE(r.says("ended before it was complete")) << r.err;
    const std::string json = slurp(dir / "out" / "job-0001.json");
    if (r.status == 0) {
        EXPECT_NE(r.out.find("Online engraving has been completed"), std::string::npos) << r.out;
        EXPECT_NE(json.find("\"outcome\": \"completed\""), std::string::npos) << json;
    } else {
        // Only a link given up by its own rules may end it otherwise.
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_TRUE(r.says("the job's state on the machine is unknown")) << r.err;
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, CliLossyJob, ::testing::Range(1, 7));

}  // namespace

// orvex-cli within a phone's memory: an 8192 x 8192 picture goes from file
// to the finished offline job image under a data limit a phone would give
// an app, and the simulator receives the job the work area builds of it.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/app.h"
#include "app/F.h"
#include "platform/fakes/fake_media.h"
#include "platform/posix/png_jpeg_codec.h"
#include "support/app_harness.h"
#include "support/cli_process.h"

#if defined(__SANITIZE_ADDRESS__)
#define ORVEX_SHADOW_MEMORY 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORVEX_SHADOW_MEMORY 1
#endif
#endif

namespace {

namespace fs = std::filesystem;
using orvex::testing::ProcessLimits;
using orvex::testing::Ran;
using orvex::testing::slurp;

constexpr int kSide = 8192;
// Heap and private mappings together, the way a phone counts an app.
constexpr std::size_t kPhoneBudget = std::size_t(600) << 20;

// Rings and a cross of dark strokes on white, a tenth of the area engraved.
std::vector<std::uint8_t> drawingPng(int n) {
    orvex::Picture p(n, n, orvex::PixelLayout::Grey8);
    const double c = n / 2.0;
    for (int y = 0; y < n; ++y) {
        std::uint8_t* row = p.row(y);
        for (int x = 0; x < n; ++x) {
            const double dx = x - c, dy = y - c, r = std::sqrt(dx * dx + dy * dy);
            const bool on = std::fmod(r, n / 40.0) < n / 400.0 || std::abs(dx) < n / 800.0 || std::abs(dy) < n / 800.0;
            row[x] = on ? std::uint8_t((x / 64 + y / 64) % 120) : 255;
        }
    }
    return orvex::PngJpegCodec().encodePng(p);
}

// A JSON number field of the simulator's summary, or -1.
long field(const std::string& json, const std::string& name) {
    const auto at = json.find("\"" + name + "\": ");
    if (at == std::string::npos) return -1;
    return std::stol(json.substr(at + name.size() + 4));
}

class CliMemory : public orvex::testing::CliTest {
protected:
    std::string file;
    std::vector<std::uint8_t> png;

    void SetUp() override {
#ifdef ORVEX_SHADOW_MEMORY
        // The sanitizer's shadow memory is itself a private mapping far
        // larger than any data limit.
        GTEST_SKIP() << "a data limit cannot hold a sanitized build";
#endif
        CliTest::SetUp();
        if (IsSkipped()) return;
        png = drawingPng(kSide);
        file = (dir / "big.png").string();
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    }
};

TEST_F(CliMemory, An8192PicturesOfflineJobIsBuiltAndEngravedWithinAPhonesDataLimit) {
    // The job the work area builds of the same file with no limit, for the
    // machine the simulator plays (model 1).
    orvex::testing::AppHarness h;
    orvex::PngJpegCodec codec;
    orvex::FakeMedia media;
    media.files["/pick/file"] = png;
    orvex::Services s = h.fake.services();
    s.codec = &codec;
    s.media = &media;
    h.app = std::make_unique<orvex::App>(s);
    h.app->start();
    orvex::F& f = h.app->f;
    f.readconfig(1);
    f.openpicisfoldercheckbox.setValue(true);
    h.app->widgets.get<orvex::Button>("openpicbtn").press();
    ASSERT_TRUE(media.answer("/pick/file"));
    ASSERT_TRUE(f.clist());
    ASSERT_TRUE(f.clxbuf());
    const long entries = long(f.list.size());
    const long blocks = f.image.blockcount;
    h.app.reset();

    // What is built matters here, not how long the head takes over it.
    ASSERT_TRUE(sim.start({"--out", (dir / "out").string(), "--plain-timing"}, dir / "sim.out")) << sim.log();
    const Ran r = orvex::testing::runCli(dir, {"engrave", file, "--mode", "offline", "--time", "0.01"}, sim.port(), 60,
                                         ProcessLimits{kPhoneBudget, 60});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Offline engraving has been completed"), std::string::npos) << r.out;
    const std::string json = slurp(dir / "out" / "job-0001.json");
    EXPECT_NE(json.find("\"outcome\": \"completed\""), std::string::npos) << json;
    EXPECT_EQ(field(json, "points"), entries) << json;
    EXPECT_EQ(field(json, "blocks"), blocks) << json;
    EXPECT_EQ(field(json, "crcPassed"), blocks) << json;
    EXPECT_EQ(field(json, "crcFailed"), 0) << json;
}

TEST_F(CliMemory, APictureThatDoesNotFitTheDataLimitIsRefusedWithAMessage) {
    // Far below what one byte a pixel and the item need: the limit bites,
    // and the command says so instead of ending abruptly.
    const Ran r = orvex::testing::runCli(dir, {"engrave", file, "--mode", "offline"},
                                         orvex::testing::unusedLoopbackPort(), 20, ProcessLimits{std::size_t(120) << 20, 60});
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find("not enough memory for the picture"), std::string::npos) << r.err;
}

}  // namespace

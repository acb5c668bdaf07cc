// Honest numbers against the simulator: the estimate shown before a job and
// the time the simulated machine then takes agree, online and offline, for
// packaged samples; the point count follows the work area, not the last job.
#include <fstream>
#include <iterator>

#include "engrave_fixture.h"
#include "job/estimate.h"
#include "job/lenient_number.h"
#include "platform/posix/png_jpeg_codec.h"

using namespace orvex;
using namespace orvex::testing;

namespace {

std::vector<std::uint8_t> sampleBytes(const std::string& name) {
    std::ifstream in(std::string(ORVEX_SOURCE_DIR) + "/resources/samples/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct SampleCase {
    const char* sample;
    bool gcode;
    std::uint8_t mode;
};

void PrintTo(const SampleCase& c, std::ostream* os) { *os << c.sample << " mode " << int(c.mode); }

class Estimate : public EngraveTest, public ::testing::WithParamInterface<SampleCase> {
protected:
    void SetUp() override {
        startMachine();
        startApp();
        online();
    }
    // The sample as the library adds it, then made 12 mm wide so the
    // simulated head is quick.
    tp* addSample(const SampleCase& c) {
        const auto bytes = sampleBytes(c.sample);
        EXPECT_FALSE(bytes.empty()) << c.sample;
        F& f = app->f;
        tp* t = nullptr;
        if (c.gcode) {
            t = f.loadgcode(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), true);
        } else {
            PngJpegCodec codec;
            PicturePtr p = codec.decode(bytes).picture;
            EXPECT_NE(p, nullptr) << c.sample;
            if (p) t = f.loadtp(p, true, true, false);
        }
        EXPECT_NE(t, nullptr) << c.sample;
        if (!t) return nullptr;
        f.zoomblcheckbox.setValue(true);
        f.widthnum.setValue("12");
        f.widthnum.end();
        return f.nowtp;
    }
};

TEST_P(Estimate, TheEstimateBeforeAJobIsTheSimulatedMachinesTimeWithinATenth) {
    const SampleCase c = GetParam();
    ASSERT_NE(addSample(c), nullptr);
    go(500);  // a few ticks of the work area
    F& f = app->f;
    const std::int32_t estimate = f.yugutime;
    ASSERT_GT(estimate, 0);
    EXPECT_EQ(text("nowtimelabel"), "ET " + estimateClock(estimate).text);
    const std::string points = text("pointstext");
    ASSERT_FALSE(points.empty()) << "the work area's point count is shown before the job";

    const sim::EngravingResult* r = playToEnd(c.mode, 600000);
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->outcome, sim::JobOutcome::Completed) << r->detail;
    // The count shown before the job was the job's own.
    EXPECT_EQ(points, std::to_string(r->received.size()));
    const double took = double(r->engravingMs);
    EXPECT_NEAR(took, estimate, 0.1 * estimate) << "estimate " << estimate << " ms, engraved in " << took << " ms";
}

// Every packaged sample, online and offline.
std::vector<SampleCase> everySample() {
    std::vector<SampleCase> all;
    for (std::uint8_t mode : {o::mode_zx, o::mode_lxauto}) {
        for (const char* p : {"pictures/gradient.png", "pictures/lettering.png", "pictures/rings.png",
                              "pictures/star.png", "pictures/sunburst.png", "pictures/waves.png"})
            all.push_back({p, false, mode});
        for (const char* g : {"gcode/flower.gcode", "gcode/spiral.gcode", "gcode/square.gcode", "gcode/star.gcode"})
            all.push_back({g, true, mode});
    }
    return all;
}

INSTANTIATE_TEST_SUITE_P(Samples, Estimate, ::testing::ValuesIn(everySample()));

class Numbers : public EngraveTest {
protected:
    void SetUp() override {
        startMachine();
        startApp();
        online();
    }
};

TEST_F(Numbers, ThePointCountFollowsTheWorkAreaAfterAJobAndClearsWhenItIsEmpty) {
    addPicture(40, 20);
    go(500);
    const sim::EngravingResult* r = playToEnd(o::mode_zx);
    ASSERT_NE(r, nullptr);
    const std::string afterJob = text("pointstext");
    EXPECT_EQ(afterJob, std::to_string(r->received.size()));

    // A second picture: the count is the new composition's, not the last job's.
    addPicture(30, 30, 9);
    go(500);
    const std::string now = text("pointstext");
    EXPECT_NE(now, afterJob);
    app->f.listisok = false;
    ASSERT_TRUE(app->f.clist());
    EXPECT_EQ(now, std::to_string(app->f.list.size()));
    EXPECT_FALSE(text("nowtimelabel").empty());

    app->widgets.get<Button>("deletbtn0").press();
    go(500);
    EXPECT_TRUE(app->f.listtp.empty());
    EXPECT_EQ(text("pointstext"), "");
    EXPECT_EQ(text("nowtimelabel").rfind("ET ", 0), std::string::npos) << "no estimate of what is gone";
}

}  // namespace

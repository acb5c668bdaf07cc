// The SD card's file: engraving and previewing it (the short header), new
// engraving values stored with it, and deleting it.
#include "app_side.h"

using namespace orvex;
using namespace orvex::sim;
using namespace orvex::sim::testing;

namespace {

class SdCard : public JobOnFakeNet {
protected:
    PointList file = samplePoints(30, 20);

    void SetUp() override { begin(); }
    // Downloads `file` to the card (mode 2).
    void putFile(const Values& v = {}) {
        // The image is handed to the application side before the header goes out, because the
        // download that the header starts takes its bytes from there.
        const JobImage img = imageOf(file);
        side->image = bytesOf(img);
        ask(o::intlxdk, offlineHeader(o::mode_dsd, img, v));
        ASSERT_TRUE(runUntil([&] { return idle(); }, 10000));
        // A failed ASSERT in this helper returns from the helper and not from the test that called
        // it.
        ASSERT_TRUE(engine().stores().at(Store::SdCard).has_value());
    }
    // Two bytes, the mode and the preview mode, take the place of the full header that putFile
    // sends, since the file's own details are already on the card.
    Received shortHeader(std::uint8_t mode, std::uint8_t previewMode = 0) { return ask(o::intlxdk, {mode, previewMode}); }
    Received dk(std::vector<std::uint8_t> payload) { return ask(o::dkconfig, payload); }
    // dkconfig 11: pointtime, cuttime, dkA, dkpwm, cutA, cutpwm.
    static std::vector<std::uint8_t> sdValues(const Values& v) {
        std::vector<std::uint8_t> p{o::dk_sdparams};
        putValues(p, v);
        return p;
    }
};

struct EmptyCardCase {
    const char* label;
    std::vector<std::uint8_t> payload;
    // The command to send, then the values expected in bytes 11 and 12 of its answer.
    std::uint8_t code, first, second;
};

// The test library finds this by argument lookup, so it must stay in the namespace of the struct.
// Failures then show the label and not a dump of bytes.
void PrintTo(const EmptyCardCase& c, std::ostream* os) { *os << c.label; }

class EmptySdCard : public SdCard, public ::testing::WithParamInterface<EmptyCardCase> {};

// No file is put on the card first. Besides giving the right answer, the machine has to stay idle:
// a header for a missing file must not start a job.
TEST_P(EmptySdCard, AnswersThatThereIsNoFile) {
    const auto& c = GetParam();
    const Received a = ask(c.code, c.payload);
    EXPECT_EQ(a.at(11), c.first);
    EXPECT_EQ(a.at(12), c.second);
    EXPECT_TRUE(idle());
}

// The two headers are answered with the idle state and their own mode, the two dkconfig commands
// with their own subcommand and 0. The labels become part of the test names, which allow letters,
// digits and underscores but no spaces.
INSTANTIATE_TEST_SUITE_P(
    Commands, EmptySdCard,
    ::testing::Values(EmptyCardCase{"engrave", {o::mode_dksd, 0}, o::intlxdk, zt::ztide, o::mode_dksd},
                      EmptyCardCase{"preview", {o::mode_psd, 0}, o::intlxdk, zt::ztide, o::mode_psd},
                      EmptyCardCase{"store_values", {o::dk_sdparams, 64, 0, 64, 0, 100, 255, 100, 255}, o::dkconfig,
                                    o::dk_sdparams, 0},
                      EmptyCardCase{"delete", {o::dk_sddelete}, o::dkconfig, o::dk_sddelete, 0}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(SdCard, EngravesItsFileAndReportsTheSdMode) {
    putFile();
    // Reports left from the download are thrown away, so that the single report expected below
    // belongs to the engraving.
    side->reports.clear();
    const Received a = shortHeader(o::mode_dksd);
    EXPECT_EQ(a.at(11), zt::ztlxdking);
    EXPECT_EQ(a.at(12), o::mode_dksd);
    ASSERT_TRUE(runUntil([&] { return idle(); }, 5000));
    const EngravingResult* r = engine().lastResult();
    EXPECT_EQ(r->mode, o::mode_dksd);
    EXPECT_EQ(r->outcome, JobOutcome::Completed);
    EXPECT_EQ(r->received.lists, file.lists);
    ASSERT_EQ(side->reports.size(), 1u);
    EXPECT_EQ(side->reports[0].zt, zt::ztide);
    EXPECT_EQ(side->reports[0].mode, o::mode_dksd);
}

TEST_F(SdCard, PreviewsItsFilesBoxUntilAskedAgain) {
    putFile();
    const Received a = shortHeader(o::mode_psd, 2);
    EXPECT_EQ(a.at(11), zt::ztpreviewing);
    EXPECT_EQ(a.at(12), o::mode_psd);
    // The last two values are the midpoints of the box: (10 + 300) / 2 = 155 and (20 + 400) / 2 =
    // 210.
    EXPECT_EQ(sim->state().previewBox, (std::array<std::uint16_t, 6>{10, 20, 300, 400, 155, 210}));
    EXPECT_EQ(sim->state().previewMode, 2);
    EXPECT_EQ(statusNow().zt, zt::ztpreviewing);
    // The same header works as a switch: sent while the preview runs, it ends it and is answered
    // with the idle state.
    const Received off = shortHeader(o::mode_psd, 2);
    EXPECT_EQ(off.at(11), zt::ztide);
    EXPECT_EQ(off.at(12), o::mode_psd);
}

TEST_F(SdCard, StoresNewValuesOnlyWhenTheyDifferAndEngravesWithThem) {
    Values v;
    putFile(v);
    EXPECT_EQ(dk(sdValues(v)).at(12), 2);  // unchanged
    Values faster = v;
    faster.pointtime = 16;
    faster.dkA = 80;
    EXPECT_EQ(dk(sdValues(faster)).at(12), 1);
    // Sending the faster values again gives 2, which shows that the comparison is with what was
    // stored last and not with what came with the download.
    EXPECT_EQ(dk(sdValues(faster)).at(12), 2);

    shortHeader(o::mode_dksd);
    // The parameters are read while the job is running, hence the check for null before they are
    // used.
    ASSERT_NE(engine().runningParams(), nullptr);
    EXPECT_EQ(engine().runningParams()->pointtime, 16);
    EXPECT_EQ(engine().runningParams()->dkA, 80);
}

// The answers to the delete command tell four situations apart by three values: 2 while the file
// is being engraved and again while it is previewed, 1 when it is deleted, and 0 when there is
// nothing left to delete. Each use has to be stopped before the next step.
TEST_F(SdCard, RefusesToDeleteTheFileItIsUsingAndDeletesItAfterwards) {
    putFile();
    shortHeader(o::mode_dksd);
    EXPECT_EQ(dk({o::dk_sddelete}).at(12), 2);
    ask(o::stop);
    shortHeader(o::mode_psd);
    EXPECT_EQ(dk({o::dk_sddelete}).at(12), 2);
    ask(o::stop);
    EXPECT_EQ(dk({o::dk_sddelete}).at(12), 1);
    EXPECT_EQ(dk({o::dk_sddelete}).at(12), 0);
    EXPECT_EQ(shortHeader(o::mode_dksd).at(11), zt::ztide);
}

TEST_F(SdCard, KeepsItsFileThroughARestartWhileMemoryForgets) {
    putFile();
    const JobImage img = imageOf(file);
    side->image = bytesOf(img);
    ask(o::intlxdk, offlineHeader(o::mode_ram_dk, img));
    ASSERT_TRUE(runUntil([&] { return idle(); }, 5000));
    // Memory must be shown to hold a job before the restart; otherwise finding it empty afterwards
    // would prove nothing.
    ASSERT_TRUE(engine().stores().at(Store::Memory).has_value());
    sim->shutDown(now);
    run(500);
    sim->powerOn();
    EXPECT_FALSE(engine().stores().at(Store::Memory).has_value());
    EXPECT_TRUE(engine().stores().at(Store::SdCard).has_value());
}

}  // namespace

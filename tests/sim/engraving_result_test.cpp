// What a job leaves behind: its picture and its summary, in memory and on disk.
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "app_side.h"
#include "platform/posix/png_jpeg_codec.h"

using namespace orvex;
using namespace orvex::sim;
using namespace orvex::sim::testing;

namespace {

// Reads a pixel by its row from the top. Rows are stored bottom first, so in a picture 3 high, row
// 0 from the top is stored row 2.
std::uint8_t greyAt(const Picture& p, int x, int yFromTop) { return *p.pixel(x, p.height() - 1 - yFromTop); }

TEST(Raster, DrawsPicturePointsDarkerTheDarkerTheirType) {
    PointList l;
    l.push(1, 0, pointtype::marker);
    // One point per type, each a column further right, so column x of the picture holds type x +
    // 4.
    for (int t = pointtype::lightest; t <= pointtype::darkest; ++t) l.push(10 + t, 5, std::uint8_t(t));
    RasterPlacement at;
    const PicturePtr p = rasterise(l, l.size(), &at);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->layout(), PixelLayout::Grey8);
    // The marker at (1, 0) is no position: the box is the 61 points of row 5.
    EXPECT_EQ(p->width(), 61);
    EXPECT_EQ(p->height(), 1);
    EXPECT_EQ(at.minx, 14);
    EXPECT_EQ(at.miny, 5);
    EXPECT_EQ(greyAt(*p, 0, 0), 240);   // type 4
    EXPECT_EQ(greyAt(*p, 60, 0), 0);    // type 64
    // Strictly less, so no two neighbouring types may share a shade.
    for (int x = 1; x < 61; ++x) EXPECT_LT(greyAt(*p, x, 0), greyAt(*p, x - 1, 0)) << x;
}

TEST(Raster, KeepsTheDarkerOfTwoPassesAndPutsTheTopRowOnTop) {
    PointList l;
    l.push(0, 0, 60);
    // Pushed after the darker point on purpose: a raster that let the last write win would fail
    // here.
    l.push(0, 0, 10);  // a lighter second pass
    l.push(3, 2, 30);
    const PicturePtr p = rasterise(l, l.size());
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(greyAt(*p, 0, 0), greyOf(60));
    EXPECT_EQ(*p->pixel(0, 2), greyOf(60));  // rows are stored bottom first
    EXPECT_EQ(greyAt(*p, 3, 2), greyOf(30));
    // Inside the box but never hit, so it stays white.
    EXPECT_EQ(greyAt(*p, 1, 1), 255);
}

TEST(Raster, DrawsGcodeRunsAsLinesAndLeavesTheGapsBetweenRunsBlank) {
    PointList l;
    // The marker lies where the first run passes, so it cannot affect the box. The runs and the
    // dot alone span 0 to 10 by 0 to 8, hence 11 by 9 pixels.
    l.push(2, 0, pointtype::marker);
    l.push(0, 0, pointtype::runstart);
    l.push(10, 0, pointtype::runend);
    l.push(0, 4, pointtype::runstart);  // reached with the laser off from (10, 0)
    l.push(0, 8, pointtype::runinside);
    l.push(4, 8, pointtype::runend);
    // A dot stands alone: it is drawn where it is and belongs to no run.
    l.push(8, 6, pointtype::dot);
    const PicturePtr p = rasterise(l, l.size());
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->width(), 11);
    ASSERT_EQ(p->height(), 9);
    // Only the two ends are in the list, so the pixels between them must come from line drawing.
    for (int x = 0; x <= 10; ++x) EXPECT_EQ(greyAt(*p, x, 0), 0) << x;
    for (int y = 4; y <= 8; ++y) EXPECT_EQ(greyAt(*p, 0, y), 0) << y;
    for (int x = 0; x <= 4; ++x) EXPECT_EQ(greyAt(*p, x, 8), 0) << x;
    EXPECT_EQ(greyAt(*p, 8, 6), 0);
    // (5, 2) is the exact midpoint of that move, so a line joining the runs by mistake would
    // blacken it.
    EXPECT_EQ(greyAt(*p, 5, 2), 255);  // on the move from (10, 0) to (0, 4)
    EXPECT_EQ(greyAt(*p, 0, 2), 255);
}

TEST(Raster, CoversOnlyWhatWasEngravedAndNothingWithoutPoints) {
    PointList l;
    l.push(0, 0, 40);
    l.push(100, 100, 40);
    // The second argument is how many points were engraved. With 1 the far point is left out of
    // the box too, which would otherwise be 101 wide.
    const PicturePtr p = rasterise(l, 1);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->width(), 1);
    EXPECT_EQ(rasterise(l, 0), nullptr);
    PointList markers;
    markers.push(1, 0, pointtype::marker);
    // Markers hold no position, so a list of nothing else has no box and gives no picture, just
    // like zero points.
    EXPECT_EQ(rasterise(markers, 1), nullptr);
}

TEST(Raster, ScalesAWideJobDownToItsLargestSide) {
    PointList l;
    l.push(0, 0, 64);
    l.push(60000, 10, 64);
    RasterPlacement at;
    const PicturePtr p = rasterise(l, l.size(), &at);
    ASSERT_NE(p, nullptr);
    EXPECT_LE(p->width(), maxRasterSide);
    // 60001 columns do not fit, so 15 units share one pixel and x = 60000 lands in column 4000.
    EXPECT_EQ(at.scale, 15);
    // Both points end up in row 0, because y = 10 is less than one scaled pixel.
    EXPECT_EQ(greyAt(*p, p->width() - 1, 0), 0);
}

class ResultFiles : public JobOnFakeNet {
protected:
    std::filesystem::path dir;
    void SetUp() override {
        // The process id keeps two runs of the suite at once apart.
        dir = std::filesystem::path(::testing::TempDir()) /
              ("orvex-sim-results-" + std::to_string(::getpid()) + "-" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    static std::string slurp(const std::filesystem::path& p) {
        std::ifstream f(p, std::ios::binary);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }
};

TEST_F(ResultFiles, EachJobWritesItsPictureAndSummaryUnderItsNumber) {
    SimOptions o;
    o.outDir = dir.string();
    begin(o);
    const PointList pts = samplePoints(30, 20);
    side->points = pts;
    ask(o::intzxdk, onlineHeader(pts.size()));
    // The first job must finish before the second header is sent, otherwise the outcomes and file
    // numbers below would not line up.
    ASSERT_TRUE(runUntil([&] { return idle(); }, 5000));
    ask(o::intzxdk, onlineHeader(pts.size()));
    // Long enough for the second job to be under way, short enough that the stop catches it before
    // its end.
    run(100);
    ask(o::stop);

    // A stopped job counts and is written just like a completed one.
    EXPECT_EQ(sim->counters().resultsWritten, 2u);
    PngJpegCodec codec;
    const std::string png = slurp(dir / "job-0001.png");
    const auto decoded = codec.decode({png.begin(), png.end()});
    ASSERT_NE(decoded.picture, nullptr);
    // The file is decoded again and compared with the raster still held in memory, so an encoder
    // that wrote a wrong size is noticed.
    EXPECT_EQ(decoded.picture->width(), engine().results()[0].raster->width());
    EXPECT_EQ(decoded.picture->height(), engine().results()[0].raster->height());

    const std::string first = slurp(dir / "job-0001.json");
    // The summary is searched as text, so these checks also fix its key names and the space after
    // each colon.
    EXPECT_NE(first.find("\"outcome\": \"completed\""), std::string::npos) << first;
    EXPECT_NE(first.find("\"points\": " + std::to_string(pts.size())), std::string::npos) << first;
    EXPECT_NE(first.find("\"mode\": 5"), std::string::npos) << first;
    EXPECT_NE(first.find("\"picture\": \"job-0001.png\""), std::string::npos) << first;
    const std::string second = slurp(dir / "job-0002.json");
    EXPECT_NE(second.find("\"outcome\": \"stopped\""), std::string::npos) << second;
}

TEST_F(ResultFiles, StartedAgainOnAFolderWithResultsItNumbersItsJobsAfterTheLastOne) {
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "job-0007.json") << "earlier run";
    std::ofstream(dir / "job-0003.png") << "earlier picture";
    std::ofstream(dir / "job-0042.txt") << "not a result";
    std::ofstream(dir / "job-x9.json") << "not a number";
    EXPECT_EQ(lastResultNumber(dir.string()), 7);
    EXPECT_EQ(lastResultNumber((dir / "missing").string()), 0);

    SimOptions o;
    o.outDir = dir.string();
    begin(o);
    side->points = samplePoints(3, 3);
    ask(o::intzxdk, onlineHeader(side->points.size()));
    ASSERT_TRUE(runUntil([&] { return idle(); }, 2000));
    EXPECT_EQ(slurp(dir / "job-0007.json"), "earlier run") << "an earlier result is never overwritten";
    EXPECT_TRUE(std::filesystem::exists(dir / "job-0008.json"));
    EXPECT_TRUE(std::filesystem::exists(dir / "job-0008.png"));
    EXPECT_FALSE(std::filesystem::exists(dir / "job-0001.json"));
    EXPECT_EQ(lastResultNumber(dir.string()), 8);
}

TEST_F(ResultFiles, WithoutADirectoryNothingIsWrittenButTheResultIsKept) {
    begin();
    side->points = samplePoints(3, 3);
    ask(o::intzxdk, onlineHeader(side->points.size()));
    ASSERT_TRUE(runUntil([&] { return idle(); }, 2000));
    // The machine must not create a directory nobody asked for.
    EXPECT_FALSE(std::filesystem::exists(dir));
    EXPECT_EQ(sim->counters().resultsWritten, 0u);
    ASSERT_NE(engine().lastResult(), nullptr);
    EXPECT_NE(engine().lastResult()->raster, nullptr);
}

TEST_F(ResultFiles, AnUnwritableDirectoryIsCountedAndTheJobStillEnds) {
    std::filesystem::create_directories(dir.parent_path());
    // A plain file takes the directory's name, so creating anything below it fails. Unlike removed
    // permissions, this also works for a privileged user. The temporary stream closes at the end
    // of the statement.
    std::ofstream(dir.string()) << "a file where the directory should be";
    SimOptions o;
    o.outDir = (dir / "sub").string();
    begin(o);
    side->points = samplePoints(3, 3);
    ask(o::intzxdk, onlineHeader(side->points.size()));
    ASSERT_TRUE(runUntil([&] { return idle(); }, 2000));
    // One error for the whole job, although a picture and a summary were due.
    EXPECT_EQ(sim->counters().resultWriteErrors, 1u);
    EXPECT_EQ(engine().lastResult()->outcome, JobOutcome::Completed);
}

TEST(Summary, CountsItsMarkersAndEscapesItsText) {
    EngravingResult r;
    r.number = 12;
    r.received.push(1, 0, pointtype::marker);
    r.received.push(5, 5, 30);
    r.detail = "block \"3\"\n";
    const std::string j = summaryJson(r, false);
    EXPECT_NE(j.find("\"job\": 12"), std::string::npos);
    EXPECT_NE(j.find("\"markers\": 1"), std::string::npos);
    EXPECT_EQ(nlohmann::json::parse(j)["detail"], "block \"3\"\n") << j;
    EXPECT_NE(j.find("\"picture\": null"), std::string::npos);
    EXPECT_EQ(resultFileStem(12), "job-0012");
}

TEST(Results, OnlyTheLastFewAreKeptInMemory) {
    // Built by hand rather than through the fixture, so this test drives the clock and both ends
    // itself.
    FakeNetwork net;
    SimOptions o;
    o.port = 3333;
    SimMachine sim(o, net);
    ASSERT_TRUE(sim.open());
    auto app = net.create();
    ASSERT_TRUE(app->bind({0, kAppPort}));
    AppSide side(*app, {0x7F000001, 3333});
    side.points = samplePoints(2, 2);
    std::int64_t t = 0;
    // Two jobs more than are kept, so exactly the results numbered 1 and 2 have to drop out.
    for (std::size_t i = 0; i < EngravingEngine::keptResults + 2; ++i) {
        side.send(o::intzxdk, onlineHeader(side.points.size()), t);
        // Twenty steps of 10 ms give each small job 200 ms to finish before the next header. The
        // machine is polled first, so the application answers what was sent in the same step.
        for (int k = 0; k < 20; ++k) {
            t += 10;
            sim.poll(t);
            side.pump(t);
        }
    }
    const auto& kept = sim.engravingEngine()->results();
    ASSERT_EQ(kept.size(), EngravingEngine::keptResults);
    // Job numbers keep counting when old results are dropped, and the oldest kept result stays at
    // the front.
    EXPECT_EQ(kept.front().number, 3);
    EXPECT_EQ(kept.back().number, int(EngravingEngine::keptResults) + 2);
}

}  // namespace

TEST(Summary, ADetailThatIsNotUtf8StillMakesAFileThatParses) {
    EngravingResult r;
    r.detail = "bad \xFF byte";
    const auto j = nlohmann::json::parse(summaryJson(r, false));
    EXPECT_EQ(j["detail"], "bad \xEF\xBF\xBD byte");
}

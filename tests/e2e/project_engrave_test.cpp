// A project through the application beside the simulated engraver: the work
// area saved, cleared and opened again engraves pixel for pixel what it
// engraved before, and a work area kept over a crash engraves the same too.
#include "engrave_fixture.h"
#include "platform/fakes/memory_file_store.h"
#include "platform/posix/png_jpeg_codec.h"

using namespace orvex;
using namespace orvex::testing;

namespace {

class ProjectEngrave : public EngraveTest {
protected:
    PngJpegCodec pngs;
    MemoryFileStore store;
    void SetUp() override {
        codec = &pngs;
        files = &store;
        startMachine();
        startApp();
        online();
    }
    // The context writes the kept work area as it ends, so it goes first.
    void TearDown() override { app.reset(); }

    void compose() {
        tp& a = addPicture(40, 28, 3);
        a.posx += 60;
        tp& b = addPicture(24, 30, 9);
        b.posy += 80;
        app->f.rotatebtn();
        app->f.findpo();
        app->f.listisok = false;
    }
    static void expectSameRaster(const sim::EngravingResult& a, const sim::EngravingResult& b) {
        ASSERT_TRUE(a.raster && b.raster);
        EXPECT_EQ(a.placement.minx, b.placement.minx);
        EXPECT_EQ(a.placement.miny, b.placement.miny);
        ASSERT_EQ(a.raster->width(), b.raster->width());
        ASSERT_EQ(a.raster->height(), b.raster->height());
        EXPECT_TRUE(std::equal(a.raster->data(), a.raster->data() + a.raster->byteSize(), b.raster->data()))
            << "the machine engraved another picture";
        EXPECT_EQ(a.received.size(), b.received.size());
        EXPECT_GT(a.received.size(), 1000u) << "both pictures were engraved";
    }
};

TEST_F(ProjectEngrave, ASavedProjectOpenedAgainEngravesPixelForPixelWhatItDidBefore) {
    compose();
    const sim::EngravingResult* first = playToEnd(o::mode_lxauto);
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->outcome, sim::JobOutcome::Completed) << first->detail;
    const sim::EngravingResult before = *first;

    ASSERT_TRUE(app->projects.saveTo("/p/job.orvex"));
    app->f.deletbtn(0);
    ASSERT_TRUE(app->f.listtp.empty());
    ASSERT_TRUE(app->projects.openBytes(store.files.at("/p/job.orvex"), "/p/job.orvex"));
    ASSERT_EQ(app->f.listtp.size(), 2u);
    const sim::EngravingResult* second = playToEnd(o::mode_lxauto);
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(second->outcome, sim::JobOutcome::Completed) << second->detail;
    expectSameRaster(before, *second);
}

TEST_F(ProjectEngrave, AWorkAreaKeptOverACrashEngravesWhatItDidBefore) {
    compose();
    go(1200);  // a second of changes is on the disk
    const sim::EngravingResult* first = playToEnd(o::mode_lxauto);
    ASSERT_NE(first, nullptr);
    const sim::EngravingResult before = *first;
    // The crash: what the disk held goes to a new application, the old one never ends.
    MemoryFileStore disk;
    disk.files = store.files;
    files = &disk;
    std::unique_ptr<App> crashed = std::move(app);
    startApp();
    online();
    ASSERT_EQ(app->f.listtp.size(), 2u);
    const sim::EngravingResult* second = playToEnd(o::mode_lxauto);
    ASSERT_NE(second, nullptr);
    expectSameRaster(before, *second);
    // Whatever the old one writes as it goes now lands in the old folder.
    crashed.reset();
}

}  // namespace

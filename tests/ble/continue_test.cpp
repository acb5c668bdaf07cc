// A job over Bluetooth LE that ends early is followed as over WiFi and
// "Continue engraving" finishes it: the two runs together draw the whole job.
#include "ble_fixture.h"
#include "sim/result_union.h"

using namespace orvex;
using namespace orvex::testing;

namespace {

class BleContinue : public BleTest {
protected:
    void SetUp() override {
        startBoth();
        bleOnline();
        app->f.jdzbcheckbox.setValueWithoutNotify(true);  // points land where they landed before
        addPicture(40, 30, 11);
        app->f.listisok = false;
    }
    const sim::EngravingResult* continueToEnd(const char* button) {
        EXPECT_TRUE(until([&] { return app->widgets.get<Panel>("continueoj").visible(); }, 3000))
            << "no continue button";
        const int before = bleEngine().jobsSeen();
        app->widgets.get<Button>(button).press();
        const bool ended =
            until([&] { return bleEngine().jobsSeen() > before && !bleEngine().jobRunning(); }, 120000);
        EXPECT_TRUE(ended) << "the continued job did not end";
        return ended ? bleEngine().lastResult() : nullptr;
    }
    static void expectWhole(const PointList& full, const sim::EngravingResult& first,
                            const sim::EngravingResult& second) {
        EXPECT_EQ(second.outcome, sim::JobOutcome::Completed) << second.detail;
        ASSERT_LT(first.engraved, full.size()) << "the first run was not cut off";
        ASSERT_GT(first.engraved, 0u);
        // The rest only, behind its section marker: not the whole job again.
        EXPECT_LT(second.received.size(), full.size());
        sim::RasterPlacement pu, pw;
        const PicturePtr together = sim::unionRaster({&first, &second}, &pu);
        const PicturePtr whole = sim::rasterise(full, full.size(), &pw);
        ASSERT_TRUE(together && whole);
        EXPECT_EQ(pu.minx, pw.minx);
        EXPECT_EQ(pu.miny, pw.miny);
        ASSERT_EQ(together->width(), whole->width());
        ASSERT_EQ(together->height(), whole->height());
        EXPECT_TRUE(std::equal(together->data(), together->data() + together->byteSize(), whole->data()))
            << "the two runs together differ from the whole job";
    }
};

}  // namespace

TEST_F(BleContinue, AnOnlineJobStoppedPartWayIsFinishedByItsContinuation) {
    const int before = bleEngine().jobsSeen();
    app->u.play(o::mode_zx);
    ASSERT_TRUE(until([&] { return bleEngine().jobsSeen() > before && bleEngine().jobRunning(); }, 20000));
    const PointList full = app->f.list;
    ASSERT_TRUE(until([&] { return bleEngine().engravedSoFar() >= full.size() * 4 / 10; }, 120000));
    app->u.stop();
    ASSERT_TRUE(until([&] { return !bleEngine().jobRunning(); }, 5000));
    const sim::EngravingResult first = *bleEngine().lastResult();
    EXPECT_EQ(first.outcome, sim::JobOutcome::Stopped);
    const sim::EngravingResult* second = continueToEnd("continuebtn");
    ASSERT_NE(second, nullptr);
    expectWhole(full, first, *second);
    go(500);
    EXPECT_FALSE(app->widgets.get<Panel>("continueoj").visible()) << "the job is finished: nothing more to continue";
}

TEST_F(BleContinue, AnOnlineJobCutOffByAMachineRestartIsContinuedOnceConnectedAgain) {
    const int before = bleEngine().jobsSeen();
    app->u.play(o::mode_zx);
    ASSERT_TRUE(until([&] { return bleEngine().jobsSeen() > before && bleEngine().jobRunning(); }, 20000));
    const PointList full = app->f.list;
    ASSERT_TRUE(until([&] { return bleEngine().engravedSoFar() >= full.size() / 3; }, 120000));
    bleMachine->restart(now);
    ASSERT_FALSE(bleEngine().jobRunning());
    const sim::EngravingResult first = *bleEngine().lastResult();
    EXPECT_EQ(first.outcome, sim::JobOutcome::Interrupted);
    ASSERT_TRUE(until([&] { return !b().connected; }, 3000));
    bleOnline();
    const sim::EngravingResult* second = continueToEnd("continuebtn");
    ASSERT_NE(second, nullptr);
    expectWhole(full, first, *second);
}

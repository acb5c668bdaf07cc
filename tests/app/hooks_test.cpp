// Every hook by which one part hands over to another is set on the
// application as it is composed, except those of parts not built yet; and
// the two the link hands to the work area do what the work screen shows.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "wifi/link_fixture.h"

using namespace orvex;
using namespace orvex::testing;

namespace {

// Hooks whose owners are not built yet. A part that lands sets its hooks
// and removes their names here.
const std::set<std::string> kNotBuiltYet = {
};

struct Hook {
    std::string name;
    std::function<bool(const App&)> set;
};

#define ORVEX_HOOK(member) Hook{#member, [](const App& a) { return bool(a.member); }}

// One row per member of each hook struct; the sizes below catch a member
// added without a row.
const Hook kHooks[] = {
    ORVEX_HOOK(u.hooks.playAnswer),
    ORVEX_HOOK(u.hooks.machineAsksToPlay),
    ORVEX_HOOK(u.hooks.previewMode),
    ORVEX_HOOK(u.hooks.jobData),
    ORVEX_HOOK(u.hooks.firmwareOutcome),
    ORVEX_HOOK(u.hooks.settingsReceived),
    ORVEX_HOOK(u.hooks.factoryAnswer),
    ORVEX_HOOK(u.hooks.resetSettingsMenus),
    ORVEX_HOOK(u.hooks.loadModelParams),
    ORVEX_HOOK(u.hooks.workAreaHome),
    ORVEX_HOOK(u.hooks.showsTimeEstimate),
    ORVEX_HOOK(u.hooks.stopBleSearch),
    ORVEX_HOOK(u.hooks.bleConnected),
    ORVEX_HOOK(u.hooks.bleCheckAccessCode),
    ORVEX_HOOK(confirm.startPreparation),
    ORVEX_HOOK(confirm.restoreMachineDefaults),
    ORVEX_HOOK(confirm.startFirmwareUpdate),
    ORVEX_HOOK(confirm.continueJob),
    ORVEX_HOOK(confirm.leaveWorkScreen),
    ORVEX_HOOK(confirm.quit),
    ORVEX_HOOK(f.hooks.setxsline),
    ORVEX_HOOK(f.hooks.centertp),
    ORVEX_HOOK(f.hooks.reprocessSelected),
    ORVEX_HOOK(f.hooks.loadgcode),
    ORVEX_HOOK(f.hooks.refreshpreview),
    ORVEX_HOOK(f.hooks.opentexttool),
    ORVEX_HOOK(f.blejob.connected),
    ORVEX_HOOK(f.blejob.clearreply),
    ORVEX_HOOK(f.blejob.send),
    ORVEX_HOOK(u.prefhooks.bleMachineCommand),
    ORVEX_HOOK(u.prefhooks.startBleSearch),
    ORVEX_HOOK(u.prefhooks.openSettingsWithoutMachine),
    ORVEX_HOOK(u.prefhooks.openManual),
};

#undef ORVEX_HOOK

std::size_t rowsUnder(const std::string& prefix) {
    std::size_t n = 0;
    for (const Hook& h : kHooks) n += h.name.starts_with(prefix);
    return n;
}

TEST(Hooks, EveryHookStructIsListedMemberForMember) {
    // Every std::function has the same size whatever it calls.
    constexpr std::size_t one = sizeof(std::function<void()>);
    EXPECT_EQ(sizeof(WifiHooks), rowsUnder("u.hooks.") * one) << "a WifiHooks member has no row in kHooks";
    EXPECT_EQ(sizeof(ConfirmActions), rowsUnder("confirm.") * one) << "a ConfirmActions member has no row";
    EXPECT_EQ(sizeof(F::WorkspaceHooks), rowsUnder("f.hooks.") * one) << "a WorkspaceHooks member has no row";
    EXPECT_EQ(sizeof(F::BleJobLink), rowsUnder("f.blejob.") * one) << "a BleJobLink member has no row";
    EXPECT_EQ(sizeof(PreferenceHooks), rowsUnder("u.prefhooks.") * one) << "a PreferenceHooks member has no row";
    for (const std::string& name : kNotBuiltYet) {
        bool listed = false;
        for (const Hook& h : kHooks) listed = listed || h.name == name;
        EXPECT_TRUE(listed) << name << " is reserved but is no hook";
    }
}

TEST(Hooks, EveryHookOfABuiltPartIsSetWhereTheApplicationIsComposed) {
    AppHarness h;
    const App& app = h.start();
    for (const Hook& hook : kHooks) {
        if (kNotBuiltYet.contains(hook.name))
            EXPECT_FALSE(hook.set(app)) << hook.name << " is set now: remove it from kNotBuiltYet";
        else
            EXPECT_TRUE(hook.set(app)) << hook.name << " is set nowhere";
    }
}

// The link's hand-overs to the work area, seen on the work screen.
class LinkToWorkArea : public LinkTest {
protected:
    const Endpoint machine{0x7F000001, 3333};

    void SetUp() override { startApp(); }
    void report(int zt, int dktime) {
        Report r;
        r.status.zt = std::uint8_t(zt);
        r.dktime = dktime;
        ASSERT_TRUE(app->u.sendorder(o::report));
        answer(o::report, machine, reportPayload(r));
    }
    // Work-area ticks enough for one estimate.
    void estimateTicks() {
        for (int i = 0; i < 21; ++i) app->f.tick();
    }
    void addPicturePoints() {
        auto t = std::make_unique<tp>(false);
        t->nowpoints = 1000;
        app->f.listtp.push_back(std::move(t));
    }
};

TEST_F(LinkToWorkArea, ConnectingScrollsTheWorkAreaToItsTopLeftCorner) {
    app->f.scrollx.setValue(0.6);
    app->f.scrolly.setValue(0.2);
    connectTo(q1id(7), machine);
    EXPECT_EQ(app->f.scrollx.value(), 0);
    EXPECT_EQ(app->f.scrolly.value(), 1);
}

TEST_F(LinkToWorkArea, ClockKeepsTheEstimateWhileTheMachineIsIdleAndShowsItsTimeWhileItWorks) {
    connectTo(q1id(7), machine);
    app->f.dktimenum.setValue("2");  // 7.9 ms a point on a Q1
    addPicturePoints();
    estimateTicks();
    const Label& clock = label("nowtimelabel");
    ASSERT_EQ(clock.text(), "ET 7.9");

    report(0, 99);
    EXPECT_EQ(clock.text(), "ET 7.9");

    report(1, 99);
    EXPECT_EQ(clock.text(), "0:0:9.9");
    estimateTicks();
    EXPECT_EQ(clock.text(), "0:0:9.9");

    // The job is over: the estimate comes back.
    report(0, 120);
    estimateTicks();
    EXPECT_EQ(clock.text(), "ET 7.9");
    report(0, 130);
    EXPECT_EQ(clock.text(), "ET 7.9");
}

}  // namespace

// The parameter warning: which settings raise which condition, and the one
// message for each combination in both languages.
#include <gtest/gtest.h>

#include "wifi/param_warning.h"

using namespace orvex;

namespace {

// A Q1's limits with a picture at the model's default settings.
ParamWarningInputs calmPicture() {
    // Every setting lies within its limits and raises nothing, so a flag seen in a test comes from
    // the fields that test changed. The numbers to be judged are strings, as typed, while the
    // limits are numeric.
    ParamWarningInputs in;
    in.pictures = true;
    in.dktime = "1";
    in.dkA = "100";
    in.dkci = "1";
    in.fillmode = 0;
    in.cuttime = "1";
    in.cutA = "100";
    in.cutci = "1";
    // Only pictures have a lower limit here; the G-code time is refused below 0. The limit is a
    // float, and 0.1f is slightly larger than the double 0.1, so the text "0.1" passes as "at the
    // minimum" only when it is compared in float precision.
    in.mindktime = 0.1f;
    in.maxdktime = 100;
    in.maxcuttime = 100;
    return in;
}

// The order time, power, repeats, path is what the brace literals in the tables below depend on:
// {0, 1, 0, 0} means power alone. Swapping members would silently change the meaning of every row.
struct Flags {
    bool time, power, repeats, path;
};

// Each flag is checked on its own, so a failure tells which condition differs, and the label tells
// which row it came from.
void expectFlags(const ParamConditions& c, Flags f, const char* what) {
    EXPECT_EQ(c.time, f.time) << what;
    EXPECT_EQ(c.power, f.power) << what;
    EXPECT_EQ(c.repeats, f.repeats) << what;
    EXPECT_EQ(c.path, f.path) << what;
}

// Four conditions give 16 combinations; the table holds the 15 with at least one set, and the
// empty one is checked after the loop.
TEST(ParamWarning, EachCombinationHasItsOwnMessageInBothLanguages) {
    struct Case {
        Flags f;
        const char* cn;
        const char* en;
    };
    // The sentences are compared whole because they can't be put together from fixed parts. Path
    // comes first when paired with repeats, but last once power or time joins them; "and" appears
    // in some rows only; and the Chinese rows that end with the path after repeats use a
    // full-width comma there.
    const Case cases[] = {
        {{0, 0, 0, 1}, "请注意未启用省时雕刻", "Please note that time-saving engraving is not enabled"},
        {{0, 1, 0, 0}, "请注意功率未设置到100%", "Please note that the power is not set to 100%"},
        {{1, 0, 0, 0}, "请注意雕刻时间可能设置得太大或太小",
         "Please note that the engraving time may be set too large or too small"},
        {{0, 0, 1, 0}, "请注意设置了重复雕刻", "Please note that repeat engraving is set"},
        {{0, 1, 0, 1}, "请注意未启用省时雕刻, 功率未设置到100%",
         "Please note that time-saving engraving is not enabled, the power is not set to 100%"},
        {{1, 0, 0, 1}, "请注意雕刻时间可能设置得太大或太小, 未启用省时雕刻",
         "Please note that the engraving time may be set too large or too small, time-saving engraving is not "
         "enabled"},
        {{1, 1, 0, 0}, "请注意雕刻时间可能设置得太大或太小, 功率未设置到100%",
         "Please note that the engraving time may be set too large or too small, the power is not set to 100%"},
        {{1, 1, 0, 1}, "请注意雕刻时间可能设置得太大或太小, 功率未设置到100%, 未启用省时雕刻",
         "Please note that the engraving time may be set too large or too small, the power is not set to 100%, "
         "time-saving engraving is not enabled"},
        {{0, 0, 1, 1}, "请注意未启用省时雕刻, 设置了重复雕刻",
         "Please note that time-saving engraving is not enabled, and repeated engraving is set"},
        {{0, 1, 1, 0}, "请注意功率未设置到100%, 设置了重复雕刻",
         "Please note that the power is not set to 100%, and repeated engraving is set"},
        {{0, 1, 1, 1}, "请注意功率未设置到100%, 设置了重复雕刻，未启用省时雕刻",
         "Please note that the power is not set to 100%, repeated engraving is set, time-saving engraving is not "
         "enabled"},
        {{1, 0, 1, 0}, "请注意雕刻时间可能设置得太大或太小, 设置了重复雕刻",
         "Please note that the engraving time may be set too large or too small, and repeated engraving is set"},
        {{1, 0, 1, 1}, "请注意雕刻时间可能设置得太大或太小, 设置了重复雕刻，未启用省时雕刻",
         "Please note that the engraving time may be set too large or too small, repeated engraving is set, "
         "time-saving engraving is not enabled"},
        {{1, 1, 1, 0}, "请注意雕刻时间可能设置得太大或太小, 功率未设置到100%, 设置了重复雕刻",
         "Please note that the engraving time may be set too large or too small, the power is not set to 100%, "
         "repeated engraving is set"},
        {{1, 1, 1, 1}, "请注意雕刻时间可能设置得太大或太小, 功率未设置到100%, 设置了重复雕刻，未启用省时雕刻",
         "Please note that the engraving time may be set too large or too small, the power is not set to 100%, "
         "repeated engraving is set, time-saving engraving is not enabled"},
    };
    for (const Case& c : cases) {
        const ParamConditions cond{c.f.time, c.f.power, c.f.repeats, c.f.path};
        const Text* t = paramWarningText(cond);
        // This has to stop the test, since the pointer is dereferenced in the next two checks.
        ASSERT_NE(t, nullptr) << c.en;
        // Language 1 selects the Chinese text and language 2 the English one.
        EXPECT_EQ(t->pick(1), c.cn);
        EXPECT_EQ(t->pick(2), c.en);
    }
    // No condition gives a null pointer and not an empty text, so a caller must test the result
    // before calling pick().
    EXPECT_EQ(paramWarningText({}), nullptr);
}

TEST(ParamWarning, PictureSettingsRaiseTheirConditions) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing; a row that
        // captured a variable would not compile.
        void (*change)(ParamWarningInputs&);
        Flags expected;
    };
    // The time limits are probed from both sides: 0.05 is too small, 0.1 is still allowed and
    // 100.5 is too large. Text that is no number is read as 0, which is below 0.1 and is not 100,
    // so "fast" raises time and "full" raises power. Fill modes 1 and 2 both raise path; only 0 is
    // quiet.
    const Case cases[] = {
        {"defaults", [](ParamWarningInputs&) {}, {0, 0, 0, 0}},
        {"power 80, repeats 2, path off",
         [](ParamWarningInputs& in) {
             in.dkA = "80";
             in.dkci = "2";
             in.fillmode = 1;
         },
         {0, 1, 1, 1}},
        {"time below the minimum", [](ParamWarningInputs& in) { in.dktime = "0.05"; }, {1, 0, 0, 0}},
        {"time at the minimum", [](ParamWarningInputs& in) { in.dktime = "0.1"; }, {0, 0, 0, 0}},
        {"time above the maximum", [](ParamWarningInputs& in) { in.dktime = "100.5"; }, {1, 0, 0, 0}},
        {"words count as 0", [](ParamWarningInputs& in) { in.dkA = "full"; in.dktime = "fast"; }, {1, 1, 0, 0}},
        {"one-way path", [](ParamWarningInputs& in) { in.fillmode = 2; }, {0, 0, 0, 1}},
        {"G-code fields alone do not count", [](ParamWarningInputs& in) { in.cutA = "10"; in.cutci = "5"; },
         {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        // Each row starts from a fresh copy, so changes made by one row don't leak into the next.
        ParamWarningInputs in = calmPicture();
        c.change(in);
        expectFlags(paramConditions(in), c.expected, c.what);
    }
}

TEST(ParamWarning, GcodeSettingsAddToThePictures) {
    struct Case {
        const char* what;
        void (*change)(ParamWarningInputs&);
        Flags expected;
    };
    // Here the cut fields are judged: 99 is already short of full power, time 0 passes while -1
    // does not, and 101 exceeds the maximum of 100. The fill mode raises nothing without pictures.
    const Case cases[] = {
        {"repeats 2", [](ParamWarningInputs& in) { in.cutci = "2"; }, {0, 0, 1, 0}},
        {"power 99", [](ParamWarningInputs& in) { in.cutA = "99"; }, {0, 1, 0, 0}},
        {"negative time", [](ParamWarningInputs& in) { in.cuttime = "-1"; }, {1, 0, 0, 0}},
        {"time 0 is allowed", [](ParamWarningInputs& in) { in.cuttime = "0"; }, {0, 0, 0, 0}},
        {"time above its maximum", [](ParamWarningInputs& in) { in.cuttime = "101"; }, {1, 0, 0, 0}},
        {"the path mode is the pictures'", [](ParamWarningInputs& in) { in.fillmode = 1; }, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        ParamWarningInputs in = calmPicture();
        in.pictures = false;
        in.gcode = true;
        c.change(in);
        expectFlags(paramConditions(in), c.expected, c.what);
    }
    // Both kinds: either one raises a condition.
    ParamWarningInputs both = calmPicture();
    // The two faults lie in different kinds, repeats in the G-code fields and power in the picture
    // fields, and the result must carry both.
    both.gcode = true;
    both.cutci = "3";
    both.dkA = "50";
    expectFlags(paramConditions(both), {0, 1, 1, 0}, "both kinds");
}

TEST(ParamWarning, SimpleModeCanOnlyReportTheTime) {
    ParamWarningInputs in = calmPicture();
    in.gcode = true;
    in.easystart = true;
    // These values would raise power, repeats and path in normal mode, so a quiet result shows
    // that simple mode leaves them out.
    in.dkA = in.cutA = "10";
    in.dkci = in.cutci = "9";
    in.fillmode = 2;
    // The slider replaces both typed times and is held against the limits of each kind: 50 lies
    // within 0.1 to 100 for pictures and under 100 for G-code.
    in.slidertime = 50;
    expectFlags(paramConditions(in), {0, 0, 0, 0}, "slider inside both ranges");
    // Now 50 exceeds the G-code limit of 20 while the picture limit still allows it; one kind out
    // of range is enough.
    in.maxcuttime = 20;
    expectFlags(paramConditions(in), {1, 0, 0, 0}, "slider above the G-code maximum");
}

TEST(ParamWarning, AnEmptyWorkAreaWarnsOfNothing) {
    ParamWarningInputs in = calmPicture();
    // With neither pictures nor G-code present, the low power and the fill mode set below have
    // nothing to apply to.
    in.pictures = false;
    in.dkA = "1";
    in.fillmode = 1;
    EXPECT_FALSE(paramConditions(in).any());
}

}  // namespace

/*
 * Checks how stored work settings are read, limited and written. Reading starts from a preference
 * store and a set of slider limits, and replaces what is missing or out of range. Writing followed
 * by reading has to give an equal object, which ties the two functions to the same keys. Time keys
 * that depend on the model are built separately.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "job/work_prefs.h"

using namespace orvex;

// The literal values are checked besides the comparison with WorkPrefs{}, because a changed
// default would alter both sides of that comparison and go unnoticed.
TEST(WorkPrefs, MissingKeysGiveTheDefaults) {
    const MemoryPrefs prefs;
    const WorkPrefs p = readWorkPrefs(prefs, WorkPrefLimits{});
    EXPECT_EQ(p, WorkPrefs{});
    EXPECT_EQ(p.dktime, "10");
    EXPECT_EQ(p.dka, "100");
    EXPECT_EQ(p.zdjwhite, 2);
    EXPECT_TRUE(p.zdjtext);
    EXPECT_EQ(p.fontindex, 5);
    EXPECT_EQ(p.fontsize, "50");
}

TEST(WorkPrefs, StoredIndicesOutsideTheirListGiveTheDefault) {
    struct Case {
        const char* key;
        int stored;
        // Holds a pointer to a data member, which std::function can call with the object to read
        // that field.
        std::function<int(const WorkPrefs&)> field;
        int value;
    };
    const Case cases[] = {
        {"fs", 3, &WorkPrefs::fs, 0},           {"fs", 2, &WorkPrefs::fs, 2},
        {"fs", -1, &WorkPrefs::fs, 0},          {"preview", 16, &WorkPrefs::preview, 0},
        {"preview", 15, &WorkPrefs::preview, 15}, {"epreview", 99, &WorkPrefs::epreview, 0},
        {"zdjdbd", 5, &WorkPrefs::zdjdbd, 0},   {"zdjdbd", 4, &WorkPrefs::zdjdbd, 4},
        {"zdjwhite", 7, &WorkPrefs::zdjwhite, 2}, {"zdjwhite", 0, &WorkPrefs::zdjwhite, 0},
        {"fontindex", 12, &WorkPrefs::fontindex, 5}, {"fontindex", 10, &WorkPrefs::fontindex, 5},
        {"fontindex", 9, &WorkPrefs::fontindex, 9},
    };
    for (const Case& c : cases) {
        // A fresh store per case keeps an earlier case's key from affecting this one.
        MemoryPrefs prefs;
        prefs.setInt(c.key, c.stored);
        EXPECT_EQ(c.field(readWorkPrefs(prefs, WorkPrefLimits{})), c.value) << c.key << "=" << c.stored;
    }
}

// A value past an end moves to that end: 150 becomes 30 and -3 becomes 0. NaN compares false with
// both ends, so it cannot be limited and gives the default, 10.
TEST(WorkPrefs, SliderValuesAreLimitedToTheirSliders) {
    WorkPrefLimits limits;
    limits.edktimemin = 0.1f;
    limits.edktimemax = 30;
    limits.edkamax = 100;
    MemoryPrefs prefs;
    prefs.setFloat("edktime", 150);
    prefs.setFloat("edka", 250);
    WorkPrefs p = readWorkPrefs(prefs, limits);
    EXPECT_FLOAT_EQ(p.edktime, 30);
    EXPECT_FLOAT_EQ(p.edka, 100);
    prefs.setFloat("edktime", NAN);
    prefs.setFloat("edka", -3);
    p = readWorkPrefs(prefs, limits);
    EXPECT_FLOAT_EQ(p.edktime, 10);
    EXPECT_FLOAT_EQ(p.edka, 0);
}

// The indices stay inside their lists and the slider values inside the default limits, or reading
// would replace them. Times are kept as text, so abc comes back unchanged.
TEST(WorkPrefs, WrittenValuesReadBackUnchanged) {
    WorkPrefs p;
    p.lastmodel = 7;
    p.dktime = "3.5";
    p.cuttime = "abc";
    p.dka = "80";
    p.cuta = "";
    p.dkci = "3";
    p.cutci = "2";
    p.fs = 2;
    p.preview = 15;
    p.epreview = 3;
    p.edktime = 2.5f;
    p.edka = 45;
    p.picfolder = p.jdzb = p.easystart = p.singlepic = p.dkoversound = true;
    p.zdjdbd = 4;
    p.zdjwhite = 0;
    p.zdjtext = false;
    p.zdjtp = true;
    p.fontindex = 9;
    p.fontsize = "80";
    p.fontsapcingx = "-5";
    p.fontsapcingy = "20";
    p.fonttext = "你好 Orvex";
    MemoryPrefs prefs;
    writeWorkPrefs(prefs, p);
    EXPECT_EQ(readWorkPrefs(prefs, WorkPrefLimits{}), p);
    // Writing only fills the store; saving it is left to the caller.
    EXPECT_EQ(prefs.saveCount(), 0);
}

// The model number goes into the key as decimal digits. Numbers 0 and 11, just outside the range,
// give no keys.
TEST(WorkPrefs, EachModelHasItsOwnTimeKeys) {
    const auto q7 = modelKeys(7);
    ASSERT_TRUE(q7);
    EXPECT_EQ(q7->dktime, "q7dktime");
    EXPECT_EQ(q7->cuttime, "q7cuttime");
    EXPECT_EQ(q7->edktime, "q7edktime");
    EXPECT_EQ(modelKeys(10)->dktime, "q10dktime");
    EXPECT_FALSE(modelKeys(0));
    EXPECT_FALSE(modelKeys(11));
}

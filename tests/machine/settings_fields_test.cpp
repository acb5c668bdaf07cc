// What the user types and sees for each setting: clamps, the fan-stop
// exception, the key nibbles, the flag bits, the access code and the
// machine-name rule.
#include <gtest/gtest.h>

#include <set>

#include "machine/settings_fields.h"
#include "wifi/access_code.h"

using namespace orvex;

namespace {

// Every applyEntry and shownValue call here takes this one key, so an access code stored by the
// first can be decoded by the second. A different value must still encode 1234 to something other
// than 1234.
constexpr std::uint16_t kKey = 0x5AC3;

// A misspelt key throws, which fails that one test, where returning the null pointer's target
// would be undefined behaviour.
const SettingField& field(const char* key) {
    const SettingField* f = findSettingField(key);
    if (!f) throw std::runtime_error(std::string("no field ") + key);
    return *f;
}

// Types an entry into a new record and returns the encoded bytes, so a test can look at the
// machine's own offsets. A refused entry is reported but does not stop the test.
SettingsBytes saved(const char* key, const std::string& entry, int model = 2) {
    SettingsRecord r;
    ShownValue e;
    e.text = entry;
    EXPECT_TRUE(applyEntry(field(key), r, e, model, kKey));
    return settingsToBytes(r);
}

// Takes the record by value and returns the changed copy, so calls can be nested to apply several
// choices to one record. The model is fixed at 2.
SettingsRecord withIndex(const char* key, int index, SettingsRecord r = {}) {
    ShownValue e;
    e.index = index;
    EXPECT_TRUE(applyEntry(field(key), r, e, 2, kKey));
    return r;
}

}  // namespace

TEST(SettingFields, EveryKeyIsUniqueAndOnOneOfThreePagesWithBothLanguages) {
    std::set<std::string> keys;
    for (const SettingField& f : settingFields()) {
        // insert gives false in second when the key is already in the set, so a duplicate is named
        // here and also lowers the count checked below.
        EXPECT_TRUE(keys.insert(f.key).second) << f.key;
        EXPECT_GE(f.page, 1);
        EXPECT_LE(f.page, 3);
        EXPECT_FALSE(f.label.cn.empty()) << f.key;
        EXPECT_FALSE(f.label.en.empty()) << f.key;
        for (const Text& o : f.options) EXPECT_FALSE(o.cn.empty() || o.en.empty()) << f.key;
    }
    EXPECT_EQ(keys.size(), 71u) << "every setting of the record has its widget";
}

TEST(SettingFields, OnlyThePasswordsAndTheAccessCodeAreSecret) {
    std::set<std::string> secret;
    for (const SettingField& f : settingFields())
        if (f.secret) secret.insert(f.key);
    // Comparing whole sets catches both a password that lost its secret mark and an ordinary field
    // that gained one.
    EXPECT_EQ(secret, (std::set<std::string>{"sta1psktextbox", "sta2psktextbox", "safetextbox"}));
}

// Clamping works on the shown scale as well as the stored one. A power of 7000 is cut to 6553 and
// stored times ten as 65530; a temperature of 10 for temrestartnum is raised to 30 and stored with
// 20 added as 50; batrecdvnum stores 505 less 250, which is 255. Text without a number ends at the
// lower limit, so "abc" stores 1300 for movespeedxnum. The limits of cutspeedynum depend on the
// model: 15000 stands on model 1 but becomes 10000 on model 2.
TEST(SettingFields, NumbersAreReadLenientlyAndClampedWhileTheFieldKeepsTheText) {
    struct Case {
        const char* key;
        const char* entry;
        std::size_t offset;
        int stored;  // low byte, or the word
        bool word;
        int model;
    };
    const Case cases[] = {
        {"movespeedxnum", "0", 185, 1300, true, 2},      {"movespeedxnum", "abc", 185, 1300, true, 2},
        {"movespeedxnum", "99999", 185, 10000, true, 2}, {"movespeedxnum", " 2500 ", 185, 2500, true, 2},
        {"cutspeedynum", "15000", 197, 15000, true, 1},  {"cutspeedynum", "15000", 197, 10000, true, 2},
        {"cutspeedynum", "3000", 197, 4000, true, 1},    {"batrecdvnum", "505", 216, 255, false, 2},
        {"batnodvnum", "250", 219, 0, false, 2},         {"batcmvnum", "100", 217, 0, false, 2},
        {"shutdownpowernum", "6553", 212, 65530, true, 2}, {"shutdownbatnum", "7000", 214, 65530, true, 2},
        {"temprotectnum", "60", 210, 75, false, 2},      {"temrestartnum", "10", 211, 50, false, 2},
        {"previewAnum", "11", 208, 10, false, 2},        {"previewpwmnum", "-5", 209, 0, false, 2},
        {"temfanstartnumDK", "20", 230, 45, false, 2},   {"xskaidelaynum", "251", 205, 250, false, 2},
    };
    for (const Case& c : cases) {
        const SettingsBytes b = saved(c.key, c.entry, c.model);
        // Words are stored low byte first: 1300 is 0x0514, so offset 185 holds 0x14 and 186 holds
        // 0x05, and 0x14 + 0x500 gives 1300 again.
        const int got = c.word ? b[c.offset] | (b[c.offset + 1] << 8) : b[c.offset];
        EXPECT_EQ(got, c.stored) << c.key << " '" << c.entry << "' on model " << c.model;
    }
}

TEST(SettingFields, TheOtherNumberFieldsAreClampedToTheirRangesAtBothEnds) {
    struct Case {
        const char* key;
        std::size_t offset;
        bool word;
        int lo, hi;      // the range entries are clamped to
        int storedBias;  // stored = clamped entry + bias (degrees are kept + 20)
    };
    const Case cases[] = {
        {"cutspeedxnum", 187, true, 2000, 10000, 0},    {"golicspeedxnum", 189, true, 2500, 10000, 0},
        {"golicspeedynum", 199, true, 2500, 10000, 0},  {"previewspeedxnum", 191, true, 1300, 4000, 0},
        {"previewspeedynum", 201, true, 1300, 4000, 0}, {"findspeedxnum", 193, true, 1000, 4000, 0},
        {"findspeedynum", 203, true, 1000, 4000, 0},    {"guandelaynum", 207, false, 0, 250, 0},
        {"previewmaxtimenum", 224, false, 0, 255, 0},   {"temfanstartnumCD", 232, false, 25, 50, 20},
        {"temfanstartnumIDE", 234, false, 25, 50, 20},
    };
    for (const Case& c : cases) {
        auto stored = [&](const std::string& entry) {
            const SettingsBytes b = saved(c.key, entry);
            return c.word ? b[c.offset] | (b[c.offset + 1] << 8) : int(b[c.offset]);
        };
        EXPECT_EQ(stored(std::to_string(c.lo - 1)), c.lo + c.storedBias) << c.key << " below its range";
        EXPECT_EQ(stored(std::to_string(c.hi + 1)), c.hi + c.storedBias) << c.key << " above its range";
        EXPECT_EQ(stored(std::to_string(c.lo)), c.lo + c.storedBias) << c.key << " at its low end";
        EXPECT_EQ(stored(std::to_string(c.hi)), c.hi + c.storedBias) << c.key << " at its high end";
        const int mid = (c.lo + c.hi) / 2;
        EXPECT_EQ(stored(std::to_string(mid)), mid + c.storedBias) << c.key << " inside its range";
    }
}

// Stored values are the shown ones plus 20. An entry of 19 is raised to 20 and stored as 40, and
// 45 is stored as 65, but 46 jumps to 50 and is stored as 70, so 46 to 49 can't be set from an
// entry.
TEST(SettingFields, FanStopEntriesOfFortySixOrMoreBecomeFifty) {
    for (const char* key : {"temfanstopnumDK", "temfanstopnumCD", "temfanstopnumIDE"}) {
        // The std::string on one side makes this compare characters; two plain literals would
        // compare addresses. The three stop bytes lie two apart because each fan's start byte sits
        // between them.
        const std::size_t at = key == std::string("temfanstopnumDK") ? 231 : key == std::string("temfanstopnumCD") ? 233 : 235;
        const std::pair<const char*, int> cases[] = {{"19", 40}, {"30", 50}, {"45", 65}, {"46", 70}, {"60", 70}};
        for (const auto& [entry, stored] : cases) EXPECT_EQ(saved(key, entry)[at], stored) << key << " " << entry;
    }
}

// Showing reverses the stored scale without clamping: 70 - 20 gives 50, 255 + 250 gives 505, and
// 65535 / 10 drops its remainder to give 6553. An out-of-range byte is therefore shown as it is,
// such as -20 for zero.
TEST(SettingFields, StoredFormsAreShownBack) {
    SettingsRecord r;
    r.temprotect = 70;      // 50 °C
    r.shutdownpower = 65535;
    r.batrecdv = 255;
    r.movespeedx = 4321;
    EXPECT_EQ(shownValue(field("temprotectnum"), r, kKey).text, "50");
    EXPECT_EQ(shownValue(field("shutdownpowernum"), r, kKey).text, "6553");
    EXPECT_EQ(shownValue(field("batrecdvnum"), r, kKey).text, "505");
    EXPECT_EQ(shownValue(field("movespeedxnum"), r, kKey).text, "4321");
    EXPECT_EQ(shownValue(field("temrestartnum"), r, kKey).text, "-20") << "a zero byte is below the scale";
}

TEST(SettingFields, TwoKeysShareAByteOneNibbleEach) {
    SettingsRecord r;
    // The lower-numbered key has the low nibble: 0x21 is 1 for btn0com and 2 for btn1com.
    r.btn01 = 0x21;
    EXPECT_EQ(shownValue(field("btn0com"), r, kKey).index, 1);
    EXPECT_EQ(shownValue(field("btn1com"), r, kKey).index, 2);
    r.btn01 = 0xF9;  // both beyond the options: the defaults
    EXPECT_EQ(shownValue(field("btn0com"), r, kKey).index, 2);
    EXPECT_EQ(shownValue(field("btn1com"), r, kKey).index, 1);
    // The inner call runs first and puts 3 in the low nibble; the outer one must keep it while
    // putting 6 in the high nibble, which gives 0x63.
    r = withIndex("btn3com", 6, withIndex("btn2com", 3));
    EXPECT_EQ(r.btn23, 0x63);
}

// Each choice is written into a record whose packed bytes start at zero, so the exact comparison
// also shows that the neighbouring choice stayed zero. The upper choices are shifted by different
// amounts: djsspeedcom by 5 (2 becomes 0x40), fancdcom by 3 (5 becomes 0x28), btsbtnlongtimecom
// and appowercom by 4.
TEST(SettingFields, PackedChoicesTouchOnlyTheirOwnBits) {
    struct Case {
        const char* key;
        int index;
        // A pointer to member lets one loop check whichever byte of the record the row names.
        std::uint8_t SettingsRecord::*member;
        std::uint8_t bits;
    };
    const Case cases[] = {
        {"sdpreviewlxComboBox", 2, &SettingsRecord::sdpreviewlx_djsspeed, 0x02},
        {"djsspeedcom", 2, &SettingsRecord::sdpreviewlx_djsspeed, 0x40},
        {"btsbtnlxComboBox", 3, &SettingsRecord::btsbtnlx_longtime, 0x03},
        {"btsbtnlongtimecom", 2, &SettingsRecord::btsbtnlx_longtime, 0x20},
        {"wifipowercom", 3, &SettingsRecord::wifiappower, 0x03},
        {"appowercom", 3, &SettingsRecord::wifiappower, 0x30},
        {"fandkcom", 5, &SettingsRecord::fandk_cd, 0x05},
        {"fancdcom", 5, &SettingsRecord::fandk_cd, 0x28},
        {"fanidecom", 4, &SettingsRecord::fanide, 0x04},
        {"morennetcom", 6, &SettingsRecord::morennet, 0x06},
        {"directComboBox", 3, &SettingsRecord::direct, 0x03},
    };
    for (const Case& c : cases) {
        const SettingsRecord r = withIndex(c.key, c.index);
        EXPECT_EQ(r.*c.member, c.bits) << c.key;
        EXPECT_EQ(shownValue(field(c.key), r, kKey).index, c.index) << c.key;
    }
    // The defaults shown for indexes beyond the options.
    SettingsRecord r;
    // These bytes put each choice past its last option. In fandk_cd, 0x3F holds 7 in both
    // three-bit parts, and they fall back separately, to 1 and to 5. In sdpreviewlx_djsspeed, 0x7F
    // shifted down by 5 leaves 3, which is shown as 1.
    r.morennet = 7;
    r.fandk_cd = 0x3F;
    r.fanide = 0x07;
    r.sdpreviewlx_djsspeed = 0x7F;
    r.btsbtnlx_longtime = 0x3F;
    r.wifiappower = 0xFF;
    r.direct = 200;
    const std::pair<const char*, int> defaults[] = {{"morennetcom", 6},       {"fandkcom", 1},
                                                    {"fancdcom", 5},          {"fanidecom", 4},
                                                    {"sdpreviewlxComboBox", 0}, {"djsspeedcom", 1},
                                                    {"btsbtnlxComboBox", 0},  {"btsbtnlongtimecom", 1},
                                                    {"wifipowercom", 0},      {"appowercom", 1},
                                                    {"directComboBox", 0}};
    for (const auto& [key, def] : defaults) EXPECT_EQ(shownValue(field(key), r, kKey).index, def) << key;
}

// Seven of the eight bits in each flag byte are covered here. The remaining ones, 0x80 in needsf
// and 0x40 in need224, belong to the two dropdowns tested next.
TEST(SettingFields, EachToggleOwnsOneFlagBit) {
    const std::pair<const char*, std::uint8_t> needsf[] = {{"sta1safec", 1},  {"sta2safec", 2},  {"apsafec", 4},
                                                           {"btsafec", 8},    {"needfindc", 16}, {"btnlxdkoffnetc", 32},
                                                           {"autocdc", 64}};
    for (const auto& [key, bit] : needsf) EXPECT_EQ(withIndex(key, 1).needsf, bit) << key;
    const std::pair<const char*, std::uint8_t> need224[] = {{"enwific", 1},   {"enapc", 2},
                                                            {"enbtc", 4},     {"enbtsc", 8},
                                                            {"cmduankaic", 16}, {"previewedneedfindc", 32},
                                                            {"cdbnosleepc", 128}};
    for (const auto& [key, bit] : need224) EXPECT_EQ(withIndex(key, 1).need224, bit) << key;
    SettingsRecord all;
    all.needsf = 0xFF;
    // Clearing has to leave the other flags set: 0xFF without bit 64 is 0xBF.
    EXPECT_EQ(withIndex("autocdc", 0, all).needsf, 0xBF);
}

TEST(SettingFields, TheTwoFlagsShownAsDropdownsReadTheirOwnWay) {
    EXPECT_EQ(withIndex("jibianc", 0).needsf, 0x80) << "index 0 sets isjibian";
    EXPECT_EQ(withIndex("jibianc", 1).needsf, 0x00);
    EXPECT_EQ(withIndex("enwifisleepcom", 1).need224, 0x40) << "index 1 sets enwifisleep";
    EXPECT_EQ(withIndex("enwifisleepcom", 0).need224, 0x00);
    // Both flags are clear in a new record, yet the indexes shown differ, because jibianc is
    // inverted and enwifisleepcom is not.
    SettingsRecord r;
    EXPECT_EQ(shownValue(field("jibianc"), r, kKey).index, 1);
    EXPECT_EQ(shownValue(field("enwifisleepcom"), r, kKey).index, 0);
}

// Zero stands for no code: an empty entry stores 0, and 0 is shown as empty text. Unlike the
// number fields, this one refuses a bad entry rather than clamping it, so 65536, one more than the
// word can hold, makes applyEntry return false while 65535 is taken.
TEST(SettingFields, TheAccessCodeIsStoredEncodedAndShownDecoded) {
    SettingsRecord r;
    ShownValue e;
    e.text = "1234";
    ASSERT_TRUE(applyEntry(field("safetextbox"), r, e, 1, kKey));
    EXPECT_EQ(r.safecodejm, encodeAccessCode(1234, kKey));
    // Without this check an encoder that returned its input unchanged would pass.
    EXPECT_NE(r.safecodejm, 1234);
    EXPECT_EQ(shownValue(field("safetextbox"), r, kKey).text, "1234");
    e.text = "";
    ASSERT_TRUE(applyEntry(field("safetextbox"), r, e, 1, kKey));
    EXPECT_EQ(r.safecodejm, 0);
    EXPECT_EQ(shownValue(field("safetextbox"), r, kKey).text, "");
    for (const char* bad : {"65536", "12a", "-1"}) {
        e.text = bad;
        EXPECT_FALSE(applyEntry(field("safetextbox"), r, e, 1, kKey)) << bad;
    }
    e.text = "65535";
    EXPECT_TRUE(applyEntry(field("safetextbox"), r, e, 1, kKey));
}

TEST(SettingFields, ANameLongerThanTwentyBytesKeepsItsFirstTwenty) {
    // The entry has 21 letters, so exactly the last one, U, is dropped.
    const SettingsBytes b = saved("nametextbox", "ABCDEFGHIJKLMNOPQRSTU");
    EXPECT_EQ(settingsFromBytes(b.data()).name, "ABCDEFGHIJKLMNOPQRST");
}

// A name that already holds the machine's own model, or no model at all, is kept as typed, so "Q5
// Q1" stays on model 1. Otherwise every foreign model is replaced, letters become capitals and
// white space goes, including the three-byte ideographic space. "Q10" on model 1 becomes "Q1": the
// Q1 at its start does not count as the machine's own. The last entry is split into two literals
// because the b of "box" would otherwise be read as another hex digit of the escape.
TEST(MachineName, AnotherModelsNameIsReplacedByTheMachinesOwn) {
    struct Case {
        const char* entered;
        int model;
        const char* stored;
    };
    const Case cases[] = {
        {"q5 engraver", 1, "Q1ENGRAVER"}, {"Q5 Q1", 1, "Q5 Q1"},   {"Q10 X", 10, "Q10 X"},
        {"Q10", 1, "Q1"},                 {"my q3\tq3", 2, "MYQ2Q2"}, {"Bench", 1, "Bench"},
        {"q5\xE3\x80\x80" "box", 1, "Q1BOX"},
    };
    for (const Case& c : cases) EXPECT_EQ(machineNameFor(c.entered, c.model), c.stored) << c.entered;
}

// checkEntry gives a true result when something is wrong, the opposite sense to applyEntry. It
// reports the values that applyEntry would quietly clamp.
TEST(StrictEntries, TheCommandLineIsToldWhatIsWrong) {
    ShownValue e;
    e.text = "99999";
    EXPECT_TRUE(checkEntry(field("movespeedxnum"), e, 2));
    e.text = "abc";
    EXPECT_TRUE(checkEntry(field("movespeedxnum"), e, 2));
    e.text = "15000";
    EXPECT_FALSE(checkEntry(field("cutspeedynum"), e, 1));
    EXPECT_TRUE(checkEntry(field("cutspeedynum"), e, 2));
    e.text = "50";
    EXPECT_FALSE(checkEntry(field("temfanstopnumDK"), e, 2));
    // 47 lies inside the limits but would be stored as 50, so the strict check reports it rather
    // than letting the value change unseen.
    e.text = "47";
    EXPECT_TRUE(checkEntry(field("temfanstopnumDK"), e, 2));
    e.text = std::string(21, 'n');
    EXPECT_TRUE(checkEntry(field("nametextbox"), e, 2));
    // The overlong text is still in e, so the pass at index 6 also shows that a dropdown is judged
    // by its index alone.
    e.index = 7;
    EXPECT_TRUE(checkEntry(field("morennetcom"), e, 2));
    e.index = 6;
    EXPECT_FALSE(checkEntry(field("morennetcom"), e, 2));
}

TEST(SettingFields, EveryFieldHasOneReadableNameThatFindsIt) {
    std::set<std::string> names;
    for (const SettingField& f : settingFields()) {
        const std::string n = f.name;
        EXPECT_FALSE(n.empty()) << f.key;
        EXPECT_TRUE(names.insert(n).second) << n;
        EXPECT_EQ(n.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_"), std::string::npos) << n;
        EXPECT_NE(n, f.key) << "a readable name differs from the widget's";
        EXPECT_EQ(findSettingField(n), &f) << n;
        EXPECT_EQ(findSettingField(f.key), &f) << f.key;
    }
    EXPECT_EQ(names.size(), settingFields().size());
}

TEST(SettingFields, TheReadableNamesSayWhatTheFieldHolds) {
    struct Case {
        const char* name;
        const char* key;
    };
    // The names people and the issue use for the most asked-for settings.
    const Case cases[] = {{"machine_name", "nametextbox"},      {"access_code", "safetextbox"},
                          {"wifi_name", "sta1textbox"},         {"wifi_password", "sta1psktextbox"},
                          {"x_engrave_speed", "cutspeedxnum"},  {"x_start_delay", "xskaidelaynum"},
                          {"over_temperature_pause", "temprotectnum"}};
    for (const Case& c : cases) {
        const SettingField* f = findSettingField(c.name);
        ASSERT_NE(f, nullptr) << c.name;
        EXPECT_STREQ(f->key, c.key) << c.name;
    }
    EXPECT_STREQ(findSettingField("temprotectnum")->unit, "°C");
    EXPECT_EQ(findSettingField("machine name"), nullptr);
}

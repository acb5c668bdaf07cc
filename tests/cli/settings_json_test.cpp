// settings get's JSON from any record a machine may hold, and what settings
// set makes of a file.
#include <gtest/gtest.h>

#include <random>

#include "cli/settings_json.h"
#include "machine/settings_record.h"

using namespace orvex;
using namespace orvex::cli;

namespace {

constexpr std::uint16_t kKey = 0x5AC3;

// A dumped string has at least its two quotes, so the result is true whenever dump returns, and
// false comes from the exception alone.
bool isUtf8(const std::string& s) {
    try {
        // The library's strict writer refuses any byte that is not UTF-8.
        return !Json(s).dump().empty();
    } catch (const Json::exception&) {
        return false;
    }
}

}  // namespace

TEST(SettingsJson, GetWritesTheReadableNamesAndMasksTheSecrets) {
    // Fields not set here keep their defaults; the checks look just at the three that are set and
    // at the id.
    SettingsRecord r;
    r.name = "Shop A";
    r.sta1 = "home";
    r.sta1psk = "pw-9";
    // The last argument decides whether secrets are shown. With false the four letters of "pw-9"
    // come out as eight stars, so the mask does not give away the length.
    const Json j = settingsJson({0x01000042, 1, true}, r, kKey, false);
    EXPECT_EQ(j["id"], "0x01000042");
    EXPECT_EQ(j["machine_name"], "Shop A");
    EXPECT_EQ(j["wifi_name"], "home");
    EXPECT_EQ(j["wifi_password"], "********");
    // The widget name is accepted when settings are read, as a later test shows, but it is not
    // written.
    EXPECT_FALSE(j.contains("nametextbox"));
    EXPECT_EQ(settingsJson({0x01000042, 1, true}, r, kKey, true)["wifi_password"], "pw-9");
}

TEST(SettingsJson, EveryRecordOfRandomBytesPrintsAsJsonThatParses) {
    // A fixed seed gives the same bytes on each run, so a failing round can be repeated.
    std::mt19937 rng(20270103);
    for (int round = 0; round < 300; ++round) {
        std::uint8_t bytes[240];
        // The generator gives 32 bits and the cast keeps the low eight.
        for (auto& b : bytes) b = std::uint8_t(rng());
        // Texts of high bytes and cut sequences, as a hostile machine would send.
        if (round % 3 == 0)
            for (int i = 0; i < 180; ++i) bytes[i] = std::uint8_t(0x80 | rng());
        // Rounds 0, 3, 6 and so on have the top bit set in their first 180 bytes, so no ASCII is
        // left there; the other rounds are random throughout.
        const SettingsRecord r = settingsFromBytes(bytes);
        for (bool secrets : {false, true}) {
            // The same flag goes to both calls: showing secrets also turns on escaping, so that
            // each odd byte of a password can be told apart.
            const std::string text = dumpJson(settingsJson({std::uint32_t(rng()), 1, false}, r, kKey, secrets), secrets);
            Json back;
            ASSERT_NO_THROW(back = Json::parse(text)) << text;
            // Three members, the id among them, stand beside the fields. The count would fall
            // short if two fields shared a name, because a JSON object keeps one of them.
            EXPECT_EQ(back.size(), settingFields().size() + 3);
            if (secrets) {
                // Where char is signed, a byte from 0x80 up is negative and would pass the
                // comparison without the cast.
                for (char c : text) ASSERT_LT(static_cast<unsigned char>(c), 0x80) << "only escapes beyond ASCII";
            }
            const std::string name = back["machine_name"].get<std::string>();
            EXPECT_TRUE(isUtf8(name));
        }
    }
}

TEST(SettingsJson, ABadByteOfAMachineTextIsAReplacementOrWithSecretsItsOwnEscape) {
    SettingsRecord r;
    // The literal is split because 1 is a hex digit and would be taken into the \xFE escape.
    r.name = "Q\xFE" "1";
    r.sta1psk = "p\x81";
    // With secrets hidden the byte FE is replaced by U+FFFD, the bytes EF BF BD, and its value is
    // lost.
    EXPECT_EQ(settingsJson({}, r, kKey, false)["machine_name"], "Q\xEF\xBF\xBD" "1");
    const std::string shown = dumpJson(settingsJson({}, r, kKey, true), true);
    EXPECT_NE(shown.find("\"machine_name\": \"Q\\u00fe1\""), std::string::npos) << shown;
    EXPECT_NE(shown.find("\"wifi_password\": \"p\\u0081\""), std::string::npos) << shown;
}

TEST(SettingsJson, SetTakesReadableAndWidgetNamesAndRefusesWhatDoesNotFitWithItsLine) {
    struct Case {
        const char* text;
        const char* problem;  // empty: accepted
    };
    // The wrong kinds are named in words, and 12.5 is refused because a fraction is not a whole
    // number. Two spellings of one field, machine_name and nametextbox, count as given twice, so
    // the check goes by field and not by the text of the name.
    const Case cases[] = {
        {R"({"machine_name": "New", "x_engrave_speed": 4000})", ""},
        {R"({"nametextbox": "Old style"})", ""},
        {"{\n  \"machine_name\": 5\n}", "line 2: field \"machine_name\" takes a text, not a number"},
        {"{\"x_engrave_speed\": \"fast\"}", "line 1: field \"x_engrave_speed\" takes a whole number, not a text"},
        {"{\"x_engrave_speed\": 12.5}", "takes a whole number, not a number"},
        {"{\"wifi_on\": 1}", "field \"wifi_on\" takes true or false, not a number"},
        {"{\"direction\": \"Normal\"}", "field \"direction\" takes the index of an option"},
        {"{\n\"bogus\": 1}", "line 2: unknown field \"bogus\""},
        {"{\"machine_name\": \"a\",\n \"nametextbox\": \"b\"}", "line 2: field \"nametextbox\" is given twice"},
        {"{\"machine_name\": \"a\", \"machine_name\": \"b\"}", "\"machine_name\" is given twice"},
        {"[1, 2]", "one JSON object, not a list"},
        {"{\"machine_name\": ", "line 1"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> problems;
        const auto changes = settingsChanges(c.text, problems);
        // An empty problem text marks an accepted file, which must give at least one change and no
        // problem.
        if (!*c.problem) {
            EXPECT_TRUE(problems.empty()) << c.text << ": " << (problems.empty() ? "" : problems[0]);
            EXPECT_FALSE(changes.empty()) << c.text;
            continue;
        }
        // An ASSERT, because problems[0] is read next; further problems in the list are not looked
        // at.
        ASSERT_FALSE(problems.empty()) << c.text;
        EXPECT_NE(problems[0].find(c.problem), std::string::npos) << c.text << " -> " << problems[0];
        EXPECT_TRUE(changes.empty()) << "nothing of a refused file is kept";
    }
}

TEST(SettingsJson, AMaskedSecretGivenBackChangesNothing) {
    std::vector<std::string> problems;
    const auto changes = settingsChanges(R"({"wifi_password": "********", "access_code": "********",
        "id": "0x01000001", "model": 1, "saved_permanently": true, "x_move_speed": 4200})",
                                         problems);
    ASSERT_TRUE(problems.empty());
    // Six members go in and one change comes out: the two masks are taken as "leave as it is", and
    // id, model and saved_permanently are passed over without a problem, so the output of get can
    // be given to set.
    ASSERT_EQ(changes.size(), 1u);
    // The readable name x_move_speed has been resolved to the field's own key, and the number 4200
    // is carried as text.
    EXPECT_STREQ(changes[0].field->key, "movespeedxnum");
    EXPECT_EQ(changes[0].entry.text, "4200");
    EXPECT_EQ(changes[0].line, 2);
}

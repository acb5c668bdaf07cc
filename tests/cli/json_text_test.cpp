// The command line's JSON reading: a file is refused whole with the line of
// what is wrong, and what it prints always parses as UTF-8 JSON.
#include <gtest/gtest.h>

#include "cli/json_text.h"
#include "cli/utf8_text.h"

using namespace orvex::cli;

// Each text must make readJsonText return nothing and fill the error with a message that holds the
// expected fragment.
TEST(JsonText, AMalformedFileOrAMemberGivenTwiceIsRefusedWithItsLine) {
    struct Case {
        const char* text;
        const char* says;
    };
    const Case cases[] = {
        {"{\n  \"a\": 1,\n  \"a\": 2\n}", "line 3: \"a\" is given twice (first on line 2)"},
        {"{\n \"jobs\": [\n  {\"x\": 1,\n   \"x\": 1}]}", "line 4: \"x\" is given twice (first on line 3)"},
        {"{\n  \"a\": 1,\n  \"b\": \n}", "line 4"},
        {"{\"a\": 1,}", "line 1"},
        {"{\n\"a\": \"\xC3\x28\"}", "line 2"},
        {"", "unexpected end of input"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(readJsonText(c.text, error)) << c.text;
        // A search for a fragment leaves the rest of the message free to change.
        EXPECT_NE(error.find(c.says), std::string::npos) << c.text << " -> " << error;
    }
}

TEST(JsonText, EveryMemberKnowsItsLineAndAMissingOneItsParents) {
    std::string error;
    // Counting the \n marks gives the numbers below: "name" on 2, "jobs" on 3, the first "text" on
    // 5, the second on 7 and "mode" on 8.
    const auto doc = readJsonText("{\n \"name\": \"x\",\n \"jobs\": [\n  {\n   \"text\": \"a\"\n  },\n  {\"text\": \"b\",\n"
                                  "   \"mode\": \"sd\"}\n ]\n}\n",
                                  error);
    // An ASSERT, because doc is dereferenced from here on.
    ASSERT_TRUE(doc) << error;
    EXPECT_EQ(doc->lineOf("/name"), 2);
    EXPECT_EQ(doc->lineOf("/jobs"), 3);
    EXPECT_EQ(doc->lineOf("/jobs/0/text"), 5);
    EXPECT_EQ(doc->lineOf("/jobs/1/text"), 7);
    EXPECT_EQ(doc->lineOf("/jobs/1/mode"), 8);
    EXPECT_EQ(doc->lineOf("/jobs/1"), 3) << "an element without a member line is found at its list";
    EXPECT_EQ(doc->value["jobs"][1]["mode"], "sd");
}

TEST(Utf8Text, BytesThatAreNotUtf8BecomeReplacementsOrTheirOwnCodePoints) {
    struct Case {
        std::string in, replaced, asCodePoints;
    };
    // U+FFFD, the replacement character, in its three UTF-8 bytes.
    const std::string fffd = "\xEF\xBF\xBD";
    // Replace puts one U+FFFD for each bad byte, so a cut E6 9C gives two. AsCodePoints reads each
    // bad byte as the code point of the same value: FF becomes U+00FF, written C3 BF. Valid
    // sequences pass unchanged both ways. Literals are split after \xFF because a following b
    // would be read as another hex digit.
    const Case cases[] = {
        {"plain", "plain", "plain"},
        {"\xE6\x9C\xBA\xE5\x99\xA8", "\xE6\x9C\xBA\xE5\x99\xA8", "\xE6\x9C\xBA\xE5\x99\xA8"},  // 机器
        {"a\xFF" "b", "a" + fffd + "b", "a\xC3\xBF" "b"},
        {"\xC3", fffd, "\xC3\x83"},                                  // a cut two-byte sequence
        {"\xE6\x9C", fffd + fffd, "\xC3\xA6\xC2\x9C"},               // a cut three-byte sequence
        {"\xED\xA0\x80", fffd + fffd + fffd, "\xC3\xAD\xC2\xA0\xC2\x80"},  // a surrogate
        {"\xC0\xAF", fffd + fffd, "\xC3\x80\xC2\xAF"},               // an overlong slash
        {"\xF4\x90\x80\x80", fffd + fffd + fffd + fffd, "\xC3\xB4\xC2\x90\xC2\x80\xC2\x80"},  // past U+10FFFF
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},  // an emoji
    };
    for (const Case& c : cases) {
        EXPECT_EQ(validUtf8(c.in, InvalidBytes::Replace), c.replaced);
        EXPECT_EQ(validUtf8(c.in, InvalidBytes::AsCodePoints), c.asCodePoints);
    }
}

TEST(Utf8Text, ABadByteShownAsItsCodePointPrintsAsAnEscapeOfItsValue) {
    Json j = {{"t", validUtf8("x\x9Dy", InvalidBytes::AsCodePoints)}};
    EXPECT_NE(dumpJson(j, true).find("\"x\\u009dy\""), std::string::npos) << dumpJson(j, true);
}

// A batch plan and its CSV values read before any machine is asked: quoting
// as RFC 4180 has it, fields filled in, a bad plan refused with its line.
#include <gtest/gtest.h>

#include "cli/batch_plan.h"
#include "cli/csv_table.h"
#include "cli/text_fields.h"

using namespace orvex::cli;

// Follows a batch from text to jobs: readCsv() turns the values into a header and numbered rows,
// fillText() puts a row and a serial into a template, and readPlan() combines both into a list of
// jobs. A reader that refuses its input returns nothing and leaves the reason in the error string
// or problem list passed to it. A fault in a single row does not refuse the plan; it stays in the
// list as a job with the reason in its skipped field.
TEST(CsvTable, QuotedFieldsKeepTheirCommasQuotesAndLineBreaks) {
    std::string error;
    // The input mixes CRLF and LF line ends, starts with a UTF-8 byte order mark that must not
    // become part of the first name, and ends without a line break.
    const auto t = readCsv("\xEF\xBB\xBFname,note\r\n\"Lee, Ann\",\"say \"\"hi\"\"\"\r\n\r\n\"two\nlines\", spaced \nlast,", error);
    ASSERT_TRUE(t) << error;
    EXPECT_EQ(t->header, (std::vector<std::string>{"name", "note"}));
    ASSERT_EQ(t->rows.size(), 3u);
    EXPECT_EQ(t->rows[0].values, (std::vector<std::string>{"Lee, Ann", "say \"hi\""}));
    // Rows are numbered with the header as 1, so the first row of values is 2.
    EXPECT_EQ(t->rows[0].number, 2);
    // Spaces around an unquoted value belong to the value and are kept.
    EXPECT_EQ(t->rows[1].values, (std::vector<std::string>{"two\nlines", " spaced "}));
    // The number counts records, not lines of text: this row begins on the fourth line of the
    // input, after the empty one, and is still number 3.
    EXPECT_EQ(t->rows[1].number, 3) << "an empty line is no row";
    // The comma at the very end opens a second field, which is empty, so the row is as wide as the
    // header.
    EXPECT_EQ(t->rows[2].values, (std::vector<std::string>{"last", ""}));
}

TEST(CsvTable, BrokenQuotingOrAHeaderWithoutNamesIsRefused) {
    // In order: a quote never closed, text after a closing quote, no header at all, the same name
    // twice, and an empty name.
    for (const char* bad : {"name\n\"open", "name\n\"a\"b\n", "", "name,name\n1,2\n", "name,\n1,2\n"}) {
        std::string error;
        EXPECT_FALSE(readCsv(bad, error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

TEST(TextFields, FieldsAndTheSerialAreFilledIn) {
    struct Case {
        const char* text;
        long serial;
        const char* out;  // null: refused
    };
    const std::map<std::string, std::string> row = {{"name", "Ann"}, {"first name", "A"}};
    // The name n stands for the serial and takes a width: {n:04} with 7 gives 0007, while {n:3}
    // with 5 pads with spaces. Doubled braces give literal ones. A width on another field, an
    // unknown or empty name and an unpaired brace are refused.
    const Case cases[] = {
        {"{name}", 1, "Ann"},          {"Tag {n:04} {name}", 7, "Tag 0007 Ann"}, {"{n}", 12, "12"},
        {"{n:3}", 5, "  5"},           {"{{name}}", 1, "{name}"},                {"{first name}!", 1, "A!"},
        {"{missing}", 1, nullptr},     {"{name", 1, nullptr},                    {"name}", 1, nullptr},
        {"{name:04}", 1, nullptr},     {"{}", 1, nullptr},                       {"{n:x}", 1, nullptr},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto got = fillText(c.text, row, c.serial, error);
        if (c.out) {
            ASSERT_TRUE(got) << c.text << ": " << error;
            EXPECT_EQ(*got, c.out) << c.text;
        } else {
            // A refusal must also say why, as the reason is what the user gets to see.
            EXPECT_FALSE(got) << c.text;
            EXPECT_FALSE(error.empty());
        }
    }
    std::string error;
    // Lists the names a row has to supply, in the order of the text. The serial n is left out
    // because it does not come from the row, and {{x}} is literal text.
    EXPECT_EQ(*textFields("{n:02} {name} {{x}} {team}", error), (std::vector<std::string>{"name", "team"}));
}

TEST(BatchPlan, EachTextJobIsOneJobPerRowWithItsSerialAndItsSettings) {
    std::string error;
    const auto csv = readCsv("name\nAnn\nBo\n", error);
    ASSERT_TRUE(csv);
    std::vector<std::string> problems;
    // The text job gives one job for each of the two rows, with serials 41 and 42; {n:03} writes
    // them as 041 and 042. The file job adds one more, which makes three.
    const auto plan = readPlan(R"({"machines": ["10.0.0.7"], "serial_start": 41,
        "jobs": [{"text": "{name} {n:03}", "size": 60, "time": 2, "bold": true},
                 {"file": "logo.png", "machine": "10.0.0.8", "mode": "online", "power": 80}]})",
                               "/plans", &*csv, problems);
    ASSERT_TRUE(plan) << problems.at(0);
    EXPECT_EQ(plan->machines, (std::vector<std::string>{"10.0.0.7"}));
    ASSERT_EQ(plan->jobs.size(), 3u);
    // The row number is that of the CSV reader, so it starts at 2.
    EXPECT_EQ(plan->jobs[0].label, "job 1 row 2");
    EXPECT_EQ(plan->jobs[0].args.text->text, "Ann 041");
    EXPECT_EQ(plan->jobs[1].args.text->text, "Bo 042");
    EXPECT_EQ(plan->jobs[0].args.text->size, 60);
    EXPECT_TRUE(plan->jobs[0].args.text->bold);
    // The plan gives a number, but the job holds it as text, the form in which a command line
    // would supply it.
    EXPECT_EQ(plan->jobs[0].args.job.time, "2");
    EXPECT_EQ(plan->jobs[0].machine, "") << "no machine named: any free one";
    // A file job is not repeated for the rows, so its label names no row.
    EXPECT_EQ(plan->jobs[2].label, "job 2");
    EXPECT_EQ(plan->jobs[2].machine, "10.0.0.8");
    // A relative file name is resolved against the folder passed to readPlan().
    EXPECT_EQ(plan->jobs[2].args.file, "/plans/logo.png");
    EXPECT_EQ(plan->jobs[2].args.job.mode, "online");
    EXPECT_EQ(plan->jobs[2].args.job.power, "80");
}

TEST(BatchPlan, APlanThatCannotRunIsRefusedNamingTheFieldAndLine) {
    struct Case {
        const char* text;
        const char* problem;
    };
    const Case cases[] = {
        {"{\"jobs\": [{\"text\": \"a\",\n \"colour\": 1}]}", "line 2: job 1: unknown field \"colour\""},
        {"{\"jobs\": [{\"text\": 5}]}", "line 1: job 1: field \"text\" takes a text, not a number"},
        {"{\"jobs\": [{\"text\": \"a\", \"bold\": 1}]}", "field \"bold\" takes true or false, not a number"},
        {"{\"jobs\": [{\"text\": \"a\",\n \"time\": 0}]}", "line 1: job 1: \"time\" takes milliseconds per point"},
        {"{\"jobs\": [{\"text\": \"a\", \"mode\": \"fast\"}]}", "\"mode\" takes online, offline"},
        {"{\"jobs\": [{\"text\": \"a\", \"file\": \"b.png\"}]}", "job 1: a job has either \"file\" or \"text\""},
        {"{\"jobs\": [{}]}", "a job has either \"file\" or \"text\""},
        {"{\"jobs\": []}", "\"jobs\" takes a list of one job or more"},
        {"{\"machines\": \"a\", \"jobs\": [{\"text\": \"a\"}]}", "\"machines\" takes a list"},
        {"{\"job\": [{\"text\": \"a\"}]}", "unknown field \"job\""},
        {"{\"jobs\": [{\"text\": \"{name}\"}]}", "give its values with --csv FILE"},
        {"{\"jobs\": [{\"text\": \"{name\"}]}", "\"text\": a '{' without its '}'"},
        {"{\"jobs\": [{\"text\": \"a\"}],\n \"jobs\": []}", "line 2: \"jobs\" is given twice"},
        {"[]", "a plan is one JSON object"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> problems;
        // No CSV table is passed, which is what makes the {name} case ask for --csv.
        EXPECT_FALSE(readPlan(c.text, ".", nullptr, problems)) << c.text;
        ASSERT_FALSE(problems.empty()) << c.text;
        // Just the first problem is compared, and as a part of the message, so cases may leave out
        // the line or job in front.
        EXPECT_NE(problems[0].find(c.problem), std::string::npos) << c.text << " -> " << problems[0];
    }
}

TEST(BatchPlan, ARowThatCannotBeFilledIsSkippedWithItsNumberAndTheOthersStay) {
    std::string error;
    // Row 2 is complete, row 3 has an empty name, and row 4 is one field short.
    const auto csv = readCsv("name,team\nAnn,x\n,y\nBo\n", error);
    ASSERT_TRUE(csv) << error;
    std::vector<std::string> problems;
    const auto plan = readPlan(R"({"jobs": [{"text": "{name}"}, {"text": "{team}/{boss}"}]})", ".", &*csv, problems);
    ASSERT_TRUE(plan) << problems.at(0);
    // Two jobs times three rows. The rows of the first job come first, so indexes 0 to 2 belong to
    // it and 3 to 5 to the second.
    ASSERT_EQ(plan->jobs.size(), 6u);
    EXPECT_EQ(plan->jobs[0].skipped, "");
    EXPECT_EQ(plan->jobs[1].label, "job 1 row 3");
    EXPECT_EQ(plan->jobs[1].skipped, "the text is empty once filled in");
    EXPECT_EQ(plan->jobs[2].label, "job 1 row 4");
    // A short row is skipped even though {name}, the one field this text uses, is present in it.
    EXPECT_EQ(plan->jobs[2].skipped, "the row has 1 fields, the header names 2");
    // Stops before index 5, which is the short row again.
    for (int i = 3; i < 5; ++i) EXPECT_EQ(plan->jobs[std::size_t(i)].skipped, "the CSV file has no field \"boss\"");
}

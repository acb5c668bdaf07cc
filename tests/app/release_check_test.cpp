// The check for a newer release, on the real App with a fake HTTP client
// the test answers itself.
#include <gtest/gtest.h>

#include "app/release_check.h"
#include "platform/fakes/fake_http.h"
#include "support/app_harness.h"
#include "wifi/link_settings.h"

using namespace orvex;
using orvex::testing::AppHarness;

namespace {

// Fixture whose App gets the test's own FakeHttp, so a request stays pending until the test calls
// answer or fail.
class ReleaseCheckTest : public ::testing::Test {
protected:
    AppHarness h;
    FakeHttp http;

    // Stores the site before the App is built. An empty site leaves the preference untouched
    // instead of storing an empty string. Calling it again replaces the App held by the harness,
    // which is how the table test below starts one App per case.
    App& start(const std::string& site = "http://updates.test/orvex") {
        if (!site.empty()) h.fake.prefs.setString(updatesite_pref, site);
        Services s = h.fake.services();
        s.http = &http;
        h.app = std::make_unique<App>(s);
        h.app->start();
        return *h.app;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) h.app->frame({});
    }
    const std::string& label() { return h.app->release.versiontex.text(); }
};

TEST_F(ReleaseCheckTest, AsksOnlyAfterASecondOfFramesNeverDuringStartUp) {
    App& app = start();
    EXPECT_EQ(http.requests, 0) << "start-up returns before anything is fetched";
    EXPECT_FALSE(app.u.languagebox.visible());
    frames(59);
    EXPECT_EQ(http.requests, 0);
    frames(1);
    ASSERT_EQ(http.requests, 1);
    EXPECT_EQ(http.pending.front().url, "http://updates.test/orvex/orvexmobile.txt");
    frames(200);
    EXPECT_EQ(http.requests, 1) << "once per start";
}

TEST_F(ReleaseCheckTest, AnswersFillTheVersionBoxAndOnlyANewNumberAsksToUpdate) {
    struct Case {
        int status;
        const char* body;
        const char* label;
        bool message;
    };
    // The app counts itself as release 4: 5 asks for an update, and 4 with spaces around it is the
    // latest. 0 fails like text that is no number, and a 404 fails although its body reads 5.
    const Case cases[] = {
        {200, "5\n", "1.9 26-4-2 need updated", true},
        {200, " 4 ", "1.9 26-4-2 latest version", false},
        {200, "<html>moved</html>", "1.9 26-4-2 Check failed", false},
        {200, "0", "1.9 26-4-2 Check failed", false},
        {404, "5", "1.9 26-4-2 Check failed", false},
    };
    for (const Case& c : cases) {
        AppHarness fresh;
        // Putting untouched preferences back keeps what the last case stored from reaching the
        // next one, so the download site has to be set again afterwards.
        h.fake.prefs = fresh.fake.prefs;
        h.fake.prefs.setString(downloadsite_pref, "https://get.test/orvex");
        App& app = start();
        frames(60);
        ASSERT_TRUE(http.answer(c.status, c.body)) << c.body;
        EXPECT_EQ(label(), c.label) << c.body;
        EXPECT_EQ(app.m.msgbox.visible(), c.message) << c.body;
        if (c.message) {
            EXPECT_EQ(app.m.text.text(), "There is a new version, please update\nDownload URL:https://get.test/orvex");
            EXPECT_FALSE(app.m.no.visible()) << "confirm only";
        }
    }
}

TEST_F(ReleaseCheckTest, NoConnectionSaysTheCheckFailedWithoutAMessage) {
    h.fake.prefs.setString(supportcontact_pref, "help@orvex.test");
    App& app = start();
    frames(60);
    ASSERT_TRUE(http.fail("connection refused"));
    EXPECT_EQ(label(), "1.9 26-4-2 Check failed, help@orvex.test");
    EXPECT_FALSE(app.m.msgbox.visible());
}

TEST_F(ReleaseCheckTest, ChineseLabelPutsTheContactAfterASpace) {
    h.fake.prefs.setInt("language", 1);
    h.fake.prefs.setString(supportcontact_pref, "help@orvex.test");
    start();
    frames(60);
    ASSERT_TRUE(http.answer(200, "4"));
    EXPECT_EQ(label(), "1.9 26-4-2 最新版本 help@orvex.test");
}

TEST_F(ReleaseCheckTest, WithoutAnUpdateSiteNothingIsFetchedAndTheBoxSaysSo) {
    start("");
    frames(120);
    EXPECT_EQ(http.requests, 0);
    EXPECT_EQ(label(), "1.9 26-4-2 No update site is set, not checked");
}

TEST_F(ReleaseCheckTest, ASiteThatIsNotAWebAddressIsNeverAsked) {
    // An address is set here, so the label reports a failed check and not a missing site.
    start("file:///etc");
    frames(60);
    EXPECT_EQ(http.requests, 0);
    EXPECT_EQ(label(), "1.9 26-4-2 Check failed");
}

TEST_F(ReleaseCheckTest, AnAnswerAfterTheApplicationIsGoneIsDropped) {
    start();
    frames(60);
    // The request is still pending when the App is destroyed, so its answer must not touch the App
    // any more. The fake still accepts the answer and returns true.
    h.app.reset();
    EXPECT_TRUE(http.answer(200, "5"));
}

TEST_F(ReleaseCheckTest, FirstRunChecksNothingUntilALanguageIsChosen) {
    h.fake.prefs.deleteAll();
    start("");
    // Set only after start-up: a site is now present, and the language not yet chosen still holds
    // the check back.
    h.fake.prefs.setString(updatesite_pref, "http://updates.test");
    frames(120);
    EXPECT_EQ(http.requests, 0);
}

TEST_F(ReleaseCheckTest, VersionBoxOpensFromItsButtonAndClosesWithBack) {
    App& app = start();
    app.widgets.get<Button>("versionbtn").press();
    EXPECT_TRUE(app.release.versionbox.visible());
    app.frame({.back = true});
    EXPECT_FALSE(app.release.versionbox.visible());
}

TEST_F(ReleaseCheckTest, ANewUpdateSiteIsStoredAndAskedAtOnce) {
    App& app = start("");
    // These frames use up the start-up check, which finds no site. The request below therefore
    // comes from the edit and needs one frame, not another 60.
    frames(60);
    auto& site = app.widgets.get<Input>(updatesite_pref);
    site.setValue(" http://other.test/ ");
    site.end();
    // Spaces are trimmed but the closing slash is stored; joining the file name then adds no
    // second slash.
    EXPECT_EQ(h.fake.prefs.getString(updatesite_pref), "http://other.test/");
    frames(1);
    ASSERT_EQ(http.requests, 1);
    EXPECT_EQ(http.pending.front().url, "http://other.test/orvexmobile.txt");
}

TEST(ReleaseNumber, ReadsOnlyAWholePositiveNumber) {
    EXPECT_EQ(readReleaseNumber("7"), 7);
    EXPECT_EQ(readReleaseNumber("\r\n 12 \n"), 12);
    // 0 is the result for unreadable text, so 0 can't serve as a release number. 99999999999999 is
    // refused for its size rather than cut down to fit.
    for (const char* bad : {"", "  ", "4.1", "v5", "5 6", "-3", "99999999999999", "0x10"})
        EXPECT_EQ(readReleaseNumber(bad), 0) << bad;
}

TEST(ReleaseNumber, FileAddressJoinsTheSiteOnlyForWebAddresses) {
    EXPECT_EQ(releaseFileUrl("https://a.test"), "https://a.test/orvexmobile.txt");
    EXPECT_EQ(releaseFileUrl("http://127.0.0.1:8080/x/"), "http://127.0.0.1:8080/x/orvexmobile.txt");
    // The last three have the right scheme but no host, or a space in the address.
    for (const char* bad : {"", "ftp://a.test", "a.test", "http://", "http:///x", "http://a b"})
        EXPECT_EQ(releaseFileUrl(bad), std::nullopt) << bad;
}

}  // namespace

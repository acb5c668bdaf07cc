/*
 * Asks the update site for a release number and reports the outcome in the version box. start()
 * resets the state and arms a wait, frame() counts it down, and fetch() then sends the request or
 * ends the check when there is nothing to ask. The reply comes back through a callback to
 * answer(), which compares numbers and hands the wording to showResult(). Each start() replaces
 * the alive_ token, so only the latest request may report. siteend() stores edited fields and can
 * run the check again.
 */
#include "app/release_check.h"

#include <cctype>
#include <charconv>

#include "app/app.h"
#include "wifi/link_settings.h"

namespace orvex {

namespace {
const Text kNewRelease{"有新版本，请更新", "There is a new version, please update"};
const Text kDownloadAt{"下载网址:", "Download URL:"};
const Text kFailed{"检查更新失败", "Check failed, "};
const Text kLatest{"最新版本", "latest version, "};
const Text kNeedUpdate{"需要更新", "need updated, "};
const Text kNoSite{"未设置更新网址，未检查更新", "No update site is set, not checked, "};
const Text kChecking{"正在检查更新", "Checking for updates, "};

constexpr double waitBeforeFetchMs = 1000;

// Blanks at both ends go; a string of blanks only gives an empty one, because a reaches b. The
// casts matter: std::isspace is undefined for negative char values, which UTF-8 bytes can be.
std::string trimmed(const std::string& s) {
    std::size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
    return s.substr(a, b - a);
}

bool startsWith(const std::string& s, const char* p) { return s.rfind(p, 0) == 0; }
}  // namespace

std::optional<std::string> releaseFileUrl(const std::string& site) {
    const std::string s = trimmed(site);
    const bool web = startsWith(s, "http://") || startsWith(s, "https://");
    // Without "://" this sum wraps round to 2, but web is then false and the test below stops
    // before hostAt is used.
    const std::size_t hostAt = s.find("://") + 3;
    if (!web || s.size() <= hostAt || s[hostAt] == '/') return std::nullopt;
    // The ends are trimmed already, so this refuses blanks and control characters inside the
    // address.
    for (char c : s)
        if (std::isspace(static_cast<unsigned char>(c)) || std::iscntrl(static_cast<unsigned char>(c)))
            return std::nullopt;
    return s + (s.back() == '/' ? "" : "/") + releasefile;
}

int readReleaseNumber(const std::string& body) {
    const std::string s = trimmed(body);
    int v = 0;
    const char* end = s.data() + s.size();
    const auto r = std::from_chars(s.data(), end, v);
    // The number must fill the whole body: "4" with a line break gives 4, while "4.1" stops at the
    // point and gives 0. Overflow sets r.ec and gives 0 as well, so 0 can serve as "no number" for
    // the callers.
    if (s.empty() || r.ec != std::errc() || r.ptr != end || v < 1) return 0;
    return v;
}

ReleaseCheck::ReleaseCheck(App& app)
    : versionbox(app.widgets.get<Panel>("versionbox")), versiontex(app.widgets.get<Label>("versiontex")), app_(app) {
    versiontex.setText(appversion);
    auto& w = app.widgets;
    w.get<Button>("versionbtn").onPress = [this] { versionbtn(); };
    w.get<Button>("versionclosebtn").onPress = [this] {
        app_.u.vibrateIfEnabled();
        versionbox.setVisible(false);
    };
    // The three fields share one handler, which stores all of them whichever was edited.
    for (const char* name : {updatesite_pref, downloadsite_pref, supportcontact_pref})
        w.get<Input>(name).onEnd = [this] { siteend(); };
}

ReleaseCheck::~ReleaseCheck() = default;

void ReleaseCheck::start() {
    PrefStore& prefs = *app_.services.prefs;
    auto& w = app_.widgets;
    // The fields are filled without notifying, so that loading stored values does not count as an
    // edit.
    w.get<Input>(updatesite_pref).setValueWithoutNotify(prefs.getString(updatesite_pref, ""));
    w.get<Input>(downloadsite_pref).setValueWithoutNotify(downloadSite(prefs));
    w.get<Input>(supportcontact_pref).setValueWithoutNotify(prefs.getString(supportcontact_pref, ""));
    started_ = true;
    requested_ = false;
    finished_ = false;
    waitedMs_ = 0;
    getversion = 0;
    versiontex.setText(appversion + app_.u.tr(kChecking));
    waiting_ = true;
    // An answer to an earlier check that is still out is dropped.
    alive_ = std::make_shared<int>(0);
}

void ReleaseCheck::frame() {
    if (waiting_ && step()) waiting_ = false;
}

bool ReleaseCheck::step() {
    const udp& u = app_.u;
    // Time is counted in nominal frames, not measured: 25 frames of 40 ms at the low rate or 60 of
    // about 16.67 ms at the high one make up the second.
    waitedMs_ += 1000.0 / (u.FrameRateTime > 0 ? udp::highFrameRate : udp::lowFrameRate);
    // Frames of 1000/60 ms add up to a hair under a second.
    if (waitedMs_ + 1e-6 < waitBeforeFetchMs) return false;
    fetch();
    return true;
}

void ReleaseCheck::fetch() {
    const std::string site = app_.services.prefs->getString(updatesite_pref, "");
    const auto url = releaseFileUrl(site);
    if (!url || !app_.services.http) {
        // Nothing to ask. No site says so; a site that is not a web address,
        // or a build without web access, is a failed check.
        finished_ = true;
        getversion = 0;
        showResult(trimmed(site).empty() ? kNoSite : kFailed);
        return;
    }
    requested_ = true;
    // The callback holds the token weakly. It expires when start() makes a new one or this object
    // is destroyed, so it must be tested before anything of this object is used.
    std::weak_ptr<int> alive = alive_;
    app_.services.http->get(*url, [this, alive](const HttpResult& r) {
        if (alive.expired()) return;
        answer(r.networkError, r.body);
    });
}

void ReleaseCheck::answer(bool networkError, const std::string& body) {
    finished_ = true;
    // A network error and an unreadable body both end as 0, which is shown as a failed check.
    getversion = networkError ? 0 : readReleaseNumber(body);
    // The test is for a different number, not a higher one: with version 4, an answer of 3 opens
    // the message just as 5 does.
    if (getversion != 0 && getversion != udp::version) {
        const std::string site = downloadSite(*app_.services.prefs);
        app_.m.open(app_.u.tr(kNewRelease) + "\n" + app_.u.tr(kDownloadAt) + site, 1, 0);
    }
    showResult(getversion == 0 ? kFailed : getversion == udp::version ? kLatest : kNeedUpdate);
}

void ReleaseCheck::showResult(const Text& t) {
    const std::string contact = trimmed(app_.services.prefs->getString(supportcontact_pref, ""));
    std::string s = appversion + app_.u.tr(t);
    if (!contact.empty()) {
        // The English results end in a comma and a blank that lead on to the contact; the Chinese
        // ones end bare and need the blank added here.
        s += (app_.u.language == 1 ? " " : "") + contact;
    } else {
        // Without a contact the line ends at the result, not at a comma.
        s = trimmed(s);
        // "latest version, " has become "latest version," by trimming and now loses its comma. The
        // Chinese results have none to lose.
        if (s.ends_with(",")) s.pop_back();
    }
    versiontex.setText(s);
}

void ReleaseCheck::versionbtn() {
    app_.u.vibrateIfEnabled();
    versionbox.setVisible(!versionbox.visible());
}

void ReleaseCheck::siteend() {
    PrefStore& prefs = *app_.services.prefs;
    auto& w = app_.widgets;
    // The old site has to be read before it is overwritten below, or no change could be seen.
    const std::string before = prefs.getString(updatesite_pref, "");
    const std::string site = trimmed(w.get<Input>(updatesite_pref).text());
    prefs.setString(updatesite_pref, site);
    prefs.setString(downloadsite_pref, trimmed(w.get<Input>(downloadsite_pref).text()));
    prefs.setString(supportcontact_pref, trimmed(w.get<Input>(supportcontact_pref).text()));
    prefs.save();
    // A new site is asked at once rather than at the next start.
    if (site != before && started_ && finished_) {
        start();
        // This must follow start(), which sets the waited time to 0. With the wait already full,
        // the next frame sends the request.
        waitedMs_ = waitBeforeFetchMs;
    }
}

}  // namespace orvex

#pragma once
// The check for a newer release of this application: once per start, a
// second after start-up, one GET of "orvexmobile.txt" from the update site
// (a preference; none set: nothing is fetched). The answer fills the
// version box and, for another release number, asks the user to update.
#include <memory>
#include <optional>
#include <string>

#include "app/text.h"
#include "platform/prefs.h"
#include "platform/widgets.h"

namespace orvex {

class App;

// Preferences of the release messages; none has a built-in value.
inline constexpr const char* updatesite_pref = "updatesite";
inline constexpr const char* supportcontact_pref = "supportcontact";
inline constexpr const char* releasefile = "orvexmobile.txt";

// The file's address under the site, or nothing when the site is not an
// http or https address.
std::optional<std::string> releaseFileUrl(const std::string& site);
// The body as a release number: an integer with blanks around it at most;
// anything else (and a number below 1) gives 0.
int readReleaseNumber(const std::string& body);

class ReleaseCheck {
public:
    explicit ReleaseCheck(App& app);
    ~ReleaseCheck();

    static constexpr const char* appversion = "1.9 26-4-2 ";
    // Read from the update site; 0 until a check read a number.
    int getversion = 0;
    Panel& versionbox;
    Label& versiontex;

    // Starts the step-wise check (the end of start-up).
    void start();
    // One frame of the check: its wait, then the request.
    void frame();
    // The version box's control: open it, or close it when open.
    void versionbtn();
    // The site fields of the version box were edited.
    void siteend();
    // The check has an answer (or found nothing to ask).
    bool finished() const { return finished_; }
    bool requested() const { return requested_; }

private:
    App& app_;
    bool started_ = false;
    bool requested_ = false;
    bool finished_ = false;
    bool waiting_ = false;
    double waitedMs_ = 0;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    bool step();
    void fetch();
    void answer(bool networkError, const std::string& body);
    void showResult(const Text& outcome);
};

}  // namespace orvex

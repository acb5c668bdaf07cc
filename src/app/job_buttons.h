#pragma once
// The job bar as the machine sees it: Pause turns into Resume while the
// machine holds a paused job, the machine's state in words, and the notice a
// job leaves when it ends, kept until the user closes it.
#include <cstdint>
#include <string>

#include "app/text.h"
#include "platform/widgets.h"

namespace orvex {

class App;

enum class JobEnd { finished, stopped, failed };

class JobButtons {
public:
    explicit JobButtons(App& app);
    // Takes over the pause button (pause or resume) and the notice's button.
    void bind();
    // The machine's state as shown (updatazt): remembers that a job ran.
    void stateShown(std::uint8_t zt);
    // A job ended; `mode` is the mode the machine reported (finished only).
    void ended(JobEnd how, int mode = -1);
    // Labels and the lost-connection check; every tick and on a change.
    void refresh();
    // Pause a running job, resume a paused one.
    void pauseOrResume();
    void dismiss();
    // The connected machine reports a job under way (engraving, paused, downloading).
    bool jobRunning() const;

    Button& pausebtn;
    Label& pausebtnicon;   // the icon the pause button shows: "pause" or "start"
    Label& jobstatetext;   // the machine's state in words
    Panel& jobnotice;      // the notice a job leaves behind
    Label& jobnoticetext;
    Button& jobnoticeok;
    // Which notice is up, for tests and the walk; -1 none.
    int noticeKind() const { return noticeKind_; }

private:
    App& app_;
    bool jobRan_ = false;      // a job ran since the last notice
    bool wasOnline_ = false;
    int noticeKind_ = -1;
    bool lost_ = false;  // the notice up says the connection was lost
    void show(const Text& t);
};

}  // namespace orvex

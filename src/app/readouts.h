#pragma once
// Honest readouts on the work screen's head. While no machine answers, its
// battery, temperature, signal, power, speed and voltages show "—" and the
// marker "readoutsstale" is up, so a last value is never taken for a live
// one. The head's big text is the progress only while a job is under way,
// otherwise the machine's state; the clock says whose time it shows.
#include "platform/widgets.h"

namespace orvex {

class App;

class Readouts {
public:
    explicit Readouts(App& app);
    // Every tick, after the status display has run.
    void refresh();
    bool live() const { return live_; }

    Panel& readoutsstale;     // shown while the readouts are not live
    Label& nowheadtext;       // progress during a job, else the state in words
    Label& nowclockcaption;   // "Last job" while the clock shows the last job's time
    Label& nowmachinetext;    // the connected machine's name; empty without one

private:
    App& app_;
    bool live_ = false;
    void blank();
    void showHead();
};

}  // namespace orvex

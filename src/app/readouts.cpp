#include "app/readouts.h"

#include <string>

#include "app/app.h"
#include "job/model_table.h"
#include "protocol/o.h"

namespace orvex {

namespace {
const Text kLastJob{"上次雕刻", "Last job"};
const char* const kDash = "—";
constexpr Color kGrey{134, 142, 150, 255};
// Both ends count as under way. The test relies on the zt constants being numbered so that the
// states between these two belong to a job.
bool underWay(std::uint8_t z) { return z >= zt::ztlxdking && z <= zt::ztlxdowning; }
}  // namespace

Readouts::Readouts(App& app)
    : readoutsstale(app.widgets.get<Panel>("readoutsstale")),
      nowheadtext(app.widgets.get<Label>("nowheadtext")),
      nowclockcaption(app.widgets.get<Label>("nowclockcaption")),
      nowmachinetext(app.widgets.get<Label>("nowmachinetext")),
      app_(app) {
    readoutsstale.setVisible(true);
    blank();
    // The head follows the progress and the state at once, not a tick later.
    for (const char* name : {"nowbfblabel", "jobstatetext"})
        app.widgets.get<Label>(name).observe([this] { showHead(); });
}

void Readouts::showHead() {
    const udp& u = app_.u;
    // nowclient counts only while nowonline is set, so a machine that is offline is treated the
    // same as none.
    const client* c = u.nowonline ? u.nowclient : nullptr;
    const bool job = c && underWay(c->zt);
    nowheadtext.setText(job ? app_.widgets.get<Label>("nowbfblabel").text() : app_.jobs.jobstatetext.text());
}

void Readouts::blank() {
    auto& w = app_.widgets;
    for (const char* name : {"nowdianlianglabel", "nowwendulabel"}) {
        Label& l = w.get<Label>(name);
        l.setText(kDash);
        l.setColor(kGrey);
    }
    for (const char* name : {"speedtext", "speedtext2", "inputvtext", "batvtext", "netstatetext"})
        w.get<Label>(name).setText(kDash);
    for (const char* name : {"nowxinhaopic", "nowdianyapic"}) w.get<Image>(name).setVisible(false);
    w.get<Panel>("speedoj").setVisible(false);
}

void Readouts::refresh() {
    udp& u = app_.u;
    const client* c = u.nowonline ? u.nowclient : nullptr;
    const bool live = c != nullptr;
    if (live != live_) {
        live_ = live;
        readoutsstale.setVisible(!live);
        if (!live) {
            blank();
        } else {
            // The dashes stay until the machine's next status report.
            for (const char* name : {"nowxinhaopic", "nowdianyapic"})
                app_.widgets.get<Image>(name).setVisible(true);
        }
    }
    const bool job = live && underWay(c->zt);
    showHead();
    // The machine the work screen drives, by the name it announces (its
    // model's name when it announces none); the link is named beside it.
    std::string name;
    if (const client* n = u.nowclient) name = n->names.empty() ? std::string(m::mname(n->model)) : n->names;
    nowmachinetext.setText(name);
    const std::string& clock = app_.widgets.get<Label>("nowtimelabel").text();
    // The work area's estimate carries its own prefix ("ET ", "预计").
    const bool estimate = clock.rfind("ET ", 0) == 0 || clock.rfind("预计", 0) == 0;
    if (job || !live || estimate || clock.empty())
        nowclockcaption.setText("");
    else
        nowclockcaption.setText(u.tr(kLastJob));
}

}  // namespace orvex

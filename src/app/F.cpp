/*
 * Builds the work area by finding its menus and link counters by widget name, closing the menus
 * and then running each topic's own set-up.
 */
#include "app/F.h"

#include "app/app.h"

namespace orvex {

F::F(App& app)
    : w_(app.widgets),
      resendtext(app.widgets.get<Label>("resendtext")),
      failtext(app.widgets.get<Label>("failtext")),
      openpiccd(app.widgets.get<Panel>("openpiccd")),
      eopenpiccd(app.widgets.get<Panel>("eopenpiccd")),
      startcd(app.widgets.get<Panel>("startcd")),
      estartcd(app.widgets.get<Panel>("estartcd")),
      editcd(app.widgets.get<Panel>("editcd")),
      mycd(app.widgets.get<Panel>("mycd")),
      addkuangcd(app.widgets.get<Panel>("addkuangcd")),
      sckoj(app.widgets.get<Panel>("sckoj")),
      presetoj(app.widgets.get<Panel>("presetoj")),
      app_(app) {
    for (Panel* p : {&openpiccd, &eopenpiccd, &startcd, &estartcd, &editcd, &mycd, &addkuangcd, &sckoj, &presetoj})
        p->setVisible(false);
    // App is still under construction here: members declared after f, such as jobs and confirm, do
    // not exist yet, so these set-up calls must not use them.
    showLinkCounters();
    intparams();
    intworkspace();
    intgcode();
    intvector();
}

void F::showLinkCounters() {
    resendtext.setText(std::to_string(resendcount));
    failtext.setText(std::to_string(failcount));
}

}  // namespace orvex

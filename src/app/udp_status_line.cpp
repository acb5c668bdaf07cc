// The status line on which almost every operation reports, and its fading.
#include "app/udp.h"

namespace orvex {

void udp::setzttext(const std::string& s, bool append, int time) {
    if (zttexttime == 0 || !append) {
        zttext.setText(s);
    } else if (zttext.text().find(s) == std::string::npos) {
        zttext.setText(zttext.text() + "\n" + s);
    }
    zttexttime = std::uint16_t(time);
    zttext.setOpacity(1.0);
}

void udp::fadeStatusLine() {
    if (zttexttime == 0) return;
    zttexttime -= 1;
    if (zttexttime == 0) {
        zttext.setOpacity(0);
    } else if (zttexttime <= 19) {
        double o = zttext.opacity() - 0.05;
        zttext.setOpacity(o < 0 ? 0 : o);
    }
}

}  // namespace orvex

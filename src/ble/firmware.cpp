// Ending a firmware update over this link: the panel closes when the link
// is disconnected, not at once.
#include "app/app.h"
#include "ble/ble.h"

namespace orvex {

void ble::endota(bool ok) {
    udp& u = app_.u;
    if (!ok && connected) {
        // Cancel while connected: the machine's answer disconnects.
        if (checkreply(o::intota, 0)) {
            const std::uint8_t p[1] = {0};
            sendRequest(o::intota, p, 1);
        }
        return;
    }
    if (!isbtndisconnect) {
        btndisconnect();
        return;
    }
    // Already disconnected by the application: nothing would close the panel.
    u.otaing = 0;
    u.progressf.setVisible(false);
}

}  // namespace orvex

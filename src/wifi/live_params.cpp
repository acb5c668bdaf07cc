// Changed engraving parameters reach a running job once the changes have
// settled for a moment.
#include "app/app.h"
#include "app/udp.h"
#include "protocol/bytes.h"

namespace orvex {

namespace {
const Text kUpdating{"雕刻参数发生变化，正在更新", "Engraving parameters have changed and are being updated"};

bool jobRunning(std::uint8_t s) { return s >= zt::ztlxdking && s <= zt::ztlxpauseing; }
}  // namespace

void udp::liveParamStep() {
    if (needdkconfigtime <= 0) return;
    needdkconfigtime -= 1;
    if (needdkconfigtime != 0) return;
    if (!nowonline || !nowclient || !jobRunning(nowclient->zt)) return;
    F& f = app_.f;
    if (!f.updkconfig(true)) return;
    // An older update still being resent could land after this one and
    // bring the old values back.
    for (auto& s : replylist.slots)
        if (s.pending() && s.code() == o::dkconfig && s.buf[11] == o::dk_liveparams) s.netcount = 0;
    std::uint8_t* b = udpsbuf.data();
    b[0] = o::dkconfig;
    b[11] = o::dk_liveparams;
    b[12] = std::uint8_t(f.dkA);
    b[13] = std::uint8_t(f.dkpwm);
    b[14] = std::uint8_t(f.cutA);
    b[15] = std::uint8_t(f.cutpwm);
    wr16(b + 16, std::uint32_t(f.pointtime));
    wr16(b + 18, std::uint32_t(f.cuttime));
    udpslen = 20;
    if (replysend(nowclient->ip)) setzttext(kUpdating, false, 60);
}

}  // namespace orvex

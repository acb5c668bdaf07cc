#include "sim/idle_job_engine.h"

#include "protocol/bytes.h"
#include "protocol/o.h"
#include "sim/machine_report.h"

namespace orvex::sim {

namespace {

Answer preview(const Request& r, MachineState& m) {
    const std::uint8_t mode = r.byte(11);
    if (mode >= 32) {
        // A new mode for the running preview, without a new box.
        if (m.zt == zt::ztpreviewing) m.previewMode = std::uint8_t(mode - 32);
        return Answer::of(o::preview, {m.zt});
    }
    if (m.zt != zt::ztide && m.zt != zt::ztpreviewing) return Answer::of(o::preview, {m.zt});
    m.previewMode = mode;
    for (std::size_t i = 0; i < m.previewBox.size(); ++i) m.previewBox[i] = std::uint16_t(r.byte(12 + 2 * i) | (r.byte(13 + 2 * i) << 8));
    m.zt = zt::ztpreviewing;
    return Answer::of(o::preview, {m.zt});
}

}  // namespace

Answer IdleJobEngine::onRequest(const Request& r, MachineContext& ctx) {
    MachineState& m = ctx.machine();
    switch (r.code()) {
        case o::report_zt:
            return Answer::of(o::report_zt, {m.zt});
        case o::start:
        case o::pause:
            return Answer::of(r.code(), jobFiguresPayload(m));
        case o::stop:
            if (m.zt == zt::ztpreviewing) m.zt = zt::ztide;
            return Answer::of(o::stop, jobFiguresPayload(m));
        case o::intzxdk:
            return Answer::of(o::intzxdk, {zt::ztide});  // online engraving could not start
        case o::intlxdk: {
            const std::uint8_t mode = r.byte(11);
            if (mode == o::mode_dksd || mode == o::mode_psd) return Answer::of(o::intlxdk, {m.zt, mode});  // no SD file
            return Answer::ack();
        }
        case o::preview:
            return preview(r, m);
        case o::dkconfig:
            // No file on the SD card, and no running job whose parameters could change.
            return Answer::of(o::dkconfig, {r.byte(11), 0});
        default:
            return Answer::ack();
    }
}

}  // namespace orvex::sim

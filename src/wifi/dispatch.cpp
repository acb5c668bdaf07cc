// What the WiFi link does with answers and machine requests, by code.
#include "app/app.h"
#include "app/udp.h"

namespace orvex {

void udp::onAnswer(std::uint8_t code, const std::uint8_t* data, std::size_t len, const Endpoint& from) {
    // The update's announcement goes to the machine being updated, which may
    // not be the connected one; every other answer speaks for the connected machine.
    if (code != o::intota && !answerFromConnected(from)) return;
    if (answerFromConnected(from)) app_.resume.onanswer(code, data, len);
    switch (code) {
        case o::findreply: onConnectAnswer(); break;
        case o::report: onStatusReport(data, len); break;
        case o::report_zt:
        case o::mcontrol:
        case o::start:
        case o::pause:
        case o::stop:
        case o::intzxdk:
        case o::intlxdk:
        case o::preview: onAnswerState(code, data, len); break;
        case o::dkconfig:
        case o::setsetting: onAnswerState(code, data, len); break;
        case o::getsetting:
            if (len >= 12 && hooks.settingsReceived) {
                const std::size_t want = data[11] == o::getsettinguser ? 252 : data[11] == o::getsettingfac_data ? 132 : 0;
                const std::size_t n = std::min(want, len - 12);
                if (want) hooks.settingsReceived(data[11], data + 12, n);
            }
            break;
        case o::fac:
            if (hooks.factoryAnswer) hooks.factoryAnswer(data, len);
            break;
        default: break;  // 10, 12, 17, 18: settling the slot was all
    }
}

std::uint16_t udp::onMachineRequest(std::uint8_t code, const std::uint8_t* data, std::size_t len, const Endpoint& from,
                                    bool repeat, std::uint8_t* answer) {
    answer[0] = 0;
    // Anyone gets the answer a machine expects; only the connected machine
    // is acted on.
    const bool fromConnected = requestFromConnected(from);
    if (fromConnected && !repeat) app_.resume.onrequest(code, data, len);
    switch (code) {
        case o::findreply:
            answer[0] = o::find;
            if (!repeat && nowisudp) onFindReply(data, len, from);
            return headerlen;
        case o::report_zt:
            if (!repeat && fromConnected) onStateChange(data, len);
            return headerlen;
        case o::intzxdk:
        case o::intlxdk:
        case o::preview:
            // Only the connected machine may ask for its job to be (re)sent.
            if (!repeat && fromConnected && hooks.machineAsksToPlay) hooks.machineAsksToPlay(code);
            return headerlen;
        case o::zxdown:
        case o::lxdown:
            // The job goes to the machine it was made for, a firmware image to
            // the machine chosen for the update (which may still pull after a
            // cancel); anyone else is told to stop.
            if (hooks.jobData && (fromConnected || (code == o::lxdown && otaip.addr != 0 && from == otaip)))
                return hooks.jobData(code, data, len, answer);
            answer[0] = o::stop;
            return headerlen;
        case o::intota:
            answer[0] = o::intota;
            if (len < 12) return headerlen;
            answer[11] = data[11];
            // Only the machine being updated reports its outcome.
            if (!repeat && from == otaip && hooks.firmwareOutcome) hooks.firmwareOutcome(data[11]);
            return 12;
        case o::fac:
            if (!repeat && fromConnected) onMachineEvent(data, len);
            return headerlen;
        default: return headerlen;  // a bare acknowledgement
    }
}

}  // namespace orvex

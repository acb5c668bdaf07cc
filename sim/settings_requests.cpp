// The simulated machine's settings exchanges: getsetting (the settings
// image, or the factory and data records), setsetting (save for now, save
// for good, factory settings) and the factory command's voltage check.
#include "protocol/bytes.h"
#include "protocol/o.h"
#include "sim/sim_machine.h"

namespace orvex::sim {

namespace {
// The sub code goes back in front of the data, so an image of n bytes makes a payload of n + 1.
// The vector is sized for that before the copy, which starts at index 1.
std::vector<std::uint8_t> withSub(std::uint8_t sub, const std::uint8_t* bytes, std::size_t n) {
    std::vector<std::uint8_t> p(1 + n);
    p[0] = sub;
    std::copy(bytes, bytes + n, p.begin() + 1);
    return p;
}
}  // namespace

// Byte 11 of the datagram picks the exchange. A sub code that no case takes leaves the switch and
// ends at the bottom, counted in unknownAcked and answered with a bare acknowledgement.
Answer SimMachine::settingsRequest(const Request& r) {
    const std::uint8_t sub = r.byte(11);
    if (r.size < 12) {
        ++counters_.unknownAcked;
        return Answer::ack();
    }
    switch (r.code()) {
        case o::getsetting:
            if (sub == o::getsettinguser) {
                const auto img = settings_.image(id());
                return Answer::of(o::getsetting, withSub(sub, img.data(), img.size()));
            }
            if (sub == o::getsettingfac_data) {
                const auto img = usage_.image(id());
                return Answer::of(o::getsetting, withSub(sub, img.data(), img.size()));
            }
            break;
        case o::setsetting: {
            // Taken before the check on the two save codes and without looking at a payload, so no
            // checksum or machine number can refuse it. It counts as a save in the usage records
            // too.
            if (sub == o::setsettingusererase) {
                settings_.restoreFactory();
                usage_.settingsSaved();
                log("factory settings restored");
                return Answer::of(o::setsetting, {sub});
            }
            if (sub != o::setsettingusersd && sub != o::setsettinguserram) break;
            using SR = SettingsStore::SetResult;
            // The payload keeps its sub byte in front, which lets set() tell a temporary save from
            // a permanent one. Only Stored returns from inside this switch; the refusals break out
            // to the shared count below.
            switch (settings_.set(r.data + headerlen, r.size - std::size_t(headerlen), id())) {
                case SR::Stored:
                    usage_.settingsSaved();
                    log(sub == o::setsettingusersd ? "settings saved to the SD card" : "settings saved until restart");
                    return Answer::of(o::setsetting, {sub});
                // A peer can send these once per datagram: through the gate.
                case SR::BadChecksum: refused("settings refused: the record does not match its checksum", r.nowMs); break;
                // The refusals share the words before the colon, which refused() takes as the kind
                // of line, so a peer that alternates between reasons still produces one kind.
                case SR::WrongMachine: refused("settings refused: they are for another machine", r.nowMs); break;
                case SR::TooShort: refused("settings refused: the record is incomplete", r.nowMs); break;
            }
            // Refused: a bare acknowledgement, which reports no success.
            ++counters_.settingsRefused;
            return Answer::ack();
        }
        case o::fac:
            if (sub == o::uc420) {
                const TelemetrySample t = telemetry_.sample();
                // The answer is the battery voltage in hundredths of a volt unless a small code
                // replaces it. The order sets which code wins: a missing battery (0) over a busy
                // machine (1), and that over charging (2).
                std::uint16_t reading = t.batv;
                if (!telemetry_.charge()) reading = 0;                                 // no battery: no power
                else if (state_.zt != zt::ztide) reading = 1;                          // busy
                else if (t.power == 1) reading = 2;                                    // charging
                // Low byte first: a reading of 1210 is 0x04BA and goes out as 0xBA, 0x04.
                return Answer::of(o::fac, {sub, std::uint8_t(reading), std::uint8_t(reading >> 8)});
            }
            break;
        default: break;
    }
    ++counters_.unknownAcked;
    return Answer::ack();
}

// poll() calls this each time over the whole result list, so jobsAccounted_ holds the highest
// number already counted. With 3 there and results 2, 3 and 4 in the list, only 4 is counted.
void SimMachine::accountJobs() {
    const EngravingEngine* e = engravingEngine();
    if (!e) return;
    for (const EngravingResult& res : e->results()) {
        if (res.number <= jobsAccounted_) continue;
        jobsAccounted_ = res.number;
        if (res.outcome == JobOutcome::Stored) usage_.job(res.mode, 0, 0, true);
        else if (res.engraved > 0) usage_.job(res.mode, res.engravingTenths, res.engraved, false);
    }
}

}  // namespace orvex::sim

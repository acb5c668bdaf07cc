/*
 * Drives a simulated engraver from poll(): the link reads datagrams and calls back into the
 * machine, which answers status, settings and control requests itself and hands job codes to the
 * engine. The engine uses the same object to send its own requests and to log. The power state
 * decides what is heard and whether the engine runs, and a power-down normally waits until the
 * application has answered its event or the link has given up on it. Callers supply the time, and
 * the last one is kept for log lines that carry none.
 */
#include "sim/sim_machine.h"

#include "protocol/o.h"
#include "sim/machine_report.h"

namespace orvex::sim {

namespace {

// The same seed gives the same first number. The range starts at 1 because sendToApp() returns 0
// for a request that was not sent.
std::uint32_t firstNetcount(std::uint64_t seed) {
    SeededRandom r(seed ^ 0x51D0C0DEull);
    return std::uint32_t(r.uniform(1, 0x3FFFFFFF));
}

// The mask keeps any byte a peer sends inside the 32 names: code 37 becomes 5 and reads
// "mcontrol".
const char* codeName(std::uint8_t code) {
    static constexpr const char* names[32] = {
        "ack",     "find",    "findreply", "report", "report_zt", "mcontrol",   "start",      "pause",
        "stop",    "intzxdk", "zxdown",    "intlxdk", "lxdown",   "preview",    "dkconfig",   "getsetting",
        "setsetting", "code17", "intota",  "fac",    "code20",    "code21",     "code22",     "code23",
        "code24",  "code25",  "code26",    "code27", "code28",    "code29",     "code30",     "code31"};
    return names[code & 0x1F];
}

}  // namespace

// The initialisers after the first read options_, since the parameter has been moved from.
// settings_ and usage_ are references into the object records_ points to, so records_ has to be
// declared before them and must not be reseated later.
SimMachine::SimMachine(SimOptions options, UdpSocketFactory& sockets)
    : options_(std::move(options)),
      failures_(options_.lossPct, options_.dupPct, options_.delayMs, options_.seed),
      link_(sockets, failures_, counters_, options_.retryGapsMs, options_.id(), firstNetcount(options_.seed)),
      telemetry_(options_),
      engine_(std::make_unique<EngravingEngine>(options_)),
      records_(recordsFor(options_)),
      settings_(records_->settings),
      usage_(records_->usage) {
    state_.netstate = options_.netstate;
}

SimMachine::~SimMachine() = default;

bool SimMachine::open() {
    if (!link_.open({options_.bindAddr, options_.port})) return false;
    write("listening on " + toString(link_.localEndpoint()) + ": " + describe(options_));
    return true;
}

void SimMachine::close() {
    gate_.flushAll(nowMs_, logSink_);
    link_.close();
}

void SimMachine::setJobEngine(std::unique_ptr<JobEngine> engine) {
    // Null gives a fresh engraving engine, not the earlier one, whose results are gone. Either way
    // engine_ is never left null, which poll() and onRequest() rely on.
    engine_ = engine ? std::move(engine) : std::make_unique<EngravingEngine>(options_);
}

EngravingEngine* SimMachine::engravingEngine() { return dynamic_cast<EngravingEngine*>(engine_.get()); }

std::uint32_t SimMachine::askApplication(std::uint8_t code, std::int64_t nowMs) {
    // Returns 0 with nothing sent for other codes or when the machine is not on. The result is
    // also 0 when no application has spoken to it yet.
    if (power_ != PowerState::On || (code != o::intzxdk && code != o::intlxdk && code != o::preview)) return 0;
    nowMs_ = nowMs;
    write(std::string("asking the application: ") + codeName(code));
    return sendToApp(code, {}, nowMs);
}

// The order matters. A boot that is due happens before the socket is drained, so requests waiting
// there are heard in the same poll. The engine runs after the drain and sees what those requests
// changed, and the accounting comes last to pick up jobs that ended on the way.
void SimMachine::poll(std::int64_t nowMs) {
    nowMs_ = nowMs;
    telemetry_.advance(nowMs);
    // Only a restart sets a boot time; after a plain shutdown it is empty and the machine stays
    // off until powerOn() is called.
    if (power_ == PowerState::Off && bootAtMs_ && nowMs >= *bootAtMs_) powerOn();
    link_.drain(nowMs, *this);
    if (power_ == PowerState::On) engine_->poll(nowMs, *this);
    if (power_ == PowerState::On && engravingEngine() && engravingEngine()->takePowerOff()) shutDown(nowMs);
    link_.runTimers(nowMs, *this);
    gate_.flush(nowMs, logSink_);
    // Time spent waiting for the answer to the power event still counts as running time.
    if (power_ != PowerState::Off)
        usage_.advance(nowMs, telemetry_.power(), state_.zt == zt::ztlxdking || state_.zt == zt::ztzxdking);
    accountJobs();
}

Hearing SimMachine::hearing() const {
    switch (power_) {
        case PowerState::On: return Hearing::Everything;
        // The answer to the power event has to get through, or each power-down would last until
        // the link gives up.
        case PowerState::ShuttingDown: return Hearing::AnswersOnly;
        case PowerState::Off: break;
    }
    return Hearing::Nothing;
}

void SimMachine::onProbe(std::uint8_t probe, const Endpoint& from, std::int64_t nowMs) {
    verbose("probe " + std::to_string(probe) + " from " + toString(from));
    // One description in flight per prober: a newer probe replaces the older answer.
    link_.cancel(o::findreply, from);
    // The name and access code come from the RAM settings, so a temporary save shows in discovery
    // at once. The description is sent as a request of the machine's own; onSettled() and
    // onGivenUp() keep its outcome from the engine.
    link_.sendRequest(o::findreply, findreplyPayload(describedAs(options_, settings_), state_, telemetry_.sample()),
                      from, nowMs);
}

Answer SimMachine::onRequest(const Request& r) {
    verbose(std::string("request ") + codeName(r.code()) + " #" + std::to_string(r.header.netcount) + " from " +
            toString(r.from));
    // Two applications taking turns would otherwise write a line per request.
    nowMs_ = r.nowMs;
    if (!peer_ || !(*peer_ == r.from)) log("application at " + toString(r.from));
    // Set before the request is handled, so that anything the engine sends while handling it
    // already has somewhere to go.
    peer_ = r.from;
    switch (r.code()) {
        case o::findreply:
            return Answer::of(o::findreply);  // the connect request
        case o::report:
            return Answer::of(o::report, statusReportPayload(state_, telemetry_.sample()));
        case o::mcontrol:
            return mcontrol(r);
        case o::getsetting:
        case o::setsetting:
        case o::fac:
            return settingsRequest(r);
        case o::preview:
            // This only counts the frame; the break leads on to the engine, which handles the
            // preview itself.
            if (r.byte(11) < 32) usage_.preview();  // a new frame, not an update of the running one
            break;
        default:
            break;
    }
    if (isJobCode(r.code())) return engine_->onRequest(r, *this);
    ++counters_.unknownAcked;
    return Answer::ack();
}

Answer SimMachine::mcontrol(const Request& r) {
    if (r.size < 12) {
        ++counters_.unknownAcked;
        return Answer::ack();
    }
    const std::uint8_t sub = r.byte(11);
    switch (sub) {
        case o::mc_shutdown:
            // Only noted here. beginPowerDown() cancels the link's pending requests and can switch
            // the machine off at once, so it waits for afterAnswer(), when this command has had
            // its answer.
            deferredPowerDown_ = powerEventOff;
            return Answer::of(o::mcontrol, {sub});
        case o::mc_restart:
            deferredPowerDown_ = powerEventRestart;
            return Answer::of(o::mcontrol, {sub});
        case o::mc_battery: {
            const std::uint8_t p = telemetry_.toggleBattery();
            log("battery toggle: power " + std::to_string(p));
            return Answer::of(o::mcontrol, {sub, p});
        }
        case o::mc_fan:
            state_.fan = !state_.fan;
            log(state_.fan ? "fan on" : "fan off");
            return Answer::of(o::mcontrol, {sub, std::uint8_t(state_.fan ? 1 : 0)});
        case o::mc_calibrate:
            ++state_.calibrations;
            log("calibrating the centre point");
            return Answer::of(o::mcontrol, {sub});
        case o::mc_laser: {
            // The first two bytes choose the pointer state, and a first byte of 0 means off
            // whatever the second is. For example 255, 0, 40 gives the weak pointer at level 40.
            // An unlisted pair leaves the pointer as it was.
            const std::uint8_t a = r.byte(12), b = r.byte(13), level = r.byte(14);
            if (a == 0) {
                state_.laser = LaserPointer::Off;
            } else if (a == 255 && b == 0) {
                state_.laser = LaserPointer::Weak;
                state_.laserLevel = level;
            } else if (a == 120 && b == 0) {
                state_.laser = LaserPointer::Medium;
                state_.laserLevel = level;
            } else if (a == 4 && b == 100) {
                state_.laser = LaserPointer::Strong;
            } else {
                ++counters_.unknownAcked;
                return Answer::ack();
            }
            // One kind per pointer state, as the fan's on and off are two.
            gate_.line("laser pointer " + std::to_string(int(state_.laser)) + " level " + std::to_string(state_.laserLevel),
                       "laser pointer " + std::to_string(int(state_.laser)), nowMs_, logSink_);
            return Answer::of(o::mcontrol, {sub});
        }
        default:
            ++counters_.unknownAcked;
            return Answer::ack();
    }
}

void SimMachine::afterAnswer(std::int64_t nowMs) {
    if (!deferredPowerDown_) return;
    const std::uint8_t kind = *deferredPowerDown_;
    // Cleared before it is acted on, so one command causes one power-down.
    deferredPowerDown_.reset();
    beginPowerDown(kind, nowMs);
}

void SimMachine::beginPowerDown(std::uint8_t kind, std::int64_t nowMs) {
    // A second shutdown or restart during a power-down is ignored, and the first one's kind
    // stands.
    if (power_ != PowerState::On) return;
    nowMs_ = nowMs;
    log(kind == powerEventRestart ? "restarting" : "shutting down");
    // Must come before the event is sent, or it would cancel the event as well.
    link_.cancelAll();
    powerDownKind_ = kind;
    powerEventNetcount_ = sendToApp(o::fac, {eventPower, eventLetterPower, kind}, nowMs);
    // Zero means there is no application to tell, so nothing would ever settle and the machine
    // goes off right away.
    if (powerEventNetcount_ != 0)
        power_ = PowerState::ShuttingDown;
    else
        finishPowerDown(nowMs);
}

void SimMachine::finishPowerDown(std::int64_t nowMs) {
    power_ = PowerState::Off;
    powerEventNetcount_ = 0;
    link_.cancelAll();
    // The job ends with the power, so its result is written even if the
    // machine is never switched on again.
    engine_->reset(*this);
    // A restart at 10000 with restartMs at 3000 boots in the first poll at 13000 or later.
    if (powerDownKind_ == powerEventRestart) {
        bootAtMs_ = nowMs + options_.restartMs;
    } else {
        bootAtMs_.reset();
    }
    log("off");
}

// Also works in the middle of a power-down: the pending event is cancelled and the machine is
// simply on again.
void SimMachine::powerOn() {
    if (power_ == PowerState::On) return;
    power_ = PowerState::On;
    bootAtMs_.reset();
    deferredPowerDown_.reset();
    state_.powerOn();
    settings_.powerOn();
    usage_.boot(telemetry_.power() == 0);
    // With both addresses forgotten, sendToApp() returns 0 until an application speaks to the
    // machine again.
    peer_.reset();
    owner_.reset();
    link_.cancelAll();
    link_.forgetRequests();
    engine_->reset(*this);
    log("powered on");
}

void SimMachine::onSettled(const PendingRequest& p, const std::uint8_t* data, std::size_t size, std::int64_t nowMs) {
    verbose(std::string("answered: ") + codeName(p.code) + " #" + std::to_string(p.netcount));
    // Checked before the codes below, because the power event is itself a fac request and would be
    // dropped there, leaving the machine shutting down for good.
    if (power_ == PowerState::ShuttingDown && p.netcount == powerEventNetcount_) {
        finishPowerDown(nowMs);
        return;
    }
    if (p.code == o::findreply || p.code == o::fac) return;
    engine_->onAnswer(p.netcount, data, size, nowMs, *this);
}

void SimMachine::onGivenUp(const PendingRequest& p, std::int64_t nowMs) {
    verbose(std::string("given up: ") + codeName(p.code) + " #" + std::to_string(p.netcount));
    // An application that has gone away cannot keep the machine on: giving up on the event
    // completes the power-down just as an answer does.
    if (power_ == PowerState::ShuttingDown && p.netcount == powerEventNetcount_) {
        finishPowerDown(nowMs);
        return;
    }
    if (p.code == o::findreply || p.code == o::fac) return;
    engine_->onGivenUp(p.netcount, p.code, nowMs, *this);
}

std::uint32_t SimMachine::sendToApp(std::uint8_t code, std::vector<std::uint8_t> payload, std::int64_t nowMs) {
    // Like a machine, it asks the application whose job it runs, not whoever
    // polled it last: a second client beside a job must not be asked for it.
    const std::optional<Endpoint>& to = owner_ ? owner_ : peer_;
    if (!to) return 0;
    return link_.sendRequest(code, payload, *to, nowMs);
}

std::uint32_t SimMachine::sendToAppAt(const Endpoint& app, std::uint8_t code, std::vector<std::uint8_t> payload,
                                      std::int64_t nowMs) {
    return link_.sendRequest(code, payload, app, nowMs);
}

void SimMachine::jobStartedBy(const Endpoint& app) {
    if (!owner_ || !(*owner_ == app)) log("working for the application at " + toString(app));
    owner_ = app;
}

void SimMachine::refused(const std::string& line, std::int64_t nowMs) {
    // The kind is the text before the first colon, such as "settings refused". A line without a
    // colon is its own kind.
    gate_.line(line, line.substr(0, line.find(':')), nowMs, logSink_);
}

void SimMachine::onRefused(const char* why, const Endpoint& from, std::int64_t nowMs) {
    // The reason alone is the kind, so refusals of many senders for one reason are gated together.
    gate_.line(std::string("refused from ") + toString(from) + ": " + why, why, nowMs, logSink_);
}

// Uses the stored time, so an entry point that is handed a time has to set nowMs_ before anything
// it calls logs a line.
void SimMachine::log(const std::string& line) { gate_.line(line, nowMs_, logSink_); }

void SimMachine::write(const std::string& line) {
    if (logSink_) logSink_(line);
}

void SimMachine::verbose(const std::string& line) {
    // Asked for to see every datagram: not gated.
    if (options_.verbose) write(line);
}

}  // namespace orvex::sim

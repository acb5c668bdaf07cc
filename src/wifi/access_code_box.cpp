// The access-code box: the code is checked as it is typed; a wrong one
// shakes the box and closes it, a right one connects.
#include "app/app.h"
#include "app/udp.h"
#include "wifi/access_code.h"
#include "wifi/link_settings.h"

namespace orvex {

namespace {
std::size_t characters(const std::string& s) {
    std::size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}
constexpr int shakeHalfSteps = 16;  // eight moves, each put back
constexpr double shakeWaitMs = 20;
}  // namespace

void udp::pswvaluechange() {
    // Four digits are checked as they are typed. A five-digit code would be
    // refused at its fourth digit, before it could be finished, so for such
    // a machine the check waits for the fifth.
    std::size_t need = 4;
    if (selectedclient &&
        decodeAccessCode(selectedclient->safecodejm, accessCodeKey(*app_.services.prefs)) >= 10000)
        need = 5;
    if (characters(app_.widgets.get<Input>("pswinput").text()) >= need) checkpsw();
}

void udp::checkpsw() {
    // The entered text is never logged or shown: only its encoded form is kept.
    const auto encoded =
        encodeEnteredCode(app_.widgets.get<Input>("pswinput").text(), accessCodeKey(*app_.services.prefs));
    if (!nowisudp) {
        if (!hooks.bleCheckAccessCode) {
            pswbox.setVisible(false);
        } else if (encoded) {
            hooks.bleCheckAccessCode(*encoded);
        }
        return;
    }
    client* c = selectedclient;
    if (!c) {
        pswbox.setVisible(false);
        return;
    }
    if (!encoded) return;
    if (*encoded != c->safecodejm) {
        pswerr();
        return;
    }
    c->safecodesr = *encoded;
    pswbox.setVisible(false);
    selectclient(c->id);
}

void udp::pswerr() {
    if (shakeStep_ >= 0) return;  // already shaking; the box closes at its end
    auto& tram = app_.widgets.get<Rect>("pswtram");
    shakeHomeX_ = tram.x();
    shakeHomeY_ = tram.y();
    shakeStep_ = 0;
    shakeWaitedMs_ = 0;
    Random* r = app_.services.random;
    tram.setPos(shakeHomeX_ + (r ? r->uniform(-8, 7) : 0), shakeHomeY_ + (r ? r->uniform(-8, 7) : 0));
}

void udp::pswShakeStep(double frameMs) {
    shakeWaitedMs_ += frameMs;
    if (shakeWaitedMs_ < shakeWaitMs) return;
    shakeWaitedMs_ = 0;
    shakeStep_ += 1;
    auto& tram = app_.widgets.get<Rect>("pswtram");
    if (shakeStep_ >= shakeHalfSteps) {
        tram.setPos(shakeHomeX_, shakeHomeY_);
        pswbox.setVisible(false);
        shakeStep_ = -1;
        return;
    }
    if (shakeStep_ % 2 == 1) {
        tram.setPos(shakeHomeX_, shakeHomeY_);
    } else {
        Random* r = app_.services.random;
        tram.setPos(shakeHomeX_ + (r ? r->uniform(-8, 7) : 0), shakeHomeY_ + (r ? r->uniform(-8, 7) : 0));
    }
}

void udp::runFrameRoutines() {
    // One frame lasts as long as the target rate the policy chose.
    const double frameMs = 1000.0 / (FrameRateTime > 0 ? highFrameRate : lowFrameRate);
    if (shakeStep_ >= 0) pswShakeStep(frameMs);
}

}  // namespace orvex

// Requests of the application: framing, the six pending-request slots, the
// retransmissions 0.5 s apart and the give-up after six transmissions.
#include <cstring>

#include "app/app.h"
#include "app/link_texts.h"
#include "ble/ble.h"
#include "protocol/bytes.h"

namespace orvex {

namespace {
const Text kBusy{"网络繁忙,发送失败", "The network is busy and the sending failed"};
const Text kShutDownFailed{"已关机, 数据发送失败", "Shut down, Failed to send data"};
const Text kFailed{"数据发送失败", "Failed to send data"};
const Text kFlaky{"当前蓝牙频繁断开连接, 请把手机靠近机器",
                  "The current bluetooth is frequently disconnected, please keep the phone close to the machine"};
const Text kOtaNoAnswerBle{"初始化升级未响应，无法升级", "Initialization upgrade not responding,unable to upgrade"};
}  // namespace

void ble::seed() {
    // The range leaves out 0, which replysend takes as "not seeded yet".
    if (app_.services.random) netcount = std::uint16_t(app_.services.random->uniform(1, 29999));
    else netcount = 1;
}

void ble::writeFrame(const std::uint8_t* f, std::size_t len) {
    if (!nowclient) return;
    central_->write(nowclient->addr, SUUID, CUUID, f, len, writerespone);
}

bool ble::checkreply(std::uint8_t code, std::uint8_t b4) const {
    // Requests without a payload byte never match. endota uses this to send its cancel once: while
    // an intota request with byte 4 at 0 is pending, another is held back.
    for (const auto& s : replylist.slots)
        if (s.pending() && s.code() == code && s.len > 4 && s.buf[4] == b4) return false;
    return true;
}

// Expects the code in sbuf[0], the payload from byte 4 and the whole length in slen. False means
// nothing was sent or queued; true means only that the request holds a slot, not that it arrived.
bool ble::replysend() {
    if (!connected || !nowclient) return false;
    const int i = replylist.firstFree();
    if (i < 0) {
        status(kBusy, true, 60);
        return false;
    }
    if (netcount == 0) seed();
    sbuf[0] = std::uint8_t(sbuf[0] & 0x1F);
    writeBleHeader(sbuf.data(), false, netcount, slen);
    // The slot is filled before the frame is written, so an answer finds its number there, and it
    // keeps its own copy because the next request overwrites sbuf.
    ReplySlot& s = replylist.slots[std::size_t(i)];
    s.netcount = netcount;
    s.ci = 0;
    s.time = 0;
    s.len = slen;
    std::memcpy(s.buf.data(), sbuf.data(), slen);
    writeFrame(s.buf.data(), s.len);
    // After 65535 this wraps to 0, and the next request draws a new seed.
    netcount = std::uint16_t(netcount + 1);
    return true;
}

bool ble::sendRequest(std::uint8_t code, const std::uint8_t* payload, std::size_t n) {
    // Leaves at most 177 bytes of payload.
    if (bleheaderlen + n > blemaxframe) return false;
    sbuf[0] = code;
    if (n) std::memcpy(sbuf.data() + bleheaderlen, payload, n);
    slen = std::uint16_t(bleheaderlen + n);
    return replysend();
}

bool ble::sendUdpRequest(const std::uint8_t* d, std::size_t len) {
    if (len < 11) return false;
    const std::uint8_t code = d[0] & 0x1F;
    // The status poll has no place here: the machine reports on its own.
    if (code == o::report) return false;
    const std::uint8_t* payload = d + 11;
    std::size_t n = len - 11;
    if (code == o::getsetting && n >= 1 && payload[0] == o::getsettinguser) {
        // The settings record comes in two parts; part 0 first.
        const std::uint8_t p[2] = {o::getsettinguser, 0};
        return sendRequest(code, p, 2);
    }
    // After the sub byte the payload holds the id in bytes 1-4, the CRC in 5-8 and the record from
    // 9. With the 240-byte record that is 249 bytes, against the 177 that fit.
    if (code == o::setsetting && n == 1 + 8 + std::size_t(o::settinglen) && payload[0] <= 1) {
        // id, record CRC and the record: too long for one frame, so in two parts.
        return sendSettingsRecord(payload[0], {payload + 9, std::size_t(o::settinglen)}, rd32(payload + 1),
                                  rd32(payload + 5));
    }
    return sendRequest(code, payload, n);
}

void ble::retransmit() {
    replylist.stepRetries(
        replytime, replyci, 0, [] { return true; },
        [this](const ReplySlot& s) {
            // Without a connection the write is skipped, but the step still counts as a resend.
            if (connected && nowclient) writeFrame(s.buf.data(), s.len);
            app_.f.resendcount += 1;
            app_.f.showLinkCounters();
        },
        [this](const ReplySlot& given) { onGiveUp(given); });
}

void ble::onGiveUp(const ReplySlot& slot) {
    udp& u = app_.u;
    if (slot.code() == o::intota) {
        if (u.otaing != 0) {
            app_.widgets.get<Label>("progresstext").setText(tr(kOtaNoAnswerBle));
            u.progressok.setVisible(true);
            u.progressno.setVisible(false);
        }
    } else {
        // One request given up drops all the others too, as they wait on the same silent machine.
        // A failed intota only changes the update panel and leaves them pending.
        if (nowclient) {
            // The text is chosen before online is zeroed below, since 255 tells a shutdown from a
            // lost link.
            status(nowclient->online == 255 ? kShutDownFailed : kFailed, false, 60);
            if (nowclient->online != 0 && nowclient->online != 255) {
                nowclient->online = 0;
                tintEntry(*nowclient, colorlx);
                app_.f.failcount += 1;
                app_.f.showLinkCounters();
            }
        }
        clearreply();
    }
    // Tested after each give-up: failcount at 2, 4 and so on replaces the failure text with the
    // hint to move closer.
    if (app_.f.failcount != 0 && app_.f.failcount % 2 == 0) status(kFlaky, false, 60);
}

}  // namespace orvex

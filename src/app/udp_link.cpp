// The socket, framing of requests and answers, reliable send with its retry
// schedule, and the receive loop.
#include <cstring>

#include "app/app.h"
#include "app/link_texts.h"
#include "app/udp.h"
#include "protocol/frame.h"

namespace orvex {

namespace {
const Text kBusy{"网络繁忙,发送失败", "The network is busy and the sending failed"};
const Text kDisconnected{"已断开", "Disconnected"};
const Text kPoweredOff{"连接失败，机器已关机", "Connection failed, the machine has been shut down"};
const Text kNoAnswer{"连接失败，可能机器已关机或信号太差",
                     "Connection failed, maybe the machine has been shut down or the signal is too poor"};
const Text kHotspotFlaky{"当前热点频繁断开连接, 请把手机靠近机器",
                         "The current hotspot is frequently disconnected, please keep the phone close to the machine"};
const Text kWifiFlaky{"当前WIFI频繁断开连接, 可把充电线插上增强信号或换用热点或蓝牙模式",
                      "The current WIFI is frequently disconnected, you can plug in the charging cable to enhance the "
                      "signal or switch to hotspot or Bluetooth mode"};
}  // namespace

// Can be called again without harm to a running link: an open socket is kept, and a non-zero id
// keeps both the identity and the request counter.
void udp::intudp() {
    if (!socket_) renewudps();
    if (ident.id == 0 && app_.services.net && app_.services.random) {
        ident = makeIdentity(app_.services.net->list(), *app_.services.random);
        netcount = seedNetcount(*app_.services.random);
    }
}

void udp::renewudps() {
    if (socket_) socket_->close();
    socket_.reset();
    // Without a UDP service socket_ stays null, and sendRaw then counts every send as an error.
    if (app_.services.udp) socket_ = bindWithFallback(*app_.services.udp, 0, uport);
}

// A failed send replaces the socket but does not repeat the datagram. A request is still held in
// its reply slot, from which retrySchedule can send it again.
bool udp::sendRaw(const Endpoint& to, const std::uint8_t* data, std::size_t len) {
    if (socket_ && socket_->sendTo(to, data, len)) return true;
    ++sendErrors;
    renewudps();
    return false;
}

bool udp::machineConnected() const {
    if (!nowonline || !nowclient) return false;
    return nowisudp || (hooks.bleConnected && hooks.bleConnected());
}

// True means that no request with this code is waiting for an answer, so a new one may be sent.
bool udp::checkreply(std::uint8_t code) const {
    return nowisudp ? replylist.noneWithCode(code) : app_.b.checkreply(code);
}

void udp::clearreply(std::uint8_t code) {
    if (nowisudp) replylist.clear(code);
    else app_.b.clearreply(code);
}

void udp::clearreply() {
    if (nowisudp) replylist.clearAll();
    else app_.b.clearreply();
}

// The caller must have put the code at index 0 of udpsbuf, any payload after the header, and the
// full length in udpslen. False means that nothing was queued.
bool udp::replysend(const Endpoint& ip) {
    // On the other link the same request goes out in its own frame.
    if (!nowisudp) return app_.b.sendUdpRequest(udpsbuf.data(), udpslen);
    const int slot = replylist.firstFree();
    if (slot < 0) {
        setzttext(kBusy, true, 60);
        return false;
    }
    // A count of 0 is taken as not yet seeded, and this must be settled before the header is
    // written with it.
    if (netcount == 0 && app_.services.random) netcount = seedNetcount(*app_.services.random);
    writeRequestHeader(udpsbuf.data(), ident.idbyte.data(), netcount, udpslen);
    ReplySlot& s = replylist.slots[std::size_t(slot)];
    s.netcount = netcount;
    s.ci = 0;
    s.time = 0;
    s.ipport = ip;
    s.len = udpslen;
    // The slot needs its own copy because the next request overwrites udpsbuf, while a retry must
    // carry the same bytes and the same number for the answer to match.
    std::memcpy(s.buf.data(), udpsbuf.data(), udpslen);
    sendRaw(ip, s.buf.data(), s.len);
    netcount += 1;
    return true;
}

bool udp::sendorder(std::uint8_t code) {
    if (!nowonline || !nowclient) return false;
    udpsbuf[0] = code;
    // A request without payload is the 11 header bytes alone; the overload below puts its byte at
    // index 11 and sends 12.
    udpslen = 11;
    return replysend(nowclient->ip);
}

bool udp::sendorder(std::uint8_t code, std::uint8_t b) {
    if (!nowonline || !nowclient) return false;
    udpsbuf[0] = code;
    udpsbuf[11] = b;
    udpslen = 12;
    return replysend(nowclient->ip);
}

void udp::re() {
    fadeStatusLine();
    if (!nowisudp) return;
    // Reading comes before the retries, so an answer that has already arrived frees its slot and
    // the request is not sent again needlessly.
    drain();
    retrySchedule();
}

void udp::drain() {
    if (!socket_) return;
    Endpoint from;
    // Read until the socket is empty rather than trusting available(): an
    // empty datagram reports size 0 and would otherwise block the queue.
    // Handling may renew the socket, so look it up every time.
    while (socket_) {
        const int n = socket_->receive(rbuf_.data(), rbuf_.size(), from);
        if (n < 0) break;
        // A datagram larger than the buffer was cut: only a whole one is framed.
        if (std::size_t(n) > rbuf_.size()) continue;
        receive(rbuf_.data(), std::size_t(n), from);
    }
}

void udp::receive(const std::uint8_t* data, std::size_t len, const Endpoint& from) {
    const auto h = acceptDatagram(data, len);
    if (!h) return;
    pid = h->id;
    pnetcount = h->netcount;
    if (h->answer) {
        if (h->id != ident.id) return;
        // A negative result means that no waiting request fits this number and sender, as with a
        // second copy of an answer, so onAnswer runs once per request.
        if (replylist.settle(h->netcount, from) < 0) return;
        onAnswer(h->code, data, len, from);
        return;
    }
    // A repeated request is answered too, since the first answer may have been lost; the flag lets
    // the handler tell it from a new one.
    const bool repeat = received.seenOrRecord(h->id, h->netcount, from);
    abuf_[0] = 0;
    std::uint16_t alen = onMachineRequest(h->code, data, len, from, repeat, abuf_.data());
    // A length outside the valid range, such as 0, turns into a bare header, so the machine still
    // gets an answer.
    if (alen < headerlen || alen > udpbuflen) alen = headerlen;
    writeAnswerHeader(abuf_.data(), data, abuf_[0] & 0x1F, alen);
    sendRaw(from, abuf_.data(), alen);
}

void udp::retrySchedule() {
    replylist.stepRetries(
        replytime, replyci, 2,
        [this] { return nowonline && nowclient && nowclient->netstate <= 7 && nowclient->xinhao <= 75; },
        [this](const ReplySlot& s) {
            app_.f.resendcount += 1;
            app_.f.showLinkCounters();
            sendRaw(s.ipport, s.buf.data(), s.len);
        },
        [this](const ReplySlot& given) { onGiveUp(given); });
}

void udp::onGiveUp(const ReplySlot& slot) {
    // An unanswered update request leaves the link state alone and only makes the progress box
    // closable through its ok button.
    if (slot.code() == o::intota) {
        if (otaing != 0) {
            app_.widgets.get<Label>("progresstext").setText(tr(kOtaNoAnswer));
            progressok.setVisible(true);
            progressno.setVisible(false);
        }
    } else {
        if (nowclient) {
            if (nowonline)
                setzttext(kDisconnected, false, 60);
            else if (nowclient->online == 255)
                setzttext(kPoweredOff, false, 60);
            else
                setzttext(kNoAnswer, false, 60);
            // Setting online to 0 makes one lost connection count once, however many of its
            // requests are given up.
            if (nowclient->online != 0 && nowclient->online != 255) {
                nowclient->online = 0;
                tintEntry(*nowclient, colorlx);
                app_.f.failcount += 1;
                app_.f.showLinkCounters();
            }
        }
        // This follows the choice of text above, which depends on nowonline. Clearing the slots
        // keeps the other waiting requests from being given up one after another.
        setNowonline(false);
        clearreply();
    }
    // At 3, 6, 9 and so on failures, advice on the connection replaces the message set above.
    if (nowclient && app_.f.failcount != 0 && app_.f.failcount % 3 == 0) {
        const bool ownHotspot = nowclient->netstate == 2 || nowclient->netstate == 10;
        setzttext(ownHotspot ? kHotspotFlaky : kWifiFlaky, false, 60);
    }
}

}  // namespace orvex

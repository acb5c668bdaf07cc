// Arbitrary datagrams from arbitrary senders into the WiFi receive path, on
// the machine list and while connected, with the timers and frames running
// in between: nothing may crash, leak or leave the link inconsistent.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "support/app_harness.h"

namespace {

using namespace orvex;

void check(bool ok) {
    if (!ok) std::abort();
}

const Endpoint kMachine{0xC0A80132, 3333};
const Endpoint kSenders[4] = {kMachine, {0xC0A80133, 3333}, {0x7F000001, 4000}, {0, 3333}};
constexpr std::uint32_t kMachineId = 0x01000042;

// One application reused across inputs; rebuilt when an input took it too
// far from either starting point (or grew it without bound).
struct Rig {
    std::unique_ptr<orvex::testing::FakeServices> fake;
    std::unique_ptr<App> app;
    int uses = 0;

    void build() {
        app.reset();
        fake = std::make_unique<orvex::testing::FakeServices>();
        fake->prefs.setInt("language", 2);
        app = std::make_unique<App>(fake->services());
        app->start();
        uses = 0;
    }
    void connect() {
        std::vector<std::uint8_t> p(25, 0);
        p[12] = 3;  // firmware a Q1 needs
        p[13] = 1;
        p[24] = 1;
        p.push_back('M');
        auto d = orvex::testing::frame(0x82, kMachineId, 1, {p.begin() + 11, p.end()});
        app->u.receive(d.data(), d.size(), kMachine);
        app->u.selectclient(kMachineId);
    }
    void prepare(bool connected) {
        if (!app || ++uses > 500 || app->u.listclient.size() > 40 || app->widgets.names().size() > 4000) build();
        fake->net.sent.clear();
        fake->net.failSends = 0;
        app->m.nobtn();
        if (!connected) {
            if (app->u.dk.visible() || app->u.nowclient) app->u.backfind();
            return;
        }
        if (!app->u.nowclient || app->u.nowclient->id != kMachineId || !app->u.dk.visible()) connect();
        if (app->u.nowclient) app->u.setNowonline(true);
    }
};

Rig rig;

void consistent(App& app) {
    // Every pointer the link keeps refers to a listed machine.
    for (client* c : {app.u.nowclient, app.u.selectedclient, app.u.replyclient}) {
        if (!c) continue;
        bool listed = false;
        for (const auto& l : app.u.listclient) listed |= l.get() == c;
        check(listed);
    }
    check(app.u.clientbtnparent.entries().size() == app.u.listclient.size());
    check(app.u.boadiplen >= 0 && app.u.boadiplen <= 24);
    for (const auto& d : rig.fake->net.sent) check(d.bytes.size() <= std::size_t(udpbuflen));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    rig.prepare(data[0] & 1);
    App& app = *rig.app;
    if (data[0] & 2) app.u.nowisudp = true;
    std::size_t i = 1;
    while (i < size) {
        const std::uint8_t ctrl = data[i++];
        switch (ctrl & 7) {
            case 5: app.re(); break;
            case 6: app.tick(); break;
            case 7: app.frame({(ctrl & 8) != 0, (ctrl & 16) != 0}); break;
            default: {
                if (i + 2 > size) return 0;
                std::size_t len = std::size_t(data[i]) | std::size_t(data[i + 1]) << 8;
                i += 2;
                // Kind 4 arrives through the socket, longer than any buffer now and then.
                const bool viaSocket = (ctrl & 7) == 4;
                len = std::min({len, size - i, std::size_t(viaSocket ? 2 * udpbuflen : udpbuflen)});
                // Exactly as long as the datagram, so a read past its end is caught.
                std::vector<std::uint8_t> dg(data + i, data + i + len);
                std::uint8_t* buf = dg.data();
                i += len;
                // Help the fuzzer past the header checks now and then.
                const int patch = (ctrl >> 5) & 3;
                if (patch && len >= 11) {
                    wr16(buf + 9, std::uint32_t(len));
                    if (patch == 1) {  // an answer to one of the pending requests
                        const auto& slot = app.u.replylist.slots[buf[1] & 7];
                        buf[0] |= 0xC0;
                        wr32(buf + 1, app.u.ident.id);
                        wr32(buf + 5, slot.netcount);
                    } else {  // a request of the connected machine, or a machine of a model byte
                        buf[0] = std::uint8_t((buf[0] | 0x80) & ~0x40);
                        if (patch == 2) wr32(buf + 1, kMachineId);
                    }
                }
                const Endpoint& from = kSenders[(ctrl >> 3) & 3];
                if (!viaSocket) {
                    app.u.receive(buf, len, from);
                } else if (UdpSocket* own = app.u.socket()) {
                    if (FakeUdpSocket* s = rig.fake->net.socketAt(own->localEndpoint().port)) {
                        s->inbox.push_back({from, s->localEndpoint(), dg});
                        app.u.drain();
                    }
                }
            }
        }
        consistent(app);
    }
    return 0;
}

// The search: broadcast list, probing, the 1.6 s search cycle and dropping
// the list when the other link takes over.
#include "app/app.h"
#include "app/udp.h"
#include "wifi/broadcast_list.h"
#include "wifi/link_settings.h"
#include "wifi/probe_addrs.h"

namespace orvex {

namespace {
const Text kSearching{"WIFI 搜索中...", "WIFI searching..."};
const Text kNoWifi{"WIFI未连接，请连接后重试", "WiFi is not connected, please connect and try again"};
const Text kProbeFailed{"WiFi广播数(0)发送失败,请打开WiFi", "WiFi broadcast data sending failed, please turn on WiFi"};
const Text kUserProbeFailed{"WiFi广播数据(B0)发送失败,请打开WiFi",
                            "WiFi broadcast data sending failed, please turn on WiFi"};
const Text kRefresh{"刷新WIFI", "Refresh WIFI"};
const Text kLongTime{"长时间未搜索到机器\n请确保机器已经连接wifi(led常亮)\n还是搜索不到点击右上角X退出软件重试",
                     "No machine found for a long time, please make sure that the machine is connected to wifi\n"
                     "Still unable to search, click X in the upper right corner to exit the software and try again"};
const Text kBadProbe{"探测地址无效: ", "Invalid probe address: "};
const Text kTooManyProbes{"只使用前24个探测地址", "Only the first 24 probe addresses are used"};
const Text kProbeSendFailed{"探测地址发送失败: ", "Probe address could not be reached: "};
}  // namespace

// The handlers capture this, so they must not run once the controller is gone.
void udp::bindLinkWidgets() {
    // The work area is built after the controller; these run only later.
    hooks.loadModelParams = [this](std::uint8_t model) { app_.f.readconfig(model); };
    hooks.previewMode = [this] { return int(app_.f.previewvalue); };
    auto& w = app_.widgets;
    w.get<Button>("intfindbtn").onPress = [this] { intfindbtn(); };
    w.get<Input>("pswinput").onChange = [this] { pswvaluechange(); };
    w.get<Button>("pswok").onPress = [this] {
        vibrateIfEnabled();
        checkpsw();
    };
    w.get<Rect>("pswtram");
    w.get<Input>("probeaddrs").onEnd = [this] { probeaddrsend(); };
}

void udp::loadProbeAddrs(bool report) {
    const std::string text = app_.services.prefs->getString(probeaddrs_pref, "");
    const ProbeAddrs p = parseProbeAddrs(text);
    probeip = p.endpoints;
    if (!report) return;
    // Only when reporting (start, end of editing): the search re-reads the
    // preference while the user may be typing in the field.
    app_.widgets.get<Input>("probeaddrs").setValueWithoutNotify(text);
    if (!p.bad.empty()) {
        std::string s = tr(kBadProbe);
        for (std::size_t i = 0; i < p.bad.size(); ++i) s += (i ? ", " : "") + p.bad[i];
        setzttext(s, true, 100);
    }
    if (p.excess) setzttext(kTooManyProbes, true, 100);
}

// The preference is written first because loadProbeAddrs() reads its text from there, not from the
// field. The search that follows keeps the machines already listed.
void udp::probeaddrsend() {
    auto& prefs = *app_.services.prefs;
    prefs.setString(probeaddrs_pref, app_.widgets.get<Input>("probeaddrs").text());
    prefs.save();
    loadProbeAddrs(true);
    intfind(false, 1);
}

// Rebuilds the addresses to probe and drops all pending requests. needclear also empties the
// machine list. needdindclient selects the probe sent afterwards: 0 none, 1 the ordinary one, 2
// the one for a search the user asked for.
void udp::intfind(bool needclear, int needdindclient) {
    if (!nowisudp) {
        nowisudp = true;
        if (hooks.stopBleSearch) hooks.stopBleSearch();
    }
    clearreply();
    if (needclear && !listclient.empty()) {
        setNowonline(false);
        clearClientList();
    }
    boadiplen = 0;
    finderr = 0;
    if (app_.services.net) {
        // broadcastEndpoints() returns at most maxboadip entries, and that limit is what bounds
        // the index into boadip.
        for (const Endpoint& e : broadcastEndpoints(app_.services.net->list(), findallip.isOn()))
            boadip[std::size_t(boadiplen++)] = e;
    }
    loadProbeAddrs(false);
    // Probe addresses alone are enough to search, so the no-WiFi text needs both lists empty. The
    // search texts are written only while no machine is listed.
    if (boadiplen > 0 || !probeip.empty()) {
        if (listclient.empty()) {
            std::string s = tr(kSearching);
            for (int i = 0; i < boadiplen; ++i) s += "\n" + ipv4ToString(boadip[std::size_t(i)].addr);
            for (const Endpoint& e : probeip) s += "\n" + toString(e);
            findtext.setText(s);
        }
        if (needdindclient == 2) {
            findtime = 0;
            findclientbtn();
        } else if (needdindclient == 1) {
            findtime = 0;
            findclient();
        }
    } else if (listclient.empty()) {
        findtext.setText(tr(kNoWifi));
    }
    findtstext.setText("");
}

void udp::intfindbtn() {
    vibrateIfEnabled();
    if (mrnet.value() == 0 && lastmrnet == 1) {
        lastmrnet = 0;
        app_.services.prefs->setInt("lastmrnet", 0);
        app_.services.prefs->save();
    }
    intfind(true, 2);
}

void udp::findclient() { sendProbe(o::find); }
void udp::findclientbtn() { sendProbe(o::findprobe_user); }

// Sends the probe code as a one-byte datagram. The first refused broadcast ends that loop, so
// several networks give one message instead of one each. Failures stay silent while the work
// screen is open.
void udp::sendProbe(std::uint8_t probe) {
    const std::uint8_t b = probe;
    for (int i = 0; i < boadiplen; ++i) {
        if (!sendRaw(boadip[std::size_t(i)], &b, 1)) {
            if (!dk.visible()) setzttext(probe == o::findprobe_user ? kUserProbeFailed : kProbeFailed, false, 60);
            break;
        }
    }
    // Unicast probes still go out where broadcasts are refused.
    for (const Endpoint& e : probeip)
        if (!sendRaw(e, &b, 1) && !dk.visible()) setzttext(tr(kProbeSendFailed) + toString(e), true, 60);
}

// One search cycle: look for networks if none are known, age the list, send the probe, then count
// towards a full refresh. The refresh part is skipped while the work screen is open.
void udp::discoveryStep() {
    // Rebuilding the list abandons every pending request; during a firmware
    // update that would drop its start unseen and leave the panel waiting.
    const bool updating = otaing != 0;
    if (boadiplen == 0 && !updating) {
        // The flag flips on each cycle without a broadcast address, so the interfaces are read on
        // every second one.
        const bool rescan = find0ipinterval;
        find0ipinterval = !find0ipinterval;
        // With no probe addresses the cycle ends here, so the listed machines are not aged in it
        // either.
        if (probeip.empty()) {
            if (rescan) intfind(false, 1);
            return;
        }
        // Probe addresses search on every cycle; the networks are looked
        // for again on every other one.
        if (rescan) intfind(false, 0);
    }
    for (auto& c : listclient) {
        // 0 and 255 are end states and must not be counted: 0 would wrap to 255 and 255 would
        // become 254, which reads as online. A fresh entry goes 2, 1, 0 and is tinted as lost on
        // the second cycle without renewal.
        if (c->online == 0 || c->online == 255) continue;
        c->online -= 1;
        if (c->online == 0) tintEntry(*c, colorlx);
    }
    findclient();
    if (dk.visible()) return;
    // The sixth count triggers the refresh, and intfind() sets the counter back to 0. During a
    // firmware update it keeps counting, so a refresh that has come due follows on the first such
    // cycle after the update.
    finderr += 1;
    if (finderr > 5 && !updating) {
        intfind(false, 1);
        setzttext(kRefresh, false, 40);
        // Must follow intfind(), which clears findtstext at its end.
        if (listclient.empty()) findtstext.setText(tr(kLongTime));
    }
}

// Pending requests and the machine list go together, so no resend remains for a machine that has
// left the list. nowisudp is not changed here; intfind() is what sets it.
void udp::deintfind() {
    needdkconfigtime = 0;
    needquickdowmbfb = false;
    findallip.setVisible(false);
    setNowonline(false);
    clearreply();
    clearClientList();
}

}  // namespace orvex

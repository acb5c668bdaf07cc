// Selecting a machine: the model, access-code and firmware checks, then the
// work screen and the connect request.
#include "app/app.h"
#include "app/udp.h"
#include "wifi/link_settings.h"
#include "job/model_table.h"

namespace orvex {

namespace {
const Text kOldApp{"软件版本太旧，请下载新软件", "The software version is too old, please upgrade the software"};
const Text kDownloadAt{"下载网址:", "Download URL:"};
const Text kCurrent{"现在版本号:", "current:"};
const Text kRequired{" 需要升级到:", " required:"};
const Text kFirmwareOld{"机器固件需要更新", "Machine firmware needs to be updated"};
const Text kConnected{"已连接", "Connected"};
const Text kConnecting{"连接中", "Connecting"};
}  // namespace

// Each failed check returns before nowclient changes, so an earlier connection keeps its machine.
// selectedclient is set ahead of the checks because the access-code box works on it: checkpsw()
// compares against it and calls this method again on a match.
void udp::selectclient(std::uint32_t id) {
    client* c = findClient(id);
    if (!c) return;
    selectedclient = c;
    const std::string site = tr(kDownloadAt) + downloadSite(*app_.services.prefs);
    if (c->model == 0) {
        app_.m.open(tr(kOldApp) + "\n" + site, 1, 0);
        return;
    }
    // 0 means the machine has no code. After a correct entry safecodesr equals safecodejm, so the
    // second pass gets through here.
    if (c->safecodejm != 0 && c->safecodejm != c->safecodesr) {
        pswbox.setVisible(true);
        // Emptied without notification, so that clearing the field does not run the check that
        // typing triggers.
        app_.widgets.get<Input>("pswinput").setValueWithoutNotify("");
        return;
    }
    const std::uint16_t want = m::version(c->model);
    if (c->version < want) {
        otaip = c->ip;
        // The update is for this machine: no automatic connection to another
        // may change the target behind the question.
        autoadd = false;
        app_.m.open(tr(kFirmwareOld), 2, 4);
        return;
    }
    // With want 30 and a machine at 31 it is the app that is behind, so the text gives 30 as
    // current and 31 as required.
    if (c->version > want) {
        app_.m.open(tr(kOldApp) + "\n" + tr(kCurrent) + std::to_string(want) + tr(kRequired) +
                        std::to_string(c->version) + "\n" + site,
                    1, 0);
        return;
    }

    auto& w = app_.widgets;
    // The id is stored as a signed number, so both sides are compared in that form; ids from 2^31
    // up appear as negative values.
    if (std::int32_t(id) != lastid) {
        lastid = std::int32_t(id);
        app_.services.prefs->setInt("lastid", lastid);
        app_.services.prefs->save();
    }
    autoadd = false;
    nowclient = c;
    // Drops requests made for the earlier machine. This has to precede connect(), whose own
    // request would otherwise be dropped too.
    clearreply();
    dk.setVisible(true);
    if (hooks.workAreaHome) hooks.workAreaHome();
    if (hooks.resetSettingsMenus) hooks.resetSettingsMenus();
    w.get<Image>("btxinhaopic").setVisible(false);
    w.get<Image>("nowxinhaopic").setSource("xinhao5sprite");
    w.get<Label>("nettext").setText("WiFi");
    app_.f.resendcount = 0;
    app_.f.failcount = 0;
    app_.f.showLinkCounters();
    w.get<Label>("versiontext")
        .setText(m::mname(c->model) + " S" + std::to_string(c->version) + " H" +
                 std::to_string(c->pcbversion));
    if (hooks.loadModelParams) hooks.loadModelParams(c->model);
    if (c->online != 0 && c->online != 255) {
        setNowonline(true);
        setzttext(kConnected, false, 60);
    } else {
        setNowonline(false);
        setzttext(kConnecting, false, 60);
    }
    connect();
}

// A connect request still pending is removed first, so calling this repeatedly does not pile up
// slots.
void udp::connect() {
    if (!nowclient) return;
    clearreply(o::findreply);
    udpsbuf[0] = o::findreply;
    udpslen = headerlen;
    replysend(nowclient->ip);
}

// An answer proves the machine reachable, so an entry marked lost or off is revived with 2, the
// fresh value the search cycle counts down. The text appears only on the change to online, not for
// repeated answers.
void udp::onConnectAnswer() {
    if (!nowclient) return;
    if (nowclient->online == 0 || nowclient->online == 255) {
        nowclient->online = 2;
        tintEntry(*nowclient, colorzx);
    }
    if (!nowonline) {
        setNowonline(true);
        setzttext(kConnected, false, 60);
    }
}

}  // namespace orvex

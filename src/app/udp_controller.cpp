// Start-up, the back key, the frame-rate policy, the tick, leaving the work
// screen and quitting.
#include <algorithm>

#include "app/app.h"
#include "app/udp.h"

namespace orvex {

namespace {
const Text kExitHint{"再按一次退出程序", "Click again to exit the program"};

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}
}  // namespace

udp::udp(App& app)
    : zttext(app.widgets.get<Label>("zttext")),
      backbtnimg(app.widgets.get<Image>("backbtnimg")),
      languagebox(app.widgets.get<Panel>("languagebox")),
      dk(app.widgets.get<Panel>("dk")),
      clientbtnparent(app.widgets.get<ListWidget>("clientbtnparent")),
      findtext(app.widgets.get<Label>("findtext")),
      findtstext(app.widgets.get<Label>("findtstext")),
      progressf(app.widgets.get<Panel>("progressf")),
      progressok(app.widgets.get<Button>("progressok")),
      progressno(app.widgets.get<Button>("progressno")),
      pswbox(app.widgets.get<Panel>("pswbox")),
      versionbox(app.widgets.get<Panel>("versionbox")),
      csf(app.widgets.get<Panel>("csf")),
      sctextbox(app.widgets.get<Panel>("sctextbox")),
      sctextboxui(app.widgets.get<Panel>("sctextboxui")),
      cropper(app.widgets.get<Panel>("cropper")),
      mrnet(app.widgets.get<Dropdown>("mrnet")),
      autoconnect(app.widgets.get<Dropdown>("autoconnect")),
      autoscreen(app.widgets.get<Dropdown>("autoscreen")),
      vibration(app.widgets.get<Toggle>("vibration")),
      vibrationtime(app.widgets.get<Input>("vibrationtime")),
      findallip(app.widgets.get<Toggle>("findallip")),
      app_(app) {
    // These panels start hidden because backKey treats a visible one as open and closes it before
    // anything behind it.
    for (Panel* p : {&languagebox, &dk, &progressf, &pswbox, &versionbox, &csf, &sctextbox, &sctextboxui, &cropper})
        p->setVisible(false);
    zttext.setOpacity(0);
    backbtnimg.setSource("backred");
    // The option order is the stored number: 0 uses the last network again, 1 is wifi and 2 is
    // Bluetooth, as mrnetchange reads it.
    mrnet.setOptions({"0", "1", "2"});
    autoconnect.setOptions({"0", "1", "2"});
    autoscreen.setOptions({"AutoRotation", "Portrait", "UpsideDown", "Landscape R", "Landscape L"});
    // The lambda copies l, which is gone after its loop pass; laguagebtn stores that number, and
    // relanguage takes 1 as Chinese.
    for (int l : {1, 2}) {
        auto& b = app.widgets.get<Button>("languagebtn" + std::to_string(l));
        b.onPress = [this, l] { laguagebtn(l); };
    }
    bindLinkWidgets();
}

udp::~udp() = default;

void udp::vibrateIfEnabled() {
    if (needzd) app_.vib.Vibrate(zdtime);
}

void udp::start() {
    auto& prefs = *app_.services.prefs;
    auto* screen = app_.services.screen;
    if (screen) {
        screen->setTargetFrameRate(highFrameRate);
        screen->setStatusBarVisible(true);
    }
    FrameRateTime = 40;
    // Without a stored language only the language box is shown, and no socket is opened.
    // laguagebtn saves the key and asks for a restart, so the next start gets past this point.
    if (!prefs.hasKey("language")) {
        languagebox.setVisible(true);
        return;
    }
    clientbtnparent.setScroll(0);

    int v = prefs.getInt("mrnet", 0);
    // Values are restored without notifying, because the change handlers store the value again,
    // report it on the status line and may begin a search.
    mrnet.setValueWithoutNotify(v > 2 ? 0 : v);
    v = prefs.getInt("lastmrnet", 0);
    lastmrnet = v > 1 ? 0 : v;
    v = prefs.getInt("autoconnect", 0);
    autoconnect.setValueWithoutNotify(v > 2 ? 0 : v);
    lastid = prefs.getInt("lastid", 0);
    lastaddr = prefs.getString("lastaddr", "");
    needzd = prefs.getInt("needzd", 1) != 0;
    vibration.setValueWithoutNotify(needzd);
    // vibrationtimechange stores times without an upper limit, so the range is enforced here: a
    // stored 1000 becomes 300 and a stored 2 becomes 5.
    zdtime = std::clamp(prefs.getInt("zdtime", 15), 5, 300);
    vibrationtime.setValueWithoutNotify(std::to_string(zdtime));
    v = prefs.getInt("autoscreen", 1);
    if (v > 4 || v < 0) v = 1;
    autoscreen.setValueWithoutNotify(v);
    // The dropdown index is cast straight to the enum, so the Orientation values must stay in the
    // order of the option list. Index 0, automatic rotation, leaves the screen as it is.
    if (screen && v != 0) screen->setOrientation(Orientation(v));

    language = prefs.getInt("language", 2);
    relanguage();

    nowisudp = true;
    intudp();
    loadProbeAddrs(true);
    if (!app_.prefsSetAside.empty())
        setzttext(Text{"设置文件已损坏，已恢复默认设置", "The settings file was damaged; default settings are used"}, false, 300);
    if (app_.prefsRefused)
        setzttext(Text{"设置文件的路径是一个文件夹，设置无法保存", "The settings path is a folder, not a file: settings cannot be saved"},
                  false, 300);
    // The Bluetooth LE search starts here when it is the default network.
    const int net = mrnet.value();
    // Choice 0 follows the link used last, where lastmrnet 1 stands for Bluetooth: 0 with
    // lastmrnet 1 searches here, 0 with lastmrnet 0 does not.
    if (net == 2 || (net == 0 && lastmrnet == 1)) app_.b.intfind(false);
}

void udp::laguagebtn(int l) {
    vibrateIfEnabled();
    language = l;
    app_.services.prefs->setInt("language", l);
    app_.services.prefs->save();
    if (app_.services.lifecycle) app_.services.lifecycle->restart();
}

// Calls that change nothing return at once, so callers may repeat them. Going online also ends the
// try mode, in which sendmcontrol refuses to send.
void udp::setNowonline(bool online) {
    if (online == nowonline) return;
    nowonline = online;
    backbtnimg.setSource(online ? "backgreen" : "backred");
    if (online) isshiyong = false;
}

// Handles one layer per press, and the order of the tests decides which goes first. On the machine
// list a second press quits; on the work screen its open panels close one by one before backfind
// leaves it.
void udp::backKey() {
    auto& w = app_.widgets;
    if (cropper.visible()) {
        cropper.setVisible(false);
        return;
    }
    if (app_.f.pathview && app_.f.pathview->pathviewoj.visible()) {
        app_.f.pathview->close();
        return;
    }
    if (sctextbox.visible() || sctextboxui.visible()) {
        sctextbox.setVisible(false);
        sctextboxui.setVisible(false);
        return;
    }
    if (app_.m.msgbox.visible()) {
        // Back answers a question with no; it presses ok only when the message offers no other
        // button.
        if (app_.m.no.visible())
            app_.m.nobtn();
        else if (app_.m.ok.visible())
            app_.m.okbtn();
        return;
    }
    if (versionbox.visible()) {
        versionbox.setVisible(false);
        return;
    }
    if (progressf.visible()) {
        // While neither button is visible the key is swallowed, so a running progress box cannot
        // be dismissed.
        if (progressok.visible())
            progressok.press();
        else if (progressno.visible())
            progressno.press();
        return;
    }
    if (pswbox.visible()) {
        pswbox.setVisible(false);
        return;
    }
    if (csf.visible()) {
        if (auto* cancel = dynamic_cast<Button*>(w.find("csfcancel")); cancel && cancel->onPress)
            cancel->press();
        else
            csf.setVisible(false);
        return;
    }
    if (app_.f.sckoj.visible()) {
        app_.f.sckoj.setVisible(false);
        return;
    }
    if (app_.f.presetoj.visible()) {
        app_.dkcan.close();
        return;
    }
    if (!dk.visible()) {
        const std::string& hint = tr(kExitHint);
        // The first press shows the hint for 60 fade steps. A second one quits only once the
        // counter is down to 50 or less, so a bounce within the first ten steps is ignored. When
        // the hint has faded or other text ends the line, the hint is shown again.
        if (zttexttime == 0 || !endsWith(zttext.text(), hint)) {
            setzttext(hint, false, 60);
        } else if (zttexttime <= 50) {
            quit();
        }
        return;
    }
    for (Panel* p : {&app_.f.openpiccd, &app_.f.eopenpiccd, &app_.f.startcd, &app_.f.estartcd, &app_.f.editcd,
                     &app_.f.mycd, &app_.f.addkuangcd}) {
        if (p->visible()) {
            p->setVisible(false);
            return;
        }
    }
    backfind();
}

// Runs once per frame (App::frame), so the link's step-wise routines resume here too.
void udp::frameRatePolicy(bool touching) {
    // The high rate is requested only if the countdown had run out, since before that it is still
    // in force. Each touch restarts the 40 ticks that tick counts down.
    if (touching) {
        if (FrameRateTime == 0 && app_.services.screen) app_.services.screen->setTargetFrameRate(highFrameRate);
        FrameRateTime = 40;
    }
    runFrameRoutines();
}

void udp::tick() {
    ++ticks;
    if (!nowisudp) return;
    findtime += 1;
    if (findtime >= 16) {
        findtime = 0;
        if (!nowonline) {
            discoveryStep();
        } else if (nowclient && checkreply(o::report)) {
            sendorder(o::report);
        }
    }
    liveParamStep();
    if (needquickdowmbfb) {
        needquickdowmbfb = false;
        refreshProgress();
    }
    if (nowonline && nowclient) onlineTick();
    if (FrameRateTime >= 1) {
        FrameRateTime -= 1;
        if (FrameRateTime == 0 && app_.services.screen) app_.services.screen->setTargetFrameRate(lowFrameRate);
    }
}

// Pending settings are saved before any of the three ways out: the try mode has no link to end,
// Bluetooth disconnects through its own class, and UDP drops its waiting requests and goes
// offline.
void udp::backfind() {
    vibrateIfEnabled();
    allowScreenSleep(true, true);
    if (app_.f.needsavesetting) app_.f.saveconfig();
    needdkconfigtime = 0;
    if (isshiyong) {
        isshiyong = false;
        dk.setVisible(false);
        return;
    }
    if (!nowisudp) {
        app_.b.btndisconnect();
        return;
    }
    clearreply();
    dk.setVisible(false);
    // One is left rather than zero: the next fadeStatusLine step then hides the text, whereas at
    // zero it returns early and the text would stay on screen.
    if (zttexttime > 0) zttexttime = 1;
    setNowonline(false);
    finderr = 0;
}

void udp::quit() {
    vibrateIfEnabled();
    if (app_.services.lifecycle) app_.services.lifecycle->quit();
}

}  // namespace orvex

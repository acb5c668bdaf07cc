/*
 * Connects the widgets of a settings panel to the records a machine sends and receives. Answers
 * enter through onSettingsImage, which checks an image before storing it and then lets read or
 * readdata decode it, fill the widgets and raise a counter. In the other direction save gathers
 * the widgets through buildRecord, compares the checksum with those of the last image read and
 * sends the record only when something differs. Requests and saves go out through the shared udp
 * object's send buffer and reply slot, so most of them first ask checkreply whether an earlier
 * exchange is still open. The data page also depends on the settings image, since its model number
 * is taken from rbuf.
 */
#include "machine/clientsetting.h"

#include <algorithm>
#include <cstring>

#include "app/app.h"
#include "machine/data_labels.h"
#include "protocol/bytes.h"
#include "wifi/link_settings.h"

namespace orvex {

namespace {
const Text kNotConnectedSave{"未连接, 无法保存设置", "Not connected, unable to save settings"};
const Text kPreviousPending{"前一次设置未完成, 无法设置", "The previous setting has not been completed, unable to set"};
const Text kUnchanged{"设置没有改变,无需保存", "Settings have not changed, no need to save"};
const Text kNotConnectedReset{"未连接, 无法恢复默认设置", "Not connected, cannot restore default settings"};
const Text kResetQuestion{"即将重置机器默认设置，是否继续",
                          "The default settings of the machine will be reset. Do you want to continue"};
const Text kBadCode{"访问码须为0到65535的数字", "The access code must be a number from 0 to 65535"};

const char* const kDataLabels[] = {
    "modellabel",      "versionlabel",     "idlabel",        "maclabel",          "scdaylabel",
    "colorlabel",      "power100label",    "xclabel",        "yclabel",           "xllabel",
    "xrlabel",         "yulabel",          "ydlabel",        "advconverlabel",    "reconverlabel",
    "bootcountlabel",  "startuptimelabel", "dktimelabel",    "laserontimelabel",  "cdtimelabel",
    "xystplabel",      "dkcountlabel",     "previewcountlabel", "btncountlabel",  "savecountlabel",
    "elxcountlabel",   "esdcountlabel",    "laseroncountlabel"};
}  // namespace

clientsetting::clientsetting(App& app)
    : csf(app.u.csf),
      setting1go(app.widgets.get<Panel>("setting1go")),
      setting2go(app.widgets.get<Panel>("setting2go")),
      setting3go(app.widgets.get<Panel>("setting3go")),
      datago(app.widgets.get<Panel>("datago")),
      setting1bar(app.widgets.get<Scrollbar>("setting1bar")),
      setting2bar(app.widgets.get<Scrollbar>("setting2bar")),
      setting3bar(app.widgets.get<Scrollbar>("setting3bar")),
      databar(app.widgets.get<Scrollbar>("databar")),
      checkvtext(app.widgets.get<Label>("checkvtext")),
      showsecretsc(app.widgets.get<Toggle>("showsecretsc")),
      app_(app) {
    auto& w = app.widgets;
    std::array<std::vector<std::string>, 3> pages;
    std::vector<std::string> secrets;
    for (const SettingField& f : settingFields()) {
        switch (f.kind) {
            case FieldKind::Text:
            case FieldKind::AccessCode:
            case FieldKind::Number: w.get<Input>(f.key); break;
            case FieldKind::Choice: w.get<Dropdown>(f.key); break;
            case FieldKind::Flag: w.get<Toggle>(f.key); break;
        }
        w.get<Label>(std::string(f.key) + "label");
        // Pages are numbered from 1 in the field table, so a field of page 3 goes to pages[2] and
        // ends up in setting3list. A page number outside 1 to 3 would index past the array.
        pages[std::size_t(f.page - 1)].push_back(f.key);
        if (f.secret) secrets.push_back(f.key);
    }
    for (std::size_t p = 0; p < pages.size(); ++p)
        w.get<ListWidget>("setting" + std::to_string(p + 1) + "list").setEntries(pages[p]);
    w.get<ListWidget>("settingsecrets").setEntries(secrets);
    for (const char* name : kDataLabels) w.get<Label>(name);

    // Each handler captures this, so the object must stay at its address for as long as the
    // buttons can be pressed.
    auto bind = [&](const char* name, auto fn) { w.get<Button>(name).onPress = [this, fn] { (this->*fn)(); }; };
    bind("csfsdbtn", &clientsetting::sdbtn);
    bind("csframbtn", &clientsetting::rambtn);
    bind("csfcancel", &clientsetting::nobtn);
    bind("setting1btn", &clientsetting::setting1btn);
    bind("setting2btn", &clientsetting::setting2btn);
    bind("setting3btn", &clientsetting::setting3btn);
    bind("databtn", &clientsetting::databtn);
    bind("restbtn", &clientsetting::restbtn);
    bind("deletelxsdbtn", &clientsetting::deletelxsdbtn);
    bind("checkvbtn", &clientsetting::checkvbtn);
    // lx is captured by value, which gives each of the four buttons its own preset number after
    // the loop has ended.
    for (int lx = 1; lx <= 4; ++lx)
        w.get<Button>("fastsetsp" + std::to_string(lx) + "btn").onPress = [this, lx] { fastsetsp(lx); };
    // The machine buttons' owner may have bound the settings button already.
    if (auto& b = w.get<Button>("settingbtn"); !b.onPress) b.onPress = [this] { settingbtn(); };

    showsecretsc.setValueWithoutNotify(false);
    datalanguage();
    rescd();
}

bool clientsetting::connected() const { return app_.u.machineConnected(); }

void clientsetting::applyLanguage() {
    const int lang = app_.u.language;
    auto& w = app_.widgets;
    for (const SettingField& f : settingFields()) {
        w.get<Label>(std::string(f.key) + "label").setText(f.label.pick(lang));
        if (f.kind == FieldKind::Choice) {
            std::vector<std::string> o;
            for (const Text& t : f.options) o.push_back(t.pick(lang));
            auto& d = w.get<Dropdown>(f.key);
            // The list is replaced only when its texts differ, so a repeated call in the same
            // language leaves the dropdown untouched.
            if (d.options() != o) d.setOptions(std::move(o));
        }
    }
}

void clientsetting::showRecord(const SettingsRecord& r) {
    // buildRecord takes the key from the same preferences, so an access code shown here is turned
    // back with the key it was shown with.
    const std::uint16_t key = accessCodeKey(*app_.services.prefs);
    auto& w = app_.widgets;
    for (const SettingField& f : settingFields()) {
        const ShownValue v = shownValue(f, r, key);
        switch (f.kind) {
            case FieldKind::Text:
            case FieldKind::AccessCode:
            case FieldKind::Number: w.get<Input>(f.key).setValueWithoutNotify(v.text); break;
            case FieldKind::Choice: w.get<Dropdown>(f.key).setValueWithoutNotify(v.index); break;
            case FieldKind::Flag: w.get<Toggle>(f.key).setValueWithoutNotify(v.index != 0); break;
        }
    }
}

void clientsetting::onSettingsImage(std::uint8_t sub, const std::uint8_t* image, std::size_t n) {
    // A refused image leaves every buffer as it was: the data page reads its model from rbuf.
    ImageRefusal refusal;
    // The image is checked in this zero-filled copy and replaces the buffer as a whole, so no
    // bytes of an earlier, longer image remain behind it.
    std::array<std::uint8_t, 512> in{};
    if (sub == o::getsettinguser) {
        n = std::min(n, settingsimagelen);
        std::memcpy(in.data(), image, n);
        if (!readSettingsImage(in.data(), n, &refusal)) {
            app_.u.setzttext(refusal.why, false, 100);
            return;
        }
        rbuf = in;
        read(n);
    } else if (sub == o::getsettingfac_data) {
        // Bounds the copy to the 132 bytes of a data image. A shorter n is passed on as it is, and
        // readDataImage refuses it.
        n = std::min(n, dataimagelen);
        std::memcpy(in.data(), image, n);
        if (!readDataImage(in.data(), n, &refusal)) {
            app_.u.setzttext(refusal.why, false, 100);
            return;
        }
        rbufdata = in;
        readdata(n);
    }
}

bool clientsetting::read(std::size_t n) {
    ImageRefusal refusal;
    const auto img = readSettingsImage(rbuf.data(), n, &refusal);
    if (!img) {
        // Never shown as a record of zeros: the panel keeps what it had and stays as it was.
        app_.u.setzttext(refusal.why, false, 100);
        return false;
    }
    mode = img->model();
    id = img->id;
    crcram = img->crcram;
    crcsd = img->crcsd;
    last_ = img->record;
    // The dropdown options must be in place before showRecord selects one of them by index.
    applyLanguage();
    showRecord(last_);
    // Raised only after the fields and widgets are filled, so code waiting on the counter finds
    // the new record complete.
    ++settingsRead;
    csf.setVisible(true);
    // With the data page open, a new settings image also triggers a request for the data image,
    // whose answer then picks up the model from the new rbuf.
    if (datago.visible()) sendgetdata();
    return true;
}

// Works from the widgets alone and starts from a default record, not from last_. When it returns
// false, the record may be partly filled and must not be used.
bool clientsetting::buildRecord(SettingsRecord& r) {
    const std::uint16_t key = accessCodeKey(*app_.services.prefs);
    auto& w = app_.widgets;
    Input& name = w.get<Input>("nametextbox");
    // The rule depends on the model of the last image read. The result is written back to the
    // input before the loop below reads the widgets, so the user sees the name that is really
    // saved.
    const std::string ruled = machineNameFor(name.text(), mode);
    if (ruled != name.text()) name.setValueWithoutNotify(ruled);
    r = SettingsRecord{};
    for (const SettingField& f : settingFields()) {
        ShownValue e;
        switch (f.kind) {
            case FieldKind::Text:
            case FieldKind::AccessCode:
            case FieldKind::Number: e.text = w.get<Input>(f.key).text(); break;
            case FieldKind::Choice: e.index = w.get<Dropdown>(f.key).value(); break;
            case FieldKind::Flag: e.index = w.get<Toggle>(f.key).isOn() ? 1 : 0; break;
        }
        if (!applyEntry(f, r, e, mode, key)) return false;
    }
    // Set to fixed bytes whatever the last image held there. They are part of the record that save
    // converts and checksums.
    r.reserved = {0xFF, 0xFF, 0xFF, 0xFF};
    return true;
}

void clientsetting::save(bool isram) {
    udp& u = app_.u;
    if (!connected()) {
        u.setzttext(kNotConnectedSave, false, 60);
        csf.setVisible(false);
        return;
    }
    if (!u.checkreply(o::setsetting)) {
        u.setzttext(kPreviousPending, false, 60);
        csf.setVisible(false);
        return;
    }
    SettingsRecord r;
    if (!buildRecord(r)) {
        u.setzttext(kBadCode, false, 60);
        // The panel stays open here, unlike at the other early exits, so the user can correct the
        // access code without losing the other entries.
        return;
    }
    const SettingsBytes bytes = settingsToBytes(r);
    wbuf.fill(0);
    std::memcpy(wbuf.data(), bytes.data(), bytes.size());
    const std::uint32_t c = settingsCrc(bytes);
    // A RAM save is needless once the RAM copy matches. An SD save needs both copies to match: if
    // RAM holds A and the card holds B, saving either A or B to the card still sends. Both
    // checksums date from the last image read, and save does not update them.
    if (isram ? c == crcram : (c == crcsd && c == crcram)) {
        u.setzttext(kUnchanged, false, 60);
        csf.setVisible(false);
        return;
    }
    const BleSettingParts parts = bleSettingParts(id, bytes);
    btwbuf.fill(0);
    std::memcpy(btwbuf.data(), parts.part1.data(), parts.part1.size());

    const auto payload = setsettingPayload(isram ? o::setsettinguserram : o::setsettingusersd, id, bytes);
    u.udpsbuf[0] = o::setsetting;
    // The payload follows the header, and udpslen counts both.
    std::memcpy(u.udpsbuf.data() + headerlen, payload.data(), payload.size());
    u.udpslen = std::uint16_t(headerlen + payload.size());
    u.replysend(u.nowclient->ip);
    csf.setVisible(false);
}

void clientsetting::sdbtn() {
    app_.u.vibrateIfEnabled();
    save(false);
}

void clientsetting::rambtn() {
    app_.u.vibrateIfEnabled();
    save(true);
}

void clientsetting::nobtn() {
    app_.u.vibrateIfEnabled();
    csf.setVisible(false);
}

// Fills the inputs only; nothing reaches the machine until a save. Preset 4 on model 1 gives x
// speed 3500, y speed 4000 and both delays 0, while on other models y is 3500 too.
void clientsetting::fastsetsp(int lx) {
    app_.u.vibrateIfEnabled();
    static constexpr const char* speed[] = {"1350", "2200", "3000", "3500"};
    static constexpr const char* delay[] = {"10", "11", "15", "0"};
    if (lx < 1 || lx > 4) return;
    auto& w = app_.widgets;
    const std::size_t i = std::size_t(lx - 1);
    w.get<Input>("movespeedxnum").setValue(speed[i]);
    w.get<Input>("movespeedynum").setValue(lx == 4 && mode == 1 ? "4000" : speed[i]);
    w.get<Input>("xskaidelaynum").setValue(delay[i]);
    w.get<Input>("yskaidelaynum").setValue(delay[i]);
}

void clientsetting::showPage(Panel& page, Scrollbar& bar) {
    // Pages are told apart by address, so exactly one of the four shows, provided the argument is
    // one of these members.
    for (Panel* p : {&setting1go, &setting2go, &setting3go, &datago}) p->setVisible(p == &page);
    bar.setValue(1);
}

void clientsetting::rescd() {
    showPage(setting1go, setting1bar);
    for (Scrollbar* b : {&setting1bar, &setting2bar, &setting3bar, &databar}) b->setValue(1);
    applyLanguage();
}

void clientsetting::setting1btn() {
    app_.u.vibrateIfEnabled();
    showPage(setting1go, setting1bar);
}
void clientsetting::setting2btn() {
    app_.u.vibrateIfEnabled();
    showPage(setting2go, setting2bar);
}
void clientsetting::setting3btn() {
    app_.u.vibrateIfEnabled();
    showPage(setting3go, setting3bar);
}
void clientsetting::databtn() {
    app_.u.vibrateIfEnabled();
    showPage(datago, databar);
    // The page first appears with the texts it already has. The answer comes back later through
    // onSettingsImage and readdata, which redraw it.
    sendgetdata();
}

void clientsetting::restbtn() {
    app_.u.vibrateIfEnabled();
    // Only puts the question; the erase order itself is sent by restsetting.
    app_.m.open(app_.u.tr(kResetQuestion), 2, 3);
}

void clientsetting::restsetting() {
    udp& u = app_.u;
    if (!connected()) {
        u.setzttext(kNotConnectedReset, false, 60);
        csf.setVisible(false);
        return;
    }
    u.udpsbuf[0] = o::setsetting;
    u.udpsbuf[11] = o::setsettingusererase;
    // The order has no payload: the sub-order in byte 11 is the last byte, which makes the length
    // 12.
    u.udpslen = 12;
    u.replysend(u.nowclient->ip);
    csf.setVisible(false);
}

void clientsetting::deletelxsdbtn() {
    app_.u.vibrateIfEnabled();
    // Does nothing, without a message, when no machine is connected or an earlier exchange is
    // pending.
    if (connected() && app_.u.checkreply(o::dkconfig)) app_.u.sendorder(o::dkconfig, o::dk_sddelete);
}

void clientsetting::checkvbtn() {
    if (connected() && app_.u.checkreply(o::fac)) app_.u.sendorder(o::fac, o::uc420);
}

void clientsetting::settingbtn() {
    udp& u = app_.u;
    if (u.isshiyong) {
        rescd();
        datalanguage();
        csf.setVisible(true);
        return;
    }
    u.vibrateIfEnabled();
    // The panel is not opened here. It appears when the answer arrives and read accepts the image,
    // so a lost or refused answer leaves it as it was.
    if (u.nowonline && u.nowclient && u.checkreply(o::getsetting)) u.sendorder(o::getsetting, o::getsettinguser);
    u.tsdisconnect();
}

void clientsetting::sendgetdata() {
    if (connected() && app_.u.checkreply(o::getsetting)) app_.u.sendorder(o::getsetting, o::getsettingfac_data);
}

bool clientsetting::readdata(std::size_t n) {
    ImageRefusal refusal;
    const auto img = readDataImage(rbufdata.data(), n, &refusal);
    if (!img) {
        app_.u.setzttext(refusal.why, false, 100);
        return false;
    }
    // The model is taken from byte 3 of the settings image, so that image should be read first.
    // Before any has been accepted, rbuf is zero and so is the model.
    modedata = rbuf[3];
    iddata = img->iddata;
    crcdata = img->crcdata;
    fac = img->factory;
    data = img->data;
    ++dataRead;
    datalanguage();
    return true;
}

// Draws from the kept records and the current connection, so it can be called at any time, for
// instance after a language change, without a new image. Before the first data image it shows the
// records' default values.
void clientsetting::datalanguage() {
    const udp& u = app_.u;
    DataPageInput in;
    in.factory = fac;
    in.data = data;
    in.model = modedata;
    in.connected = u.nowclient != nullptr && !u.isshiyong;
    if (u.nowclient) {
        in.firmware = u.nowclient->version;
        if (u.nowisudp) in.ip = ipv4ToString(u.nowclient->ip.addr);
    }
    for (const auto& [name, text] : dataPageTexts(in, u.language)) app_.widgets.get<Label>(name).setText(text);
}

void clientsetting::onFactoryAnswer(const std::uint8_t* d, std::size_t len) {
    // The two answers differ in layout. A check has its 16-bit reading in bytes 12 and 13, hence
    // at least 14 bytes; a factory save repeats the item in byte 12 and puts the value in 13 and
    // 14, hence 15. Other or shorter answers are ignored.
    if (len >= 14 && d[11] == o::uc420) readadjiao(rd16(d + 12));
    else if (len >= 15 && d[11] == o::ufacsave && d[12] == o::uc420) readadvconver(rd16(d + 13));
}

void clientsetting::readadjiao(std::uint32_t reading) {
    adjiao = reading;
    checkvtext.setText(voltageCheckText(adjiao));
}

void clientsetting::readadvconver(std::uint16_t value) {
    // Kept, so the data page shows the reading when it is drawn again.
    fac.advconver = value;
    app_.widgets.get<Label>("advconverlabel").setText("V calibration:" + std::to_string(value));
}

}  // namespace orvex

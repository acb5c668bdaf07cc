// Scanning: each advertisement of a machine creates or refreshes its list
// entry, and the auto-connect rule may pick it.
#include "app/app.h"
#include "ble/advertisement.h"
#include "ble/ble.h"
#include "job/model_table.h"
#include "wifi/machine_entry.h"
#include "wifi/status_format.h"

namespace orvex {

namespace {
const Text kUnsupported{"不支持 请升级软件", "Not supported, please upgrade the software"};
constexpr double entryHeight = 108;
}  // namespace

// The pointer stays owned by listclient and is good until clearList() frees the records; an
// unknown address gives null.
btclient* ble::findClient(const std::string& addr) const {
    for (const auto& c : listclient)
        if (c->addr == addr) return c.get();
    return nullptr;
}

void ble::tintEntry(const btclient& c, Color color) { tintMachineEntry(app_.widgets, c, color); }

void ble::refreshEntry(const btclient& c) { showMachineEntry(app_.widgets, c, bleSignalSprite(c.xinhao)); }

// Empties the list without leaving pointers behind. udp holds bare pointers to these records, so
// they are compared and reset while the records still exist; a udp pointer to some other record is
// left alone.
void ble::clearList() {
    udp& u = app_.u;
    for (const auto& c : listclient) {
        if (u.nowclient == c.get()) u.nowclient = nullptr;
        if (u.selectedclient == c.get()) u.selectedclient = nullptr;
        app_.widgets.removePrefix(c->widgetPrefix);
    }
    listclient.clear();
    // Only this link's entries go: the list may already show the other's.
    auto entries = u.clientbtnparent.entries();
    std::erase_if(entries, [](const std::string& e) { return e.rfind("btclient.", 0) == 0; });
    u.clientbtnparent.setEntries(std::move(entries));
    nowclient = nullptr;
    selectedclient = nullptr;
    replyclient = nullptr;
}

void ble::onAdvertisement(const std::string& addr, const std::string& name, int rssi,
                          const std::vector<std::uint8_t>& data) {
    udp& u = app_.u;
    if (!isMachineAdvertisement(data) || u.nowisudp) return;
    // Reached only by a machine's advertisement while this link is in use, so other devices nearby
    // do not restore the counter.
    scanerr = scanerrci;
    const auto adv = decodeAdvertisement(data);
    const bool known = adv && m::ismodel(adv->model);
    btclient* c = findClient(addr);
    if (c) {
        // online becomes 3 at the end of this method, so a steadily advertising machine is not
        // tinted again until something else sets online to 0 or 255.
        if (c->online == 0 || c->online == 255) tintEntry(*c, colorzx);
        if (listclient.empty()) {
            u.findtext.setText("");
            u.findtstext.setText("");
        }
    } else {
        if (listclient.empty()) {
            u.findtext.setText("");
            u.findtstext.setText("");
        }
        auto rec = std::make_unique<btclient>();
        rec->addr = addr;
        rec->widgetPrefix = "btclient." + addr + ".";
        // The record lives on the heap, so c stays valid after the move into listclient and when
        // the list grows.
        c = rec.get();
        const std::size_t n = listclient.size();
        listclient.push_back(std::move(rec));
        auto& w = app_.widgets;
        const std::string& p = c->widgetPrefix;
        w.get<Image>(p + "bg").setTint(colorzx);
        // n is the count before this record was added: the first entry sits at -6, the third at
        // -(108 * 2 + 6) = -222, and three entries need a content height of 330.
        w.get<Rect>(p + "tram").setPos(6, -(entryHeight * double(n) + 6));
        w.get<Label>(p + "name");
        w.get<Label>(p + "battery");
        w.get<Image>(p + "signal");
        w.get<Image>(p + "power");
        // The handler keeps the address, not the record, so a press after clearList() finds
        // nothing in selectclient() and ends there.
        w.get<Button>(p + "btn").onPress = [this, addr] {
            app_.u.vibrateIfEnabled();
            selectclient(addr);
        };
        showNewMachineModel(w, *c, known, known ? adv->color : 0, tr(kUnsupported));
        auto entries = u.clientbtnparent.entries();
        entries.push_back(p);
        u.clientbtnparent.setEntries(std::move(entries));
        w.get<Rect>("clientbtnparenttram").setSize(0, entryHeight * double(n + 1) + 6);
    }
    replyclient = c;
    // An undecodable advertisement or an unknown model leaves the record's fields as they were,
    // yet still marks it online below.
    if (known) {
        c->model = adv->model;
        c->version = adv->version;
        c->color = adv->color;
        c->pcbversion = adv->pcbversion;
        const std::uint8_t keepSignal = c->xinhao;
        storeStatus(*c, adv->status);
        c->xinhao = keepSignal;
        c->safecodejm = adv->safecodejm;
        // A name from the air reaches a label only as valid text.
        c->names = sanitizeUtf8(reinterpret_cast<const std::uint8_t*>(name.data()), name.size());
        // The magnitude of the signal strength is kept, so -67 is stored as 67 and a smaller value
        // means a stronger signal; the cap makes it fit a byte.
        c->xinhao = std::uint8_t(std::min(255, std::abs(rssi)));
        refreshEntry(*c);
    }
    c->online = 3;

    if (c->model != 0 && !nowclient && autoadd) {
        const int choice = u.autoconnect.value();
        // Choice 1 takes the first machine with a model; choice 0 takes the last used address, or
        // the first machine when none is remembered. Other choices connect nothing.
        if (choice == 1 || (choice == 0 && (u.lastaddr.empty() || u.lastaddr == addr))) {
            // Cleared before the call, so later advertisements do not select again even if
            // selectclient() stops at the access code.
            autoadd = false;
            selectclient(addr);
        }
    }
}

}  // namespace orvex

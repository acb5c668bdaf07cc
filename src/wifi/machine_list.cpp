// The machine list: one entry per machine that answered the probe, kept
// fresh by each findreply, and the automatic connection.
#include <algorithm>

#include "app/app.h"
#include "app/udp.h"
#include "wifi/machine_entry.h"
#include "wifi/machine_status.h"
#include "job/model_table.h"
#include "wifi/status_format.h"

namespace orvex {

namespace {
const Text kReconnected{"已重新连接", "Connected"};
const Text kUnsupported{"不支持 请升级软件", "Not supported, please upgrade the software"};
const Text kTwoClaim{"两台机器使用同一ID: ", "Two machines answer with this id: "};

}  // namespace

// Returns null for an unknown id. The pointer survives growth of the list, which holds its clients
// by unique_ptr, but not clearClientList.
client* udp::findClient(std::uint32_t id) const {
    for (const auto& c : listclient)
        if (c->id == id) return c.get();
    return nullptr;
}

void udp::tintEntry(const client& c, Color color) { tintMachineEntry(app_.widgets, c, color); }

void udp::refreshEntry(const client& c) {
    showMachineEntry(app_.widgets, c, signalSprite(c.xinhao));
    app_.widgets.get<Image>(c.widgetPrefix + "model").setSource(modelSprite(c.color));
}

void udp::clearClientList() {
    // Widgets go first, while the entries still hold the prefixes they are found by.
    for (const auto& c : listclient) app_.widgets.removePrefix(c->widgetPrefix);
    listclient.clear();
    clientbtnparent.setEntries({});
    // These three point into the list just emptied and would dangle if kept.
    nowclient = nullptr;
    selectedclient = nullptr;
    replyclient = nullptr;
}

bool udp::isProbeEndpoint(const Endpoint& e) const {
    return std::find(probeip.begin(), probeip.end(), e) != probeip.end();
}

void udp::showEntryAddress(const client& c) {
    std::string s = toString(c.ip);
    if (c.rival) s = tr(kTwoClaim) + s + " / " + toString(*c.rival);
    app_.widgets.get<Label>(c.widgetPrefix + "addr").setText(s);
}

bool udp::admitNewClient(const Endpoint& from) {
    // A machine the user named by its address is never held back by others' flood.
    const bool probed = isProbeEndpoint(from);
    if (!probed && !newclients.admit(ticks)) return false;
    if (listclient.size() < maxlistclient) return true;
    auto drop = entryToDrop(listclient, nowclient);
    // A list full of fresh strangers still makes room for a named address.
    for (std::size_t i = 0; !drop && probed && i < listclient.size(); ++i)
        if (listclient[i].get() != nowclient && !isProbeEndpoint(listclient[i]->ip)) drop = i;
    if (!drop) return false;
    const client* gone = listclient[*drop].get();
    app_.widgets.removePrefix(gone->widgetPrefix);
    auto entries = clientbtnparent.entries();
    std::erase(entries, gone->widgetPrefix);
    clientbtnparent.setEntries(std::move(entries));
    if (selectedclient == gone) selectedclient = nullptr;
    if (replyclient == gone) replyclient = nullptr;
    listclient.erase(listclient.begin() + std::ptrdiff_t(*drop));
    return true;
}

void udp::onFindReply(const std::uint8_t* data, std::size_t len, const Endpoint& from) {
    const auto d = parseFindReply(data, len);
    if (!d) return;
    const std::uint32_t id = pid;
    const bool wasEmpty = listclient.empty();
    const bool known = m::ismodel(d->model);
    client* c = findClient(id);
    // Another sender with a listed machine's id while that machine still
    // answers where it is: answered, but the entry and the link stay put.
    if (c && !mayMoveMachine(*c, from)) {
        // A probe address is one the user named: its answer takes the entry
        // from any other address (but never the link already made).
        const bool takes = isProbeEndpoint(from) && !isProbeEndpoint(c->ip) && c != nowclient;
        const Endpoint other = takes ? c->ip : from;
        c->rival = other;
        if (!takes) {
            showEntryAddress(*c);
            return;
        }
        c->ip = from;
    } else if (c && !(c->ip == from)) {
        // The machine moved once lost or off: its old address claims nothing now.
        c->rival.reset();
    }
    if (c) {
        if (c->online == 0 || c->online == 255) tintEntry(*c, colorzx);
        if (c == nowclient && dk.visible() && !nowonline) {
            if (checkreply(o::findreply)) setzttext(kReconnected, true, 60);
            setNowonline(true);
        }
    } else {
        if (!admitNewClient(from)) return;
        auto rec = std::make_unique<client>();
        rec->id = id;
        rec->widgetPrefix = "client." + std::to_string(id) + ".";
        c = rec.get();
        listclient.push_back(std::move(rec));
        auto& w = app_.widgets;
        const std::string& p = c->widgetPrefix;
        w.get<Image>(p + "bg").setTint(colorzx);
        w.get<Label>(p + "name");
        w.get<Label>(p + "battery");
        w.get<Image>(p + "signal");
        w.get<Image>(p + "power");
        w.get<Button>(p + "btn").onPress = [this, id] {
            vibrateIfEnabled();
            selectclient(id);
        };
        showNewMachineModel(w, *c, known, d->color, tr(kUnsupported));
        auto entries = clientbtnparent.entries();
        entries.push_back(p);
        clientbtnparent.setEntries(std::move(entries));
    }
    replyclient = c;
    if (wasEmpty) {
        findtext.setText("");
        findtstext.setText("");
    }
    if (known) {
        c->model = d->model;
        c->pcbversion = d->pcbversion;
        c->version = d->version;
        c->color = d->color;
        storeStatus(*c, d->status);
        c->safecodejm = d->safecodejm;
        c->names = d->names;
        c->ip = from;
        refreshEntry(*c);
    }
    showEntryAddress(*c);
    c->online = 2;
    finderr = 0;

    if (c->model != 0 && !nowclient && autoadd && !c->rival) {
        const int choice = autoconnect.value();
        if (choice == 1 || (choice == 0 && (lastid == 0 || std::uint32_t(lastid) == id))) {
            autoadd = false;
            selectclient(id);
        }
    }
}

}  // namespace orvex

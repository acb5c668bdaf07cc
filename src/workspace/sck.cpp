/*
 * Fills the two library pages from packaged files and sends the pressed entry to the work area
 * through F. load runs its body once and builds vectors that share an index: tex with texnames,
 * and txtgc with txtgcnames and texgc. makebuttons then gives each index a button whose handler
 * passes that index back to click or clickgc. Both of these hide sckoj once the sample has been
 * handed on.
 */
#include "workspace/sck.h"

#include <map>

#include "app/app.h"
#include "app/F.h"
#include "platform/resources.h"
#include "workspace/memory_guard.h"

namespace orvex {

namespace {

const std::vector<std::string> pictureexts{".png", ".jpg", ".jpeg"};
const std::vector<std::string> thumbnailexts{".png"};
const std::vector<std::string> gcodeexts{".gcode", ".gc", ".nc", ".ngc", ".txt"};

// Grid of the library pages: four columns of 175 points.
constexpr double gridstep = 175;
constexpr double buttonside = 150;

}  // namespace

// Widgets are looked up by name and held as references. The handlers capture this, so the object
// must stay in place for as long as the buttons can be pressed.
sck::sck(App& app, F& f)
    : scktpview(app.widgets.get<Panel>("scktpview")),
      sckgcview(app.widgets.get<Panel>("sckgcview")),
      sckbtnparent(app.widgets.get<ListWidget>("sckbtnparent")),
      sckbtnparentgc(app.widgets.get<ListWidget>("sckbtnparentgc")),
      sckbtnparenttram(app.widgets.get<Rect>("sckbtnparenttram")),
      sckbtnparentgctram(app.widgets.get<Rect>("sckbtnparentgctram")),
      app_(app),
      f_(f) {
    sckgcview.setVisible(false);
    app.widgets.get<Button>("sckclosebtn").onPress = [this] { close(); };
    app.widgets.get<Button>("scktpbtn").onPress = [this] { tpbtn(); };
    app.widgets.get<Button>("sckgcbtn").onPress = [this] { gcbtn(); };
}

// y goes negative as rows move down. Button 5 is in column 1 of row 1, so x = 30 + 175 = 205 and y
// = -(20 + 175) = -195.
void sck::gridpos(int i, double& x, double& y) {
    x = 30 + gridstep * (i % 4);
    y = -(20 + gridstep * (i / 4));
}

// Rows after the first add one step each: 4 buttons need 205, 5 need 380.
double sck::gridheight(int count) { return 205 + gridstep * ((count - 1) / 4); }

void sck::load() {
    if (loaded_) return;
    // Set before the services are checked, so a call without resources or codec also counts as the
    // one load and later calls return at once.
    loaded_ = true;
    Resources* res = app_.services.resources;
    PictureCodec* codec = app_.services.codec;
    if (!res || !codec) return;

    // Packaged files are ours; one that does not decode (or that memory
    // ran out for) is left out.
    auto decode = [codec](const std::vector<std::uint8_t>& bytes) {
        DecodeResult d;
        // Resetting d drops whatever a failed decode may have left, so callers need only test
        // d.picture.
        if (!withinMemory([&] { d = codec->decode(bytes); })) d = {};
        return d;
    };
    for (ResourceFile& f : res->folder(picturefolder, pictureexts)) {
        DecodeResult d = decode(f.bytes);
        // Skipping before both pushes keeps tex and texnames the same length.
        if (!d.picture) continue;
        tex.push_back(std::move(d.picture));
        texnames.push_back(resourceStem(f.name));
    }
    // A drawing and its thumbnail share a name.
    std::map<std::string, PicturePtr> thumbs;
    // Thumbnails are collected first because the loop over the drawings looks them up by stem.
    for (ResourceFile& f : res->folder(gcodefolder, thumbnailexts)) {
        DecodeResult d = decode(f.bytes);
        if (d.picture) thumbs[resourceStem(f.name)] = std::move(d.picture);
    }
    for (ResourceFile& f : res->folder(gcodefolder, gcodeexts)) {
        const std::string stem = resourceStem(f.name);
        txtgc.emplace_back(f.bytes.begin(), f.bytes.end());
        txtgcnames.push_back(stem);
        auto it = thumbs.find(stem);
        // A null entry is still pushed, which keeps texgc in step with txtgc.
        texgc.push_back(it == thumbs.end() ? nullptr : std::move(it->second));
    }
    makebuttons("sck.", sckbtnparent, sckbtnparenttram, tex, texnames, false);
    makebuttons("sckgc.", sckbtnparentgc, sckbtnparentgctram, texgc, txtgcnames, true);
}

void sck::makebuttons(const std::string& prefix, ListWidget& parent, Rect& tram, const std::vector<PicturePtr>& pics,
                      const std::vector<std::string>& names, bool gcode) {
    auto& w = app_.widgets;
    std::vector<std::string> entries;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string p = prefix + std::to_string(i) + ".";
        double x = 0, y = 0;
        gridpos(int(i), x, y);
        Rect& r = w.get<Rect>(p + "tram");
        r.setPos(x, y);
        r.setSize(buttonside, buttonside);
        // The widget gets a bare pointer; the vector behind pics keeps the picture alive.
        w.get<Image>(p + "img").setPicture(pics[i].get());
        Button& b = w.get<Button>(p + "btn");
        b.setText(names[i]);
        const int index = int(i);
        b.onPress = gcode ? std::function<void()>([this, index] { clickgc(index); })
                          : std::function<void()>([this, index] { click(index); });
        entries.push_back(p);
    }
    // Must come before entries is moved away below. An empty page keeps its height.
    if (!entries.empty()) tram.setSize(tram.width(), gridheight(int(entries.size())));
    parent.setEntries(std::move(entries));
}

void sck::click(int i) {
    app_.u.vibrateIfEnabled();
    // The sign is tested before the cast, which would turn -1 into a huge index.
    if (i < 0 || std::size_t(i) >= tex.size() || !tex[std::size_t(i)]) return;
    // The library keeps its picture for later loads.
    f_.loadtp(tex[std::size_t(i)], false, true, f_.zdjtpcheckbox.isOn());
    f_.sckoj.setVisible(false);
}

void sck::clickgc(int i) {
    app_.u.vibrateIfEnabled();
    if (i < 0 || std::size_t(i) >= txtgc.size()) return;
    if (f_.hooks.loadgcode) f_.hooks.loadgcode(txtgc[std::size_t(i)], true);
    f_.sckoj.setVisible(false);
}

void sck::close() {
    app_.u.vibrateIfEnabled();
    f_.sckoj.setVisible(false);
}

void sck::tpbtn() {
    scktpview.setVisible(true);
    sckgcview.setVisible(false);
}

void sck::gcbtn() {
    scktpview.setVisible(false);
    sckgcview.setVisible(true);
}

}  // namespace orvex

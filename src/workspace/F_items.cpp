// Work-area items: a picture becoming an item, removing, copying, stacking
// and centring items, their display widgets, the selected item's labels,
// the guides of absolute coordinates and dragging.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "app/app.h"
#include "app/F.h"
#include "job/lenient_number.h"
#include "workspace/item.h"
#include "workspace/layout_copy.h"
#include "workspace/memory_guard.h"

namespace orvex {

namespace {

// Turns pictures into items owned by listtp and keeps each item's widgets, found through its
// widgetPrefix, in step with it. An edit opens an undo step, changes the list or a position,
// redraws through showitem and ends in findpo, which refreshes the size labels and the preview.
// nowtp, drag_ and crop_ hold bare pointers to items, so closetp has to run before an item is
// destroyed. Layout changes clear listisok. Stacking order lives in tpparent's entries and is
// independent of the order of listtp.
const Text noselecttext{"没有选择图片", "No picture selected"};
const Text nogcodefunctiontext{"gcode没有这个功能", "gcode does not have this function"};
const Text noimagetext{"没有图片", "No image"};
const Text nogcodefiletext{"没有gocde文件", "No gocde file"};
const Text copiedtext{"复制粘贴图片", "copy paste image"};
const Text bottomtext{"移动图片到底层", "move image to bottom"};
const Text toptext{"移动图片到顶层", "move image to top"};
const Text relativecentretext{"相对坐标模式放置中心无意义",
                              "Relative coordinate mode placement center is meaningless"};

// A whole percentage ("P0").
std::string percent(double ratio) { return std::to_string(std::lround(ratio * 100)) + "%"; }

// Gives 0.5 as "0.50"; snprintf cuts a longer number to the buffer instead of running past it.
std::string fixed2(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

// Rounds a dragged coordinate to a whole point, (int)(v + 0.5) truncating
// toward zero; far-off values are held to the int range first.
int roundDragged(double v) {
    // clamp lets NaN through, and converting NaN to int is undefined. For the rest, 12.5 gives 13
    // and -1.2 gives 0.
    if (!std::isfinite(v)) return 0;
    return int(std::clamp(v, -1e9, 1e9) + 0.5);
}

}  // namespace

void F::tsnoselectpic() { shownotice(noselecttext); }
void F::tsgcode() { shownotice(nogcodefunctiontext); }

// With dis set the caller gives the picture up, even when no item comes of it. needup refreshes
// the labels and lets single-picture mode replace the old items; zdj applies automatic contrast
// and white. Returns null if there is no picture, memory runs out or makeItem yields no item.
tp* F::loadtp(PicturePtr& bit, bool dis, bool needup, bool zdj) {
    WorkAreaUndo::Step step(app_.undo);

    if (!bit) return nullptr;
    ItemResult r;
    if (!withinMemory([&] { r = makeItem(bit, dis); })) {
        // A consumed picture is let go all the same: the caller gave it up.
        if (dis) bit.reset();
        shownotice(kOutOfMemoryText);
        return nullptr;
    }
    if (!r.item) {
        if (r.notice) shownotice(*r.notice);
        return nullptr;
    }
    // Read before the item is moved from below.
    yuanpoints = r.item->yuanpoints;
    yuanpoints255 = r.item->yuanpoints255;
    // The old items go only once the new one exists, so a failed load keeps them. It must also
    // precede placeitem, or the new item would be deleted with the rest.
    if (needup && singlepiccheckbox.isOn()) deletepic(0, false);
    return placeitem(std::move(*r.item), needup, zdj);
}

// Opens no undo step of its own. A caller passing needup as false must itself refresh the labels,
// the bounds and the item count, as cropping and merging do.
tp* F::placeitem(tp&& item, bool needup, bool zdj) {
    listisok = false;
    listtp.push_back(std::make_unique<tp>(std::move(item)));
    // listtp holds pointers, so this reference and the returned pointer survive later growth of
    // the list, until the item itself is deleted.
    tp& t = *listtp.back();
    t.posx = t.posy = 0;
    t.selected = false;
    // An empty prefix makes showitem create a fresh set of widgets for this item.
    t.widgetPrefix.clear();
    showitem(t);
    nowtp = &t;

    // The scale comes back only when the item needs fitting. The look is taken before the zoom
    // changes, because rederive is given the state the item had until then.
    if (auto scale = fitScale(t.width(), t.height(), pointmm, maxhcxmm, maxhcymm)) {
        const ItemLook before = lookOf(t);
        t.zoomx = t.zoomy = *scale;
        rederive(t, before);
    }
    if (zdj) {
        const ItemLook before = lookOf(t);
        // A zero from either automatic setting leaves the item's own value in place.
        if (int d = autoContrast(zdjdbdcombox.value())) t.dbd = std::int16_t(d);
        if (int wh = autoWhite(zdjwhitecombox.value())) t.white = std::uint8_t(wh);
        if (t.dbd != 0 || t.white != 0) rederive(t, before);
    }
    // In absolute mode the item is centred on the centre point: a width of 100 with centerpointx
    // 200 gives posx 150. An item too big for that starts at 0. The second showitem is needed
    // because the first one drew it at the origin.
    if (jdzbcheckbox.isOn()) {
        t.posx = std::max(0, centerpointx - t.width() / 2);
        t.posy = std::max(0, centerpointy - t.height() / 2);
        showitem(t);
    }
    if (needup) {
        upxssetting();
        findpo();
        if (!jdzbcheckbox.isOn()) scroll0();
        // In single-picture mode the new item gets no frame, though nowtp already points at it.
        if (!singlepiccheckbox.isOn()) selectitem(t);
        tpcount.setText(std::to_string(listtp.size()));
    }
    return &t;
}

// Can be called again at will: the first call gives the item its prefix and stacking entry, later
// ones only bring the widgets up to date.
void F::showitem(tp& t) {
    const bool fresh = t.widgetPrefix.empty();
    if (fresh) t.widgetPrefix = "tp." + std::to_string(++nexttpid_) + ".";
    const std::string& p = t.widgetPrefix;
    const double w = t.width();
    const double h = t.height();
    // A new picture is announced; the same one again is not a change.
    Image& img = w_.get<Image>(p + "img");
    if (img.picture() != t.xstexture.get()) img.setPicture(t.xstexture.get());
    Rect& tram = w_.get<Rect>(p + "tram");
    // Items count y downward and widgets upward, so posy 30 is drawn at -30.
    tram.setPos(t.posx, -t.posy);
    tram.setSize(w, h);
    w_.get<Panel>(p + "kuang").setVisible(t.selected);
    Rect& kuangtram = w_.get<Rect>(p + "kuangtram");
    // The frame lies one point outside the item on each side: a width of 100 gives a frame 102
    // wide starting at -1.
    kuangtram.setPos(-1, 1);
    kuangtram.setSize(w + 2, h + 2);
    // Listed once its widgets exist, on top of the others.
    if (fresh) {
        auto entries = tpparent.entries();
        entries.push_back(p);
        tpparent.setEntries(std::move(entries));
    }
}

// Works in both directions: every item in listtp gets current widgets, then entries that no item
// owns any more lose theirs.
void F::showitems() {
    std::set<std::string> live;
    for (auto& t : listtp) {
        showitem(*t);
        live.insert(t->widgetPrefix);
    }
    auto entries = tpparent.entries();
    // The predicate also removes the widgets; that works because remove_if calls it exactly once
    // for each entry.
    const auto gone = std::remove_if(entries.begin(), entries.end(), [&](const std::string& e) {
        if (live.count(e)) return false;
        w_.removePrefix(e);
        return true;
    });
    if (gone != entries.end()) {
        entries.erase(gone, entries.end());
        tpparent.setEntries(std::move(entries));
    }
}

// The flag is stored as well, so that a later showitem draws the same frame state. An item without
// widgets gets only the flag.
void F::showframe(tp& t, bool on) {
    t.selected = on;
    if (!t.widgetPrefix.empty()) w_.get<Panel>(t.widgetPrefix + "kuang").setVisible(on);
}

void F::clearkuang() {
    for (auto& t : listtp) showframe(*t, false);
}

void F::selectitem(tp& t) {
    nowtp = &t;
    clearkuang();
    showframe(t, true);
}

// Returns null when no item carries the prefix.
tp* F::itemof(const std::string& prefix) {
    for (auto& t : listtp)
        if (t->widgetPrefix == prefix) return t.get();
    return nullptr;
}

// Releases the pictures, the widgets and the pointers to the item but leaves it in listtp; the
// caller erases it afterwards.
void F::closetp(tp& nt) {
    nt.yuantexture.reset();
    nt.xstexture.reset();
    if (!nt.widgetPrefix.empty()) {
        auto entries = tpparent.entries();
        std::erase(entries, nt.widgetPrefix);
        tpparent.setEntries(std::move(entries));
        w_.removePrefix(nt.widgetPrefix);
        // With the prefix empty, a later showframe or second closetp does not reach for the
        // removed widgets.
        nt.widgetPrefix.clear();
    }
    // Nothing may keep pointing at an item that is going away.
    if (drag_.nowtp == &nt) drag_ = {};
    // Cancelling only closes the cropper and forgets the item; the work area is not touched.
    if (crop_.item == &nt) cropanswer(false);
    if (nowtp == &nt) nowtp = nullptr;
}

// lx chooses what goes: 1 the items that are not gcode, 2 the gcode items, 3 the selected ones,
// and any other value all of them. needup turns on the notices and the refresh of the bounds.
void F::deletepic(int lx, bool needup) {
    WorkAreaUndo::Step step(app_.undo);

    if (lx >= 1 && lx <= 3) {
        auto matches = [lx](const tp& t) { return lx == 1 ? !t.isgc : lx == 2 ? t.isgc : t.selected; };
        bool any = false;
        for (auto it = listtp.begin(); it != listtp.end();) {
            if (!matches(**it)) {
                ++it;
                continue;
            }
            // closetp needs the item alive, so it comes before erase, whose result is the next
            // item to test.
            closetp(**it);
            it = listtp.erase(it);
            nowtp = nullptr;
            any = true;
        }
        // With nothing removed, listisok and the count stay as they were.
        if (!any) {
            if (needup) {
                if (lx == 1)
                    shownotice(noimagetext);
                else if (lx == 2)
                    shownotice(nogcodefiletext);
                else
                    tsnoselectpic();
            }
            return;
        }
    } else {
        if (listtp.empty()) {
            if (needup) shownotice(noimagetext);
            return;
        }
        // closetp does not alter listtp, so the loop may run over it; the items are freed together
        // afterwards.
        for (auto& t : listtp) closetp(*t);
        listtp.clear();
        nowtp = nullptr;
    }
    if (needup) findpo();
    listisok = false;
    tpcount.setText(std::to_string(listtp.size()));
}

void F::deletbtn(int lx) {
    app_.u.vibrateIfEnabled();
    deletepic(lx, true);
}

void F::copy() {
    WorkAreaUndo::Step step(app_.undo);

    app_.u.vibrateIfEnabled();
    tp* s = nowtp;
    if (!s) {
        tsnoselectpic();
        return;
    }
    listisok = false;
    // The copy stays outside listtp until it is complete, so running out of memory leaves the list
    // without a half-made item.
    auto c = std::make_unique<tp>(s->isgc);
    const bool copied = withinMemory([&] {
        if (s->isgc) {
            // A gcode item is copied by its shown picture alone; yuantexture is not carried over.
            if (s->xstexture) c->xstexture = copynewtexture32to32gc(*s->xstexture);
            return;
        }
        if (s->yuantexture) c->yuantexture = copynewtexture32to32(*s->yuantexture);
        // A source shown as it is stays one picture in the copy.
        if (s->xstexture)
            c->xstexture = s->xstexture == s->yuantexture ? c->yuantexture : copynewtexture32to32(*s->xstexture);
    });
    if (!copied) {
        shownotice(kOutOfMemoryText);
        return;
    }
    // The grey settings belong to pictures and the size and origin fields to gcode, so each kind
    // copies its own set; what follows is common to both.
    if (!s->isgc) {
        c->invert = s->invert;
        c->ld = s->ld;
        c->dbd = s->dbd;
        c->white = s->white;
        c->dither = s->dither;
    } else {
        c->haveg23 = s->haveg23;
        c->owidth = s->owidth;
        c->oheight = s->oheight;
        c->gd = s->gd;
        c->x = s->x;
        c->y = s->y;
        c->lx = s->lx;
    }
    c->yuanpoints = s->yuanpoints;
    c->yuanpoints255 = s->yuanpoints255;
    c->nowpoints = s->nowpoints;
    c->nowpoints255 = s->nowpoints255;
    c->flipx = s->flipx;
    c->flipy = s->flipy;
    c->rotate = s->rotate;
    c->angle = s->angle;
    c->zoomx = s->zoomx;
    c->zoomy = s->zoomy;
    c->kleft = s->kleft;
    c->kright = s->kright;
    c->kup = s->kup;
    c->kdown = s->kdown;
    c->kwide = s->kwide;
    c->kheight = s->kheight;
    // Shifted so that the copy does not hide its source: one at (40, 25) is copied to (50, 35).
    c->posx = s->posx + 10;
    c->posy = s->posy + 10;
    listtp.push_back(std::move(c));
    // c is empty after the move, so the item is reached through the list from here on.
    tp& t = *listtp.back();
    showitem(t);
    nowtp = &t;
    upxssetting();
    findpo();
    selectitem(t);
    tpcount.setText(std::to_string(listtp.size()));
    shownotice(copiedtext);
}

// The first entry is drawn lowest and the last on top. Only the entries move; listtp keeps its
// order.
void F::updowntp(bool isdown) {
    WorkAreaUndo::Step step(app_.undo);

    app_.u.vibrateIfEnabled();
    tp* t = nowtp;
    if (!t) {
        tsnoselectpic();
        return;
    }
    // Makes sure the item has a prefix and an entry before the entries are rearranged.
    showitem(*t);
    auto entries = tpparent.entries();
    std::erase(entries, t->widgetPrefix);
    if (isdown)
        entries.insert(entries.begin(), t->widgetPrefix);
    else
        entries.push_back(t->widgetPrefix);
    tpparent.setEntries(std::move(entries));
    showframe(*t, true);
    shownotice(isdown ? bottomtext : toptext);
}

void F::centertp(int lx) {
    WorkAreaUndo::Step step(app_.undo);

    if (listtp.empty()) {
        // An empty work area still goes through findpo, so that the size labels do not keep old
        // values.
        listisok = false;
        findpo();
        return;
    }
    cminmax();
    int sx, sy;
    // 1 moves the layout's top left corner to the origin; other values centre it.
    if (lx == 1) {
        sx = -minx;
        sy = -miny;
    } else {
        // The bounds are inclusive, hence the + 1: minx 10 and maxx 109 have their middle at 60,
        // so a centre of 200 shifts by 140 and the layout spans 150 to 249.
        sx = centerpointx - (minx + maxx + 1) / 2;
        sy = centerpointy - (miny + maxy + 1) / 2;
    }
    for (auto& t : listtp) {
        // Each item is held at 0 separately: a shift of -50 takes items at 20 and 80 to 0 and 30.
        t->posx = std::max(0, sx + t->posx);
        t->posy = std::max(0, sy + t->posy);
        showitem(*t);
    }
    listisok = false;
    findpo();
    if (lx == 5 && !jdzbcheckbox.isOn()) shownotice(relativecentretext);
}

void F::centertpbtn() {
    app_.u.vibrateIfEnabled();
    centertp(5);
}

void F::findpo() {
    showitems();
    // The labels below are set whatever this returns; only the preview waits for success.
    const bool ok = cminmax();
    // Sizes are whole points of 0.1 mm: one decimal is exact, and it hides
    // the float's rounding (25.800001).
    maxxtext.setText(formatTenths(maxmmx, true));
    maxytext.setText(formatTenths(maxmmy, true));
    if (ok && hooks.refreshpreview) hooks.refreshpreview();
}

// Fills the panel from nowtp, and leaves it unchanged when there is none. Input controls are set
// without notifying, so that showing a value is not taken for an edit of the item.
void F::upxssetting() {
    const tp* t = nowtp;
    if (!t) return;
    int w = t->width();
    int h = t->height();
    // A gcode picture has one point more than the distance it covers: 201 points are shown as 200
    // steps of pointmm.
    if (t->isgc) {
        w -= 1;
        h -= 1;
    }
    widthnum.setValueWithoutNotify(formatTenths(double(pointmm) * w, true));
    heightnum.setValueWithoutNotify(formatTenths(double(pointmm) * h, true));
    // A free angle is shown added to the quarter turns, as 90 and 12.5 give 102.5°; without one
    // the quarter turn has a fixed label.
    if (t->angle != 0)
        rotatetext.setText(formatTenths(t->rotate + t->angle, true) + "°");
    else
        rotatetext.setText(t->rotate == 90 ? "90°" : t->rotate == 180 ? "180" : t->rotate == 270 ? "270" : " 0°");
    anglenum.setValueWithoutNotify(formatTenths(t->rotate + t->angle, true));
    ldslider.setValueWithoutNotify(t->ld);
    dbdslider.setValueWithoutNotify(t->dbd);
    whiteslider.setValueWithoutNotify(t->white);
    ldtext.setText(std::to_string(t->ld));
    dbdtext.setText(std::to_string(t->dbd));
    whitetext.setText(std::to_string(unsigned(t->white)));
    dithercombox.setValueWithoutNotify(int(t->dither));
    zoomtext.setText(fixed2(t->zoomx));
    checkfilpx.setVisible(t->flipx);
    checkfilpy.setVisible(t->flipy);
    checkinver.setVisible(t->invert);

    const std::int32_t yuan = t->yuanpoints;
    const std::int32_t now = t->nowpoints;
    std::string s;
    // A comparison is shown only when the count has changed: 1000 and 750 give "1000:750 -25%",
    // 1000 and 1200 give "1000:1200 +20%". A zero original is caught before the division.
    if (now == 0 || now == yuan) {
        s = std::to_string(yuan);
    } else if (yuan == 0) {
        s = "00";
    } else {
        s = std::to_string(yuan) + ":" + std::to_string(now);
        if (now < yuan)
            s += " -" + percent(double(yuan - now) / yuan);
        else
            s += " +" + percent(double(now - yuan) / yuan);
    }
    nowpointtext.setText(s);
}

// The guides belong to absolute coordinates and are hidden otherwise. They mark the centre and the
// far edges at twice the centre: with cx 200 the vertical lines stand at 199 and 399.
void F::setxsline() {
    if (!jdzbcheckbox.isOn()) {
        xsline.setVisible(false);
        xskuang.setVisible(false);
        return;
    }
    xsline.setVisible(true);
    xskuang.setVisible(true);
    const int cx = centerpointx;
    const int cy = centerpointy;
    xslinex.setPos(cx - 1, 0);
    xslinex.setSize(1, 2 * cy);
    // Vertical positions are negative because widgets count y upward.
    xsliney.setPos(0, 1 - cy);
    xsliney.setSize(2 * cx, 1);
    xslineright.setPos(2 * cx - 1, 0);
    xslineright.setSize(1, 2 * cy);
    xslinedown.setPos(0, 1 - 2 * cy);
    xslinedown.setSize(2 * cx, 1);
    // The guide rectangle's sides: position and size, for the small-range
    // models and for the others.
    struct Side {
        double x, y, w, h;
    };
    struct Guide {
        Side up, down, left, right;
    };
    static constexpr Guide small{{0, -145, 525, 1}, {0, -545, 525, 1}, {0, -145, 0, 400}, {525, -145, 1, 400}};
    static constexpr Guide large{{155, -345, 500, 1}, {155, -845, 500, 1}, {155, -345, 1, 500}, {655, -345, 1, 500}};
    // Models 7 to 10, both included, use the small guide.
    const Guide& g = lastmodel >= 7 && lastmodel <= 10 ? small : large;
    const std::pair<Rect*, const Side*> sides[] = {
        {&xskuangup, &g.up}, {&xskuangdown, &g.down}, {&xskuangleft, &g.left}, {&xskuangright, &g.right}};
    for (const auto& [r, side] : sides) {
        r->setPos(side->x, side->y);
        r->setSize(side->w, side->h);
    }
}

// --- Dragging

void F::dragdown(tp& t) {
    clearkuang();
    showframe(t, true);
}

// Pressing moves only the frame; nowtp and the panel follow here.
void F::dragup(tp& t) {
    nowtp = &t;
    upxssetting();
}

void F::dragbegin(tp& t, double x, double y) {
    // Must come before dragmove changes the position, because the step in dragend opens only after
    // the item has moved.
    app_.undo.holdBefore();
    drag_.nowtp = &t;
    drag_.ax = t.posx;
    drag_.ay = -t.posy;
    // The pointer in the anchored convention is (x, -y).
    drag_.offsetx = drag_.ax - x;
    // The offset keeps the grabbed spot under the pointer: with posx 40 and the pointer at 55 it
    // is -15, so a pointer at 75 puts the item at 60.
    drag_.offsety = drag_.ay + y;
}

void F::dragmove(double x, double y) {
    tp* t = drag_.nowtp;
    // A coordinate that is not finite is skipped and the last good position stays.
    if (!t || !std::isfinite(x) || !std::isfinite(y)) return;
    drag_.ax = drag_.offsetx + x;
    drag_.ay = drag_.offsety - y;
    if (!t->widgetPrefix.empty()) w_.get<Rect>(t->widgetPrefix + "tram").setPos(drag_.ax, drag_.ay);
    // While dragging, the widget follows fractions and the item gets truncated values, which may
    // be negative; dragend does the rounding and the limits. The clamp keeps the conversion within
    // int.
    t->posx = int(std::clamp(drag_.ax, -1e9, 1e9));
    t->posy = int(std::clamp(-drag_.ay, -1e9, 1e9));
}

void F::dragend() {
    WorkAreaUndo::Step step(app_.undo);

    tp* t = drag_.nowtp;
    if (!t) return;
    // Both coordinates round the same way in the downward convention, so
    // an item let go on a whole point stays on it.
    int x = roundDragged(drag_.ax);
    int y = roundDragged(-drag_.ay);
    // Cleared only after both coordinates have been read from it.
    drag_ = {};
    // Nothing lies left of or above the work area.
    if (x < 0) x = 0;
    if (y < 0) y = 0;
    t->posx = x;
    t->posy = y;
    // Puts the widget, left at a fraction by dragmove, on the rounded position.
    showitem(*t);
    listisok = false;
    findpo();
}

}  // namespace orvex

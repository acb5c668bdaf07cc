/*
 * Keeps work-area snapshots on two stacks, undo_ and redo_, and moves between them by trading the
 * caller's current state for a stored one. capture builds a snapshot against the newest undo step,
 * reusing its items where sameItem finds no difference, and push stores the state from before a
 * change. Because steps share items and pictures, memory is measured over both stacks together,
 * and trim drops the oldest undo steps until the limits are met. undo and redo need a non-empty
 * stack, so canUndo or canRedo must be asked first.
 */
#include "workspace/undo_history.h"

#include <algorithm>
#include <set>

namespace orvex {

namespace {
template <class T>
std::size_t vecBytes(const std::vector<T>& v) {
    // Capacity rather than size, since that is what the vector has allocated.
    return v.capacity() * sizeof(T);
}
std::size_t ownBytes(const tp& t) {
    return sizeof(tp) + vecBytes(t.gd) + vecBytes(t.x) + vecBytes(t.y) + vecBytes(t.lx) + t.widgetPrefix.capacity();
}
std::size_t pictureBytes(const PicturePtr& p) { return p ? p->byteSize() + sizeof(Picture) : 0; }
}  // namespace

// capture shares an old item and same reports no change on the strength of this test, so a field
// of tp that affects the result but is left out here would be lost from undo. The gd sizes must be
// compared before std::equal, which reads as many moves from b as a has.
bool sameItem(const tp& a, const tp& b) {
    return a.posx == b.posx && a.posy == b.posy && a.yuantexture == b.yuantexture &&
           a.xstexture == b.xstexture && a.flipx == b.flipx &&
           a.flipy == b.flipy && a.invert == b.invert && a.rotate == b.rotate && a.angle == b.angle && a.ld == b.ld && a.dbd == b.dbd &&
           a.white == b.white && a.dither == b.dither && a.zoomx == b.zoomx && a.zoomy == b.zoomy && a.kleft == b.kleft &&
           a.kright == b.kright && a.kup == b.kup && a.kdown == b.kdown && a.kwide == b.kwide &&
           a.kheight == b.kheight && a.yuanpoints == b.yuanpoints && a.yuanpoints255 == b.yuanpoints255 &&
           a.nowpoints == b.nowpoints && a.nowpoints255 == b.nowpoints255 && a.isgc == b.isgc &&
           a.haveg23 == b.haveg23 && a.owidth == b.owidth && a.oheight == b.oheight && a.gd.size() == b.gd.size() &&
           a.x == b.x && a.y == b.y && a.lx == b.lx &&
           std::equal(a.gd.begin(), a.gd.end(), b.gd.begin(),
                      [](const gdata& p, const gdata& q) {
                          return p.lx == q.lx && p.x == q.x && p.y == q.y && p.cx == q.cx && p.cy == q.cy;
                      });
}

WorkAreaSnapshot UndoHistory::capture(const std::vector<const tp*>& items, const tp* selected) const {
    WorkAreaSnapshot s;
    const WorkAreaSnapshot* prev = undo_.empty() ? nullptr : &undo_.back();
    // Pictures the newest step already holds cost nothing more, so s.bytes counts only new ones.
    std::set<const Picture*> held;
    if (prev)
        for (const auto& p : prev->items)
            for (const Picture* pic : {p->yuantexture.get(), p->xstexture.get()})
                if (pic) held.insert(pic);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const tp& live = *items[i];
        if (&live == selected) s.selected = int(i);
        std::shared_ptr<const tp> shared;
        // The whole previous step is searched, not just the same index, so items still share after
        // a reorder or a deletion.
        if (prev)
            for (const auto& p : prev->items)
                if (sameItem(*p, live)) {
                    shared = p;
                    break;
                }
        if (!shared) {
            auto copy = std::make_shared<tp>(live);
            // Widget names and the selection frame belong to the live item; the selection is kept
            // as an index in the snapshot instead.
            copy->widgetPrefix.clear();
            copy->selected = false;
            s.bytes += ownBytes(*copy);
            // An unprocessed item has one picture in both fields, and the insert makes it count
            // once.
            for (const PicturePtr* pic : {&copy->yuantexture, &copy->xstexture})
                if (*pic && held.insert(pic->get()).second) s.bytes += pictureBytes(*pic);
            shared = std::move(copy);
        }
        s.items.push_back(std::move(shared));
    }
    return s;
}

bool UndoHistory::same(const WorkAreaSnapshot& s, const std::vector<const tp*>& items) {
    if (s.items.size() != items.size()) return false;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (!sameItem(*s.items[i], *items[i])) return false;
    return true;
}

void UndoHistory::push(WorkAreaSnapshot before, const std::string& key) {
    redo_.clear();
    // The joined `before` is discarded and the first one stays: three pushes with one key while a
    // value goes 10, 11, 12, 13 leave a single step that restores 10.
    if (!key.empty() && key == lastKey_ && !undo_.empty()) return;  // joins the step before
    lastKey_ = key;
    undo_.push_back(std::move(before));
    trim();
}

WorkAreaSnapshot UndoHistory::undo(WorkAreaSnapshot current) {
    WorkAreaSnapshot s = std::move(undo_.back());
    undo_.pop_back();
    redo_.push_back(std::move(current));
    // Without this, the next change under the same key would join an older step and its own
    // starting state would be lost.
    lastKey_.clear();
    return s;
}

WorkAreaSnapshot UndoHistory::redo(WorkAreaSnapshot current) {
    WorkAreaSnapshot s = std::move(redo_.back());
    redo_.pop_back();
    undo_.push_back(std::move(current));
    lastKey_.clear();
    // Steps still waiting in redo_ count towards the memory budget here, though only undo steps
    // are dropped.
    trim();
    return s;
}

void UndoHistory::clear() {
    undo_.clear();
    redo_.clear();
    lastKey_.clear();
}

std::size_t UndoHistory::bytes() const {
    // Every item and picture once, however many steps share it: a picture
    // dropped from one step stays while another holds it.
    std::set<const void*> seen;
    std::size_t n = 0;
    for (const auto* steps : {&undo_, &redo_})
        for (const auto& s : *steps)
            for (const auto& t : s.items) {
                // A shared item's pictures were counted with it the first time, so it is skipped
                // whole.
                if (!seen.insert(t.get()).second) continue;
                n += ownBytes(*t);
                for (const PicturePtr* pic : {&t->yuantexture, &t->xstexture})
                    if (*pic && seen.insert(pic->get()).second) n += pictureBytes(*pic);
            }
    return n;
}

void UndoHistory::trim() {
    // The newest step always stays, however large.
    while (undo_.size() > 1 && (undo_.size() > maxSteps_ || bytes() > maxBytes_)) undo_.erase(undo_.begin());
}

}  // namespace orvex

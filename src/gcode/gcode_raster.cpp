/*
 * Turns motion records into integer points, each cut walked one step at a time along x or y.
 * Rasteriser takes the records in order and rounds their ends to points, then sends straight cuts
 * to line and arcs to arc; both append through Path, which writes into the caller's three lists
 * and remembers the first failure. Adjoining cuts share a point, so a cut emits its start only
 * when the record before it is not a cut. Whether a cut follows decides how its last point is
 * typed.
 */
#include "gcode/gcode_raster.h"

#include <cmath>
#include <cstdlib>

#include "gcode/weizhi.h"

namespace orvex {

namespace {

// Coordinates at or beyond this many points are refused: they would not
// survive the arithmetic below, and no engraver reaches them.
constexpr std::int64_t kfar = std::int64_t(1) << 30;

// Arcs smaller than this radius (millimetres, after scaling) are dots.
constexpr float kminradius = 0.2f;

std::int64_t roundaway(float v) { return v >= 0 ? std::int64_t(v + 0.5f) : std::int64_t(v - 0.5f); }

bool iscut(std::uint8_t lx) { return lx >= 1 && lx <= 3; }

struct Point {
    std::int64_t x = 0;
    std::int64_t y = 0;
    bool operator==(const Point&) const = default;
};

// Collects points while watching the size limits.
class Path {
public:
    // The lists must be empty at this point: push takes an empty lx as the sign to start the
    // bounds from its first point.
    Path(const GcodeLimits& limits, std::vector<std::int32_t>& x, std::vector<std::int32_t>& y,
         std::vector<std::uint8_t>& lx)
        : limits_(limits), x_(x), y_(y), lx_(lx) {}

    bool failed() const { return failed_; }
    bool empty() const { return lx_.empty(); }
    std::uint8_t lasttype() const { return lx_.back(); }
    // Needs at least one point, since back() on an empty vector is undefined; still tests for that
    // first.
    void setlasttype(std::uint8_t t) { lx_.back() = t; }
    void fail() { failed_ = true; }

    // Once a push fails, later ones are refused too, so callers may simply return. The span test
    // uses >= because a span of n covers n + 1 points: with maxside 100, x from 0 to 99 passes and
    // 0 to 100 fails.
    bool push(std::int64_t px, std::int64_t py, std::uint8_t t) {
        if (failed_) return false;
        if (lx_.size() >= limits_.maxpoints || std::llabs(px) >= kfar || std::llabs(py) >= kfar) return nope();
        if (lx_.empty()) {
            minx_ = maxx_ = px;
            miny_ = maxy_ = py;
        } else {
            if (px < minx_) minx_ = px;
            if (px > maxx_) maxx_ = px;
            if (py < miny_) miny_ = py;
            if (py > maxy_) maxy_ = py;
            if (maxx_ - minx_ >= limits_.maxside || maxy_ - miny_ >= limits_.maxside) return nope();
        }
        x_.push_back(std::int32_t(px));
        y_.push_back(std::int32_t(py));
        lx_.push_back(t);
        return true;
    }

private:
    bool nope() {
        failed_ = true;
        return false;
    }

    const GcodeLimits& limits_;
    std::vector<std::int32_t>& x_;
    std::vector<std::int32_t>& y_;
    std::vector<std::uint8_t>& lx_;
    std::int64_t minx_ = 0, maxx_ = 0, miny_ = 0, maxy_ = 0;
    bool failed_ = false;
};

// How the walk moves through one octant in one direction.
enum class Exit : std::uint8_t { below1, atm, at0, atminusm };
// One row drives the walk inside an octant: one coordinate moves by step, the other comes from the
// circle equation and takes sign. Clockwise in octant 1, y falls with x positive, and once y drops
// below 1 the walk goes on in octant 8.
struct Octant {
    bool stepx;         // the stepping coordinate is x (else y)
    std::int8_t step;   // +1 or -1
    std::int8_t sign;   // sign of the other coordinate
    Exit exit;          // boundary test on the new stepping value
    std::uint8_t next;  // octant beyond that boundary
};

// Indexed by octant 1-8; entry 0 unused.
constexpr Octant kclockwise[9] = {
    {},
    {false, -1, +1, Exit::below1, 8},
    {true, +1, +1, Exit::atm, 1},
    {true, +1, +1, Exit::at0, 2},
    {false, +1, -1, Exit::atm, 3},
    {false, +1, -1, Exit::at0, 4},
    {true, -1, -1, Exit::atminusm, 5},
    {true, -1, -1, Exit::below1, 6},
    {false, -1, +1, Exit::atminusm, 7},
};
// Each row has the stepping axis and sign of its clockwise counterpart with step reversed; a
// change to one table usually needs its mirror in the other.
constexpr Octant kcounterclockwise[9] = {
    {},
    {false, +1, +1, Exit::atm, 2},
    {true, -1, +1, Exit::below1, 3},
    {true, -1, +1, Exit::atminusm, 4},
    {false, -1, -1, Exit::below1, 5},
    {false, -1, -1, Exit::atminusm, 6},
    {true, +1, -1, Exit::at0, 7},
    {true, +1, -1, Exit::atm, 8},
    {false, +1, +1, Exit::at0, 1},
};

// Inequalities rather than equality let a walk that starts on or past a boundary, through
// rounding, still leave the octant at its next step.
bool exits(Exit e, std::int64_t k, std::int64_t m) {
    switch (e) {
        case Exit::below1: return k < 1;
        case Exit::atm: return k >= m;
        case Exit::at0: return k >= 0;
        case Exit::atminusm: return k <= -m;
    }
    return false;
}

class Rasteriser {
public:
    Rasteriser(std::span<const gdata> gd, float zoomx, float zoomy, float pointmm, Path& path)
        : gd_(gd), zx_(zoomx), zy_(zoomy), pointmm_(pointmm), path_(path) {}

    void run() {
        for (std::size_t i = 0; i < gd_.size() && !path_.failed(); ++i) {
            const gdata& rec = gd_[i];
            if (!iscut(rec.lx)) continue;
            // These two flags describe the neighbours of the current record; line, arc, still and
            // lasttype all read them, so they must be set before any of those runs.
            prevcut_ = i > 0 && iscut(gd_[i - 1].lx);
            nextcut_ = i + 1 < gd_.size() && iscut(gd_[i + 1].lx);
            const gdata origin{};
            // The first record has no predecessor and starts from (0, 0).
            const gdata& before = i > 0 ? gd_[i - 1] : origin;
            const Point s = convert(before.x, before.y);
            const Point e = convert(rec.x, rec.y);
            // A refused coordinate comes back as 0, so nothing may be drawn from s or e after a
            // failure.
            if (path_.failed()) return;
            if (rec.lx == 1)
                line(s, e);
            else
                arc(before, rec, s, e);
        }
    }

private:
    Point convert(float vx, float vy) { return {axis(vx, zx_), axis(vy, zy_)}; }

    std::int64_t axis(float v, float z) {
        const float p = v * z / pointmm_;
        // Written as a negated less-than so that NaN is refused as well, for example from 0 / 0
        // when pointmm is 0. It has to precede the casts, which are undefined for values out of
        // range.
        if (!(std::fabs(p) < float(kfar))) {
            path_.fail();
            return 0;
        }
        return v >= 0 ? std::int64_t(p + 0.5f) : std::int64_t(p - 0.5f);
    }

    std::uint8_t lasttype() const { return nextcut_ ? kgruninside : kgrunend; }

    // A cut that covers no distance: it opens, closes or is a whole run.
    void still(Point p) {
        // With cuts on both sides nothing is added, as the point is already in the path.
        if (!prevcut_ && nextcut_) {
            path_.push(p.x, p.y, kgrunstart);
        } else if (prevcut_ && !nextcut_) {
            // The cut before expected a successor and left its last point open, so it is closed
            // here. Two zero-length cuts in a row first push a type 0, which then becomes a single
            // dot.
            if (!path_.empty()) path_.setlasttype(path_.lasttype() == kgrunstart ? kgdot : kgrunend);
        } else if (!prevcut_ && !nextcut_) {
            path_.push(p.x, p.y, kgdot);
        }
    }

    // Steps along the longer axis so that neighbouring points never lie more than one apart. For
    // dx 4 and dy 2 the slope is 0.5, and j from 1 to 4 gives y offsets 1, 1, 2, 2.
    void line(Point s, Point e) {
        const std::int64_t dx = e.x - s.x;
        const std::int64_t dy = e.y - s.y;
        if (dx == 0 && dy == 0) {
            still(s);
            return;
        }
        if (!prevcut_ && !path_.push(s.x, s.y, kgrunstart)) return;
        if (std::llabs(dx) >= std::llabs(dy)) {
            const std::int64_t step = dx > 0 ? 1 : -1;
            const float slope = float(dy) / float(dx);
            for (std::int64_t j = step;; j += step) {
                const std::int64_t off = dy == 0 ? 0 : roundaway(slope * float(j));
                const bool last = j == dx;
                if (!path_.push(s.x + j, s.y + off, last ? lasttype() : kgruninside) || last) return;
            }
        } else {
            const std::int64_t step = dy > 0 ? 1 : -1;
            const float slope = float(dy) / float(dx);
            for (std::int64_t j = step;; j += step) {
                // For a vertical line dx is 0 and the slope infinite, so the offset is set to 0
                // without using it.
                const std::int64_t off = dx == 0 ? 0 : roundaway(float(j) / slope);
                const bool last = j == dy;
                if (!path_.push(s.x + off, s.y + j, last ? lasttype() : kgruninside) || last) return;
            }
        }
    }

    // Finds the octants of both ends, works out how many octant boundaries lie between them (n),
    // then walks the circle point by point until n is used up and the end coordinate is reached.
    void arc(const gdata& before, const gdata& rec, Point s, Point e) {
        const Point c = convert(rec.cx, rec.cy);
        if (path_.failed()) return;
        const float rx = (rec.x - rec.cx) * zx_;
        const float ry = (rec.y - rec.cy) * zy_;
        const float r = std::sqrt(rx * rx + ry * ry);
        const bool samepoint = s == e;
        // Ends that differ in both coordinates but round to one point are a tiny arc; without this
        // test they could be walked as nearly a full circle.
        if (r < kminradius || (before.x != rec.x && before.y != rec.y && samepoint)) {
            still(e);
            return;
        }
        // m is the coordinate of the 45-degree points, radius times cos 45: 10 mm at 0.1 mm per
        // point gives 70.71, so 71.
        const std::int64_t m = roundaway(r * 0.7071f / pointmm_);
        const float r2f = r * r / (pointmm_ * pointmm_) + 0.5f;
        // Keeps the cast below within 64 bits, and refuses NaN.
        if (!(r2f < 4e18f)) {
            path_.fail();
            return;
        }
        const std::int64_t r2 = std::int64_t(r2f);

        const bool cw = rec.lx == 2;
        const Octant* table = cw ? kclockwise : kcounterclockwise;
        Point cur{s.x - c.x, s.y - c.y};
        const Point end{e.x - c.x, e.y - c.y};
        // A point on a boundary belongs to two octants. The start takes the one ahead in the
        // direction of travel and the end the one behind it: clockwise, an arc starting at the top
        // begins in 2, and one ending there finishes in 3.
        const std::uint8_t a = weizhi(cur.x, cur.y, m, cw);
        const std::uint8_t b = weizhi(end.x, end.y, m, !cw);
        // An arc that cannot be walked still keeps its run intact.
        if (a == 0 || b == 0) {
            still(e);
            return;
        }
        int n = 0;
        if (a != b) {
            // Clockwise from octant 2 to 7 gives (2 - 7 + 8) % 8 = 3 crossings: 2 to 1, 1 to 8, 8
            // to 7.
            n = cw ? (a - b + 8) % 8 : (b - a + 8) % 8;
        } else if (samepoint) {
            n = 7;
        } else {
            const Octant& o = table[a];
            const std::int64_t sv = o.stepx ? cur.x : cur.y;
            const std::int64_t ev = o.stepx ? end.x : end.y;
            if (sv == ev) {
                still(e);
                return;
            }
            // With both ends in one octant, an end ahead of the start needs no crossing; an end
            // behind it is reached only after all 8.
            const bool ahead = o.step > 0 ? ev > sv : ev < sv;
            n = ahead ? 0 : 8;
        }
        if (!prevcut_ && !path_.push(s.x, s.y, kgrunstart)) return;

        std::uint8_t at = a;
        for (;;) {
            const Octant& o = table[at];
            const std::int64_t k = (o.stepx ? cur.x : cur.y) + o.step;
            // Near an axis, rounding can put k beyond the radius; the absolute value keeps the
            // square root real. With r2 100 and k 6 the other coordinate is 8.
            const std::int64_t left = std::llabs(r2 - k * k);
            const std::int64_t other = o.sign * std::int64_t(std::sqrt(double(left)) + 0.5);
            if (o.stepx)
                cur = {k, other};
            else
                cur = {other, k};
            const std::int64_t ev = o.stepx ? end.x : end.y;
            const bool reached = o.step > 0 ? k >= ev : k <= ev;
            if (n > 0 || !reached) {
                if (exits(o.exit, k, m)) {
                    --n;
                    at = o.next;
                }
                if (!path_.push(c.x + cur.x, c.y + cur.y, kgruninside)) return;
                // The last octant was left without meeting the end coordinate, so the walk stops
                // here instead of going round again.
                if (n < 0) break;
            } else {
                path_.push(c.x + cur.x, c.y + cur.y, lasttype());
                return;
            }
        }
        // The point before the break was pushed as an inside point; with no cut following it must
        // close the run.
        if (!nextcut_) path_.setlasttype(kgrunend);
    }

    std::span<const gdata> gd_;
    float zx_, zy_, pointmm_;
    Path& path_;
    bool prevcut_ = false;
    bool nextcut_ = false;
};

}  // namespace

bool rastergcode(std::span<const gdata> gd, float zoomx, float zoomy, float pointmm, const GcodeLimits& limits,
                 std::vector<std::int32_t>& x, std::vector<std::int32_t>& y, std::vector<std::uint8_t>& lx) {
    x.clear();
    y.clear();
    lx.clear();
    Path path(limits, x, y, lx);
    Rasteriser(gd, zoomx, zoomy, pointmm, path).run();
    // A failed walk leaves part of a path behind. A text without cuts is no failure: it returns
    // true with empty lists, which callers test for themselves.
    if (path.failed()) {
        x.clear();
        y.clear();
        lx.clear();
        return false;
    }
    return true;
}

}  // namespace orvex

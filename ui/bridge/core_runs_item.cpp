/*
 * Paints the runs of a G-code item straight from its point lists. The setters and the adapter's
 * change signal all lead to refresh, which decides whether there is something to show and asks for
 * a repaint. Painting looks the item up again by prefix, so no item pointer is kept between calls.
 */
#include "bridge/core_runs_item.h"

#include <QPainter>
#include <QPen>
#include <algorithm>

#include "gcode/gcode_picture.h"
#include "gcode/gcode_raster.h"
#include "workspace/tp.h"

namespace orvex {

CoreRunsItem::CoreRunsItem(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(false);
    setSmooth(false);  // the drawing's own colour, not a blend
}

void CoreRunsItem::setBridge(QObject* b) {
    auto* next = qobject_cast<WidgetBridge*>(b);
    if (next == bridge_) return;
    bridge_ = next;
    refresh();
    Q_EMIT bridgeChanged();
}

void CoreRunsItem::setPrefix(const QString& p) {
    if (p == prefix_) return;
    prefix_ = p;
    refresh();
    Q_EMIT prefixChanged();
}

void CoreRunsItem::setAdapter(QObject* a) {
    auto* next = qobject_cast<WidgetAdapter*>(a);
    if (next == adapter_) return;
    if (adapter_) disconnect(adapter_, nullptr, this, nullptr);
    adapter_ = next;
    // The bridge is not listened to, so this signal is what reports redrawn runs between setter
    // calls.
    if (adapter_) connect(adapter_, &WidgetAdapter::pictureChanged, this, &CoreRunsItem::refresh);
    refresh();
    Q_EMIT adapterChanged();
}

void CoreRunsItem::refresh() {
    const tp* t = bridge_ ? bridge_->itemOf(prefix_) : nullptr;
    const bool now = t && t->isgc && !t->lx.empty() && t->width() > 0 && t->height() > 0;
    if (now != active_) {
        active_ = now;
        Q_EMIT activeChanged();
    }
    // Requested even when `active` stays the same, because the points may have changed.
    update();
}

void CoreRunsItem::paint(QPainter* painter) {
    const tp* t = active_ && bridge_ ? bridge_->itemOf(prefix_) : nullptr;
    if (!t || !t->isgc || width() <= 0 || height() <= 0 || t->width() <= 0 || t->height() <= 0) return;
    // The shortest list sets the count, so an index is valid in all three.
    const std::size_t n = std::min({t->x.size(), t->y.size(), t->lx.size()});
    const double sx = width() / t->width();
    const double sy = height() / t->height();
    // The half point aims at the point's centre: with 100 points across 200 pixels, sx is 2 and x
    // = 10 lands at 21.
    auto at = [&](std::size_t i) { return QPointF((t->x[i] + 0.5) * sx, (t->y[i] + 0.5) * sy); };
    QPen pen(QColor(kgcoder, kgcodeg, kgcodeb));
    // A cosmetic pen stays one pixel wide under any painter transform.
    pen.setCosmetic(true);
    pen.setWidth(1);
    painter->setPen(pen);
    painter->setRenderHint(QPainter::Antialiasing, false);
    // One polyline per run, from its start point to its end point; a dot is
    // one pixel so it does not vanish.
    QPolygonF run;
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t type = t->lx[i];
        if (type == kgdot) {
            painter->drawPoint(at(i));
            // A dot leaves a run being collected as it is.
            continue;
        }
        // A start mark can arrive before the previous run was ended; what was collected is drawn
        // first.
        if (type == kgrunstart && run.size() > 1) painter->drawPolyline(run);
        if (type == kgrunstart) run.clear();
        run << at(i);
        if (type == kgrunend) {
            painter->drawPolyline(run);
            run.clear();
        }
    }
    // Draws a last run whose end mark is absent.
    if (run.size() > 1) painter->drawPolyline(run);
}

}  // namespace orvex

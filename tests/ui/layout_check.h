#pragma once
// The window's geometry as the user sees it: no visible control or text
// overlaps another and none lies outside the window.
#include <gtest/gtest.h>

#include <QQuickItem>
#include <vector>

#include "window_harness.h"

namespace orvex::testing {

// A visible box the user reads or presses: a core control (it has a widget
// name) or a text with something in it.
struct Box {
    QQuickItem* item;
    QRectF rect;  // in the scene, clipped by its clipping ancestors
    QString what;
};

inline bool isAncestor(const QQuickItem* a, const QQuickItem* b) {
    for (const QQuickItem* p = b->parentItem(); p; p = p->parentItem())
        if (p == a) return true;
    return false;
}

inline QString describe(const QQuickItem* i) {
    QString s = i->objectName();
    if (s.isEmpty()) s = i->property("text").toString().left(24);
    if (s.isEmpty()) s = QString::fromLatin1(i->metaObject()->className());
    return s;
}

// The part of the item the window can show: its rect cut by every ancestor
// that clips. Empty when scrolled out of sight.
inline QRectF shownRect(const QQuickItem* i, QRectF r) {
    for (const QQuickItem* p = i->parentItem(); p; p = p->parentItem())
        if (p->clip()) r &= p->mapRectToScene(QRectF(0, 0, p->width(), p->height()));
    return r;
}

// The screens drawn over the work screen while they are open.
inline bool coversScreen(const QString& n) {
    for (const char* s : {"cropScreen", "pathPreviewScreen", "textToolScreen", "eraserScreen", "manualScreen",
                          "firmwarePanel", "presetsPanel", "versionBox", "settingsPanel"})
        if (n == QLatin1String(s)) return true;
    return false;
}

// A layer drawn over the screen beneath it: a menu, the sample library, a
// question, the access code, the status line's passing notice, an open screen.
inline bool isCover(const QQuickItem* i) {
    const QString n = i->objectName();
    return i->metaObject()->indexOfProperty("panelName") >= 0 || n == QLatin1String("sampleLibrary") ||
           n == QLatin1String("messageBox") || n == QLatin1String("accessCodeBox") ||
           n == QLatin1String("statusLine") ||
           (coversScreen(n) && i->isVisible());
}

inline void collect(QQuickItem* i, std::vector<Box>& out, std::vector<QRectF>& sheets) {
    if (!i->isVisible() || i->opacity() <= 0.01) return;
    // A scroll indicator shows over the content it scrolls, while it scrolls.
    if (i->inherits("QQuickScrollIndicator") || i->inherits("QQuickScrollBar")) return;
    const QString name = i->objectName();
    const QMetaObject* mo = i->metaObject();
    // Core controls, Qt Quick controls (sliders, fields, switches, lists) and icons.
    const bool control = (mo->indexOfProperty("widgetName") >= 0 && !i->property("widgetName").toString().isEmpty()) ||
                         i->inherits("QQuickControl") || i->inherits("QQuickTextInput") ||
                         (mo->indexOfProperty("kind") >= 0 && mo->indexOfProperty("tone") >= 0);
    const bool text = mo->indexOfProperty("text") >= 0 && i->inherits("QQuickText") &&
                      !i->property("text").toString().trimmed().isEmpty();
    const bool sheet = mo->indexOfProperty("panelName") >= 0;
    if (sheet) sheets.push_back(i->mapRectToScene(QRectF(0, 0, i->width(), i->height())));
    if ((control || text) && i->width() > 0 && i->height() > 0) {
        QRectF r(0, 0, i->width(), i->height());
        if (text) {
            // What the text paints, which may run past its box.
            r.setWidth(std::max(r.width(), i->property("contentWidth").toReal()));
            r.setHeight(std::max(r.height(), i->property("contentHeight").toReal()));
            const int align = i->property("horizontalAlignment").toInt();
            if (r.width() > i->width() && (align & Qt::AlignHCenter)) r.moveLeft(-(r.width() - i->width()) / 2);
            if (r.width() > i->width() && (align & Qt::AlignRight)) r.moveLeft(i->width() - r.width());
        }
        const QRectF scene = i->mapRectToScene(r);
        const QRectF shown = shownRect(i, scene);
        if (!shown.isEmpty()) out.push_back({i, shown, describe(i)});
    }
    for (QQuickItem* c : i->childItems()) collect(c, out, sheets);
}

// Checks the window as it is now; the failures name the screen.
inline void expectTidy(WindowHarness& h, const QString& screen) {
    // A text lays itself out as it is drawn; what stands below it moves a
    // frame later. The check and the picture see the settled window.
    for (int i = 0; i < 3; ++i) h.render();
    std::vector<Box> boxes;
    std::vector<QRectF> sheets;
    collect(h.window().contentItem(), boxes, sheets);
    ASSERT_FALSE(boxes.empty()) << screen.toStdString();
    const QRectF win = QRectF(0, 0, h.window().width(), h.window().height()).adjusted(-0.5, -0.5, 0.5, 0.5);
    int faults = 0;
    for (const Box& b : boxes)
        if (!win.contains(b.rect) && ++faults <= 30)
            ADD_FAILURE() << screen.toStdString() << ": " << b.what.toStdString() << " lies outside the window at "
                          << b.rect.x() << "," << b.rect.y() << " " << b.rect.width() << "x" << b.rect.height();
    // A menu rising over the work area (a phone held upright), the sample
    // library and a question cover what lies beneath them: what they cover
    // is out of sight, so only boxes of the same layer can collide.
    auto layerOf = [&](const Box& b) -> const QQuickItem* {
        for (const QQuickItem* p = b.item; p; p = p->parentItem())
            if (isCover(p)) return p;
        return nullptr;
    };
    auto coverRect = [](const QQuickItem* c) { return c->mapRectToScene(QRectF(0, 0, c->width(), c->height())); };
    for (std::size_t i = 0; i < boxes.size(); ++i)
        for (std::size_t j = i + 1; j < boxes.size(); ++j) {
            const Box& a = boxes[i];
            const Box& b = boxes[j];
            if (isAncestor(a.item, b.item) || isAncestor(b.item, a.item)) continue;
            const QRectF o = a.rect & b.rect;
            if (!(o.width() > 1 && o.height() > 1)) continue;
            const QQuickItem* la = layerOf(a);
            const QQuickItem* lb = layerOf(b);
            if (la != lb && ((la && coverRect(la).intersects(o)) || (lb && coverRect(lb).intersects(o)))) continue;
            if (++faults <= 30)
                ADD_FAILURE() << screen.toStdString() << ": " << a.what.toStdString() << " overlaps "
                              << b.what.toStdString() << " (" << o.width() << "x" << o.height() << " at " << o.x()
                              << "," << o.y() << ")";
        }
    h.screenshot(QStringLiteral("sweep-%1.png").arg(screen));
}

}  // namespace orvex::testing

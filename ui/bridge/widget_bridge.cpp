/*
 * Hands QML one cached adapter per widget name and passes its drags, resizes and turns to the
 * attached app. attach() hooks the widget registry and announces readiness; detach() undoes both,
 * and the bridge reads the app's state only between the two. A list's refresh makes the bridge
 * re-read its adapters, while syncAppState() picks up what no widget reports: language, work area
 * and silently rewritten pictures. Without an app, lookups give an inert adapter and input is
 * ignored.
 */
#include "bridge/widget_bridge.h"

#include <QQmlEngine>
#include <vector>

#include "app/app.h"

namespace orvex {

WidgetBridge::WidgetBridge(QObject* parent)
    : QObject(parent), inert_(new WidgetAdapter(QString(), nullptr, this)) {
    QQmlEngine::setObjectOwnership(inert_, QQmlEngine::CppOwnership);
}

WidgetBridge::~WidgetBridge() { detach(); }

void WidgetBridge::attach(App& app) {
    detach();
    app_ = &app;
    // An adapter made before its widget existed, or kept after a removal, starts following the new
    // widget; kinds other than lists wait for a get().
    app.widgets.onAdded = [this](Widget& w) {
        const QString name = QString::fromStdString(w.name());
        auto it = adapters_.find(name);
        if (it != adapters_.end() && it->second)
            it->second->watch(w);
        else if (w.kind() == WidgetKind::List)
            get(name);
    };
    // Lists are watched whether or not QML looks at them: their refresh is
    // the only sign that entries (and their parts) went away.
    for (const auto& n : app.widgets.names()) {
        const Widget* w = app.widgets.find(n);
        if (w && w->kind() == WidgetKind::List) get(QString::fromStdString(n));
    }
    ++generation_;
    // Runs before readyChanged, so screens built on that signal read this app's language and area.
    syncAppState();
    Q_EMIT generationChanged();
    Q_EMIT readyChanged();
}

void WidgetBridge::detach() {
    if (!app_) return;
    app_->widgets.onAdded = nullptr;
    // Cleared before readyChanged, so ready() reads false and a get() during teardown returns the
    // inert adapter instead of growing the map.
    app_ = nullptr;
    dragging_ = false;
    // Screens go first, so no binding reads an adapter that is being dropped.
    Q_EMIT readyChanged();
    for (auto& [name, a] : adapters_) {
        if (!a) continue;
        // Deletion waits for the event loop, so the adapter must let go of the registry now.
        a->detach();
        a->deleteLater();
    }
    adapters_.clear();
}

QObject* WidgetBridge::get(const QString& name) {
    if (!app_) return inert_;
    auto it = adapters_.find(name);
    if (it != adapters_.end() && it->second) return it->second;
    auto* a = new WidgetAdapter(name, &app_->widgets, this);
    QQmlEngine::setObjectOwnership(a, QQmlEngine::CppOwnership);
    connect(a, &WidgetAdapter::listRefreshed, this, &WidgetBridge::revalidate);
    adapters_[name] = a;
    return a;
}

void WidgetBridge::syncAppState() {
    if (!app_) return;
    if (app_->u.language != language_) {
        language_ = app_->u.language;
        Q_EMIT languageChanged();
    }
    const F& f = app_->f;
    // Rounds to whole points: 80 mm at 0.3 mm per point is 266.67, giving 267. A zero pitch gives
    // 0 instead of a division by zero.
    const int w = f.pointmm > 0 ? int(f.maxhcxmm / f.pointmm + 0.5f) : 0;
    const int h = f.pointmm > 0 ? int(f.maxhcymm / f.pointmm + 0.5f) : 0;
    if (w != areaWidth_ || h != areaHeight_) {
        areaWidth_ = w;
        areaHeight_ = h;
        Q_EMIT areaChanged();
    }
    pollPictures();
}

void WidgetBridge::pollPictures() {
    // Collected first because a picture's change signal can reach QML, which may add adapters to
    // the map during the loop.
    std::vector<QPointer<WidgetAdapter>> shown;
    for (auto& [name, a] : adapters_)
        if (a && a->hasPicture()) shown.push_back(a);
    for (auto& a : shown)
        if (a) a->checkPicture();
}

tp* WidgetBridge::itemOf(const QString& prefix) {
    return app_ ? app_->f.itemof(prefix.toStdString()) : nullptr;
}

void WidgetBridge::itemDown(const QString& prefix) {
    if (tp* t = itemOf(prefix)) app_->f.dragdown(*t);
}

void WidgetBridge::itemUp(const QString& prefix) {
    if (tp* t = itemOf(prefix)) app_->f.dragup(*t);
}

void WidgetBridge::dragBegin(const QString& prefix, double x, double y) {
    tp* t = itemOf(prefix);
    if (!t) return;
    app_->f.dragbegin(*t, x, y);
    // Set only once an item is found; otherwise dragMove() and dragEnd(), which take no prefix,
    // would act without a drag.
    dragging_ = true;
}

void WidgetBridge::dragMove(double x, double y) {
    if (app_ && dragging_) app_->f.dragmove(x, y);
}

void WidgetBridge::dragEnd() {
    if (!app_ || !dragging_) return;
    dragging_ = false;
    app_->f.dragend();
}

bool WidgetBridge::resizeSelected(int handle, double widthMm, double heightMm) {
    // Keeps the cast below within the eight handles, 0 to 7.
    if (!app_ || handle < 0 || handle > 7) return false;
    return app_->handles.resize(static_cast<FrameHandle>(handle), widthMm, heightMm);
}

void WidgetBridge::rotateSelected(int quarters) {
    if (app_) app_->handles.rotate(quarters);
}

void WidgetBridge::turnBegin() {
    if (app_) app_->handles.beginTurn();
}

void WidgetBridge::turnTo(double degrees) {
    if (app_) app_->handles.turnTo(degrees);
}

void WidgetBridge::turnEnd() {
    if (app_) app_->handles.endTurn();
}

double WidgetBridge::selectedTurn() const { return app_ ? app_->handles.turn() : 0; }

double WidgetBridge::pointMm() const { return app_ ? double(app_->f.pointmm) : 0.1; }

void WidgetBridge::revalidate() {
    // A copy: re-reading may let QML look up (and so add) further adapters.
    std::vector<QPointer<WidgetAdapter>> all;
    all.reserve(adapters_.size());
    for (auto& [name, a] : adapters_) all.push_back(a);
    for (auto& a : all)
        if (a) a->sync();
}

}  // namespace orvex

#pragma once
// Draws a G-code item's laser runs as lines at the item's size. Shown while
// the item is smaller on screen than its points: a picture of one-point-wide
// runs shrunk that far fades and breaks up. Painted, so it shows the same on
// every scene-graph backend, the software one included. Picture items draw
// nothing here.
#include <QPointer>
#include <QQuickPaintedItem>

#include "bridge/widget_adapter.h"
#include "bridge/widget_bridge.h"

namespace orvex {

class CoreRunsItem : public QQuickPaintedItem {
    Q_OBJECT
    Q_PROPERTY(QObject* bridge READ bridge WRITE setBridge NOTIFY bridgeChanged)
    Q_PROPERTY(QString prefix READ prefix WRITE setPrefix NOTIFY prefixChanged)
    // The item's picture widget: its changes say the runs were redrawn.
    Q_PROPERTY(QObject* adapter READ adapter WRITE setAdapter NOTIFY adapterChanged)
    // True while the item under `prefix` is a G-code drawing with runs.
    Q_PROPERTY(bool active READ active NOTIFY activeChanged)

public:
    explicit CoreRunsItem(QQuickItem* parent = nullptr);

    QObject* bridge() const { return bridge_; }
    void setBridge(QObject* b);
    const QString& prefix() const { return prefix_; }
    void setPrefix(const QString& p);
    QObject* adapter() const { return adapter_; }
    void setAdapter(QObject* a);
    bool active() const { return active_; }

    void paint(QPainter* painter) override;

Q_SIGNALS:
    void bridgeChanged();
    void prefixChanged();
    void adapterChanged();
    void activeChanged();

private:
    void refresh();

    QPointer<WidgetBridge> bridge_;
    QString prefix_;
    QPointer<WidgetAdapter> adapter_;
    bool active_ = false;
};

}  // namespace orvex

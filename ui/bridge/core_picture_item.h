#pragma once
// Draws the picture of a core image widget (through its adapter), scaled to
// the item. The upload happens only when the adapter took a new copy.
#include <QPointer>
#include <QQuickItem>

#include "bridge/widget_adapter.h"

namespace orvex {

class CorePictureItem : public QQuickItem {
    Q_OBJECT
    Q_PROPERTY(QObject* adapter READ adapter WRITE setAdapter NOTIFY adapterChanged)
    // Nearest-pixel scaling, so engraving points stay sharp when zoomed in.
    Q_PROPERTY(bool pixelated READ pixelated WRITE setPixelated NOTIFY pixelatedChanged)

public:
    explicit CorePictureItem(QQuickItem* parent = nullptr);

    QObject* adapter() const { return adapter_; }
    void setAdapter(QObject* a);
    bool pixelated() const { return pixelated_; }
    void setPixelated(bool p);

Q_SIGNALS:
    void adapterChanged();
    void pixelatedChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData*) override;

private:
    void pictureMoved();

    QPointer<WidgetAdapter> adapter_;
    bool pixelated_ = true;
    int uploaded_ = -1;  // the adapter's picture serial in the texture
};

}  // namespace orvex

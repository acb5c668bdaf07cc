/*
 * Shows the adapter's image as one textured node in the scene graph. A change signal from the
 * adapter updates the implicit size and requests a repaint; the paint step then compares serial
 * numbers and uploads a texture only when they differ.
 */
#include "bridge/core_picture_item.h"

#include <QQuickWindow>
#include <QSGSimpleTextureNode>
#include <QSGTexture>
#include <memory>

namespace orvex {

namespace {
// Holds its texture and lets it go with the node or at the next upload.
class PictureNode final : public QSGSimpleTextureNode {
public:
    void replace(QSGTexture* t) {
        // The node takes the new texture before the old one is destroyed, so it does not point at
        // a freed texture in between.
        setTexture(t);
        texture_.reset(t);
    }

private:
    std::unique_ptr<QSGTexture> texture_;
};
}  // namespace

CorePictureItem::CorePictureItem(QQuickItem* parent) : QQuickItem(parent) { setFlag(ItemHasContents, true); }

void CorePictureItem::setAdapter(QObject* a) {
    // An object of another type casts to null and so detaches the item.
    auto* next = qobject_cast<WidgetAdapter*>(a);
    if (next == adapter_) return;
    if (adapter_) disconnect(adapter_, nullptr, this, nullptr);
    adapter_ = next;
    if (adapter_) connect(adapter_, &WidgetAdapter::pictureChanged, this, &CorePictureItem::pictureMoved);
    pictureMoved();
    Q_EMIT adapterChanged();
}

void CorePictureItem::setPixelated(bool p) {
    if (p == pixelated_) return;
    pixelated_ = p;
    update();
    Q_EMIT pixelatedChanged();
}

void CorePictureItem::pictureMoved() {
    const QImage* img = adapter_ ? &adapter_->image() : nullptr;
    setImplicitSize(img ? img->width() : 0, img ? img->height() : 0);
    update();
}

QSGNode* CorePictureItem::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
    auto* node = static_cast<PictureNode*>(old);
    const bool has = adapter_ && !adapter_->image().isNull() && width() > 0 && height() > 0;
    if (!has) {
        // Returning null leaves the item without a node, and -1 forgets the upload that went with
        // it.
        delete node;
        uploaded_ = -1;
        return nullptr;
    }
    if (!node) {
        node = new PictureNode;
        // A new node has no texture yet, so the serial must not match.
        uploaded_ = -1;
    }
    if (uploaded_ != adapter_->pictureSerial()) {
        node->replace(window()->createTextureFromImage(adapter_->image()));
        uploaded_ = adapter_->pictureSerial();
    }
    // Set on each pass, so changing `pixelated` needs no new upload.
    node->setFiltering(pixelated_ ? QSGTexture::Nearest : QSGTexture::Linear);
    node->setRect(boundingRect());
    return node;
}

}  // namespace orvex

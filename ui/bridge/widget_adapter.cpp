/*
 * Mirrors one named core widget as a snapshot of plain values and sends user input back to it. A
 * report from the widget, or a call from the bridge, leads to sync(), which reads a fresh
 * snapshot, swaps it with the stored one and signals what differs. Pictures take a side path: the
 * snapshot holds only the picture's address and revision, while takePicture() copies the pixels
 * into a QImage. No widget pointer is kept; the widget is looked up by name for each operation, so
 * a removed one reads as absent.
 */
#include "bridge/widget_adapter.h"

#include <QPointer>

#include "bridge/picture_image.h"

namespace orvex {

namespace {
QString qs(const std::string& s) { return QString::fromStdString(s); }
QColor qc(Color c) { return QColor(c.r, c.g, c.b, c.a); }
QStringList qsl(const std::vector<std::string>& v) {
    QStringList out;
    out.reserve(qsizetype(v.size()));
    for (const auto& s : v) out.push_back(qs(s));
    return out;
}
}  // namespace

WidgetAdapter::WidgetAdapter(QString name, WidgetRegistry* registry, QObject* parent)
    : QObject(parent), name_(std::move(name)), registry_(registry) {
    // With no widget of that name yet, nothing is observed and the snapshot keeps its defaults
    // until watch() is called for a later one.
    if (Widget* w = widget()) watch(*w);
}

Widget* WidgetAdapter::widget() const { return registry_ ? registry_->find(name_.toStdString()) : nullptr; }

void WidgetAdapter::watch(Widget& w) {
    // The widget may outlive this adapter (a restart drops adapters first),
    // so the observer checks that the adapter is still there.
    w.observe([self = QPointer<WidgetAdapter>(this)] {
        if (self) self->sync(true);
    });
    // Reads the current values at once instead of waiting for the first report. With false, a
    // picture already held at the same revision is not copied again.
    sync(false);
}

// Only the fields that belong to the widget's kind are filled in; the rest keep State's defaults.
// If a widget of another kind takes over the name, the old kind's fields fall back to those
// defaults and their signals fire.
WidgetAdapter::State WidgetAdapter::read(const Widget* w) {
    State s;
    if (!w) return s;
    s.exists = true;
    s.kind = QString::fromLatin1(kindName(w->kind()));
    s.visible = w->visible();
    s.opacity = w->opacity();
    s.enabled = w->enabled();
    switch (w->kind()) {
        case WidgetKind::Label: {
            auto& l = static_cast<const Label&>(*w);
            s.text = qs(l.text());
            s.color = qc(l.color());
            break;
        }
        case WidgetKind::Button: {
            auto& b = static_cast<const Button&>(*w);
            s.text = qs(b.text());
            s.source = qs(b.image());
            break;
        }
        case WidgetKind::Input: {
            auto& i = static_cast<const Input&>(*w);
            s.text = qs(i.text());
            // An input shows its content under both names, so one edit emits textChanged and
            // valueChanged.
            s.value = s.text;
            break;
        }
        case WidgetKind::Toggle: s.value = static_cast<const Toggle&>(*w).isOn(); break;
        case WidgetKind::Dropdown: {
            auto& d = static_cast<const Dropdown&>(*w);
            s.value = d.value();
            s.options = qsl(d.options());
            break;
        }
        case WidgetKind::Slider: {
            auto& sl = static_cast<const Slider&>(*w);
            s.value = sl.value();
            s.minimum = sl.minimum();
            s.maximum = sl.maximum();
            break;
        }
        case WidgetKind::Scrollbar: {
            auto& sb = static_cast<const Scrollbar&>(*w);
            s.value = sb.value();
            s.size = sb.size();
            break;
        }
        case WidgetKind::Image: {
            auto& im = static_cast<const Image&>(*w);
            s.source = qs(im.source());
            s.tint = qc(im.tint());
            s.fill = im.fill();
            s.picture = im.picture();
            // Read now, while the picture is known to be there. Later code only compares the
            // stored address and never follows it, as the picture may be gone by then.
            if (s.picture) s.revision = static_cast<const Picture*>(s.picture)->revision();
            break;
        }
        case WidgetKind::Rect: {
            auto& r = static_cast<const Rect&>(*w);
            s.x = r.x();
            s.y = r.y();
            s.width = r.width();
            s.height = r.height();
            s.scale = r.scale();
            break;
        }
        case WidgetKind::List: {
            auto& l = static_cast<const ListWidget&>(*w);
            s.entries = qsl(l.entries());
            s.scroll = l.scroll();
            break;
        }
        case WidgetKind::Panel: break;
    }
    return s;
}

void WidgetAdapter::sync(bool reported) {
    // After detach() the last snapshot must stay. Going on would read an absent widget and signal
    // the fields back to their defaults.
    if (!registry_) return;
    State n = read(widget());
    // A report that changes nothing else is a picture set again after its
    // pixels were rewritten in place.
    const bool samePicture = n.picture == s_.picture && n.revision == s_.revision;
    // Decided before the swap, while s_ is still the old snapshot. A report with the same picture
    // at revision 4 and nothing else changed copies again; a report that moved opacity from 1 to
    // 0.5 does not.
    const bool repicture = !samePicture || (reported && n.picture && sameApartFromPicture(n, s_));
    std::swap(s_, n);  // n now holds the old snapshot
    // Emit after the whole snapshot is current, so a handler reading another
    // property of this adapter sees the new values.
    if (s_.exists != n.exists) Q_EMIT existsChanged();
    if (s_.kind != n.kind) Q_EMIT kindChanged();
    if (s_.text != n.text) Q_EMIT textChanged();
    if (s_.visible != n.visible) Q_EMIT visibleChanged();
    if (s_.opacity != n.opacity) Q_EMIT opacityChanged();
    if (s_.enabled != n.enabled) Q_EMIT enabledChanged();
    if (s_.color != n.color) Q_EMIT colorChanged();
    if (s_.value != n.value) Q_EMIT valueChanged();
    if (s_.options != n.options) Q_EMIT optionsChanged();
    if (s_.x != n.x || s_.y != n.y || s_.width != n.width || s_.height != n.height || s_.scale != n.scale)
        Q_EMIT geometryChanged();
    if (s_.source != n.source) Q_EMIT sourceChanged();
    if (s_.tint != n.tint) Q_EMIT tintChanged();
    if (s_.fill != n.fill) Q_EMIT fillChanged();
    if (s_.entries != n.entries) {
        Q_EMIT entriesChanged();
        // The bridge answers this by calling sync() on every adapter, this one included. The
        // nested call finds s_ already current, so it repeats no signal, and the outer call goes
        // on with its own local n.
        Q_EMIT listRefreshed();
    }
    if (s_.scroll != n.scroll) Q_EMIT scrollChanged();
    if (s_.minimum != n.minimum || s_.maximum != n.maximum || s_.size != n.size) Q_EMIT rangeChanged();
    // Looked up again, because a handler of the signals above may have removed or replaced the
    // widget.
    if (repicture) takePicture(widget());
}

// Covers what read() fills in for an Image, less picture and revision. A field newly read for
// images belongs here too, or a change to it would pass for a rewritten picture and cause a
// needless copy.
bool WidgetAdapter::sameApartFromPicture(const State& a, const State& b) {
    return a.exists == b.exists && a.kind == b.kind && a.visible == b.visible && a.opacity == b.opacity &&
           a.enabled == b.enabled && a.source == b.source && a.tint == b.tint && a.fill == b.fill;
}

void WidgetAdapter::takePicture(const Widget* w) {
    const auto* im = w && w->kind() == WidgetKind::Image ? static_cast<const Image*>(w) : nullptr;
    const auto* pic = im ? static_cast<const Picture*>(im->picture()) : nullptr;
    QImage next = pic ? toQImage(*pic) : QImage();
    // No picture before and none now: the serial stays, so views have nothing to upload.
    if (next.isNull() && image_.isNull()) return;
    image_ = std::move(next);
    // Also rises when a picture goes away, since the image has then become null.
    ++pictureSerial_;
    Q_EMIT pictureChanged();
}

void WidgetAdapter::checkPicture() {
    if (!registry_) return;
    const Widget* w = widget();
    if (!w || w->kind() != WidgetKind::Image) return;
    const auto* pic = static_cast<const Picture*>(static_cast<const Image*>(w)->picture());
    // False is enough here: the address or revision differs, so sync() takes the new copy anyway.
    if (pic != s_.picture || (pic && pic->revision() != s_.revision)) sync(false);
}

void WidgetAdapter::press() {
    // A dynamic_cast of null gives null, so an absent widget and one of another kind are both
    // ignored.
    if (auto* b = dynamic_cast<Button*>(widget())) b->press();
}

// The variant is converted to what the kind takes: for a dropdown the string "7" becomes 7, and
// one that is no number becomes 0. The snapshot is not touched here; QML sees the new value after
// the next sync().
void WidgetAdapter::setValue(const QVariant& v) {
    Widget* w = widget();
    if (!w) return;
    switch (w->kind()) {
        case WidgetKind::Input: static_cast<Input&>(*w).setValue(v.toString().toStdString()); break;
        case WidgetKind::Toggle: static_cast<Toggle&>(*w).setValue(v.toBool()); break;
        case WidgetKind::Dropdown: static_cast<Dropdown&>(*w).setValue(v.toInt()); break;
        case WidgetKind::Slider: static_cast<Slider&>(*w).setValue(v.toDouble()); break;
        case WidgetKind::Scrollbar: static_cast<Scrollbar&>(*w).setValue(v.toDouble()); break;
        default: break;
    }
}

void WidgetAdapter::setText(const QString& t) {
    Widget* w = widget();
    if (!w) return;
    switch (w->kind()) {
        case WidgetKind::Input: static_cast<Input&>(*w).setValue(t.toStdString()); break;
        case WidgetKind::Label: static_cast<Label&>(*w).setText(t.toStdString()); break;
        case WidgetKind::Button: static_cast<Button&>(*w).setText(t.toStdString()); break;
        default: break;
    }
}

void WidgetAdapter::end() {
    if (auto* i = dynamic_cast<Input*>(widget())) i->end();
}

void WidgetAdapter::setGeometry(double x, double y, double width, double height) {
    auto* r = dynamic_cast<Rect*>(widget());
    if (!r) return;
    r->setPos(x, y);
    r->setSize(width, height);
}

void WidgetAdapter::setScroll(double s) {
    if (auto* l = dynamic_cast<ListWidget*>(widget())) l->setScroll(s);
}

}  // namespace orvex

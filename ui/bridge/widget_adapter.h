#pragma once
// One core widget as a QObject for QML. The adapter keeps a snapshot of the
// widget's values and emits a change signal for each field that differs
// after the widget reports a refresh, so bindings re-evaluate only for what
// moved. User input goes back through the widget's own setters, so the
// core's change events fire exactly as they do for core code.
#include <QColor>
#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "platform/widgets.h"

namespace orvex {

class WidgetAdapter : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(bool exists READ exists NOTIFY existsChanged)
    Q_PROPERTY(QString kind READ kind NOTIFY kindChanged)
    Q_PROPERTY(QString text READ text NOTIFY textChanged)
    Q_PROPERTY(bool visible READ visible NOTIFY visibleChanged)
    Q_PROPERTY(double opacity READ opacity NOTIFY opacityChanged)
    Q_PROPERTY(bool enabled READ enabled NOTIFY enabledChanged)
    Q_PROPERTY(QColor color READ color NOTIFY colorChanged)
    Q_PROPERTY(QVariant value READ value NOTIFY valueChanged)
    Q_PROPERTY(QStringList options READ options NOTIFY optionsChanged)
    Q_PROPERTY(double x READ x NOTIFY geometryChanged)
    Q_PROPERTY(double y READ y NOTIFY geometryChanged)
    Q_PROPERTY(double width READ width NOTIFY geometryChanged)
    Q_PROPERTY(double height READ height NOTIFY geometryChanged)
    Q_PROPERTY(double scale READ scale NOTIFY geometryChanged)
    Q_PROPERTY(QString source READ source NOTIFY sourceChanged)
    Q_PROPERTY(QColor tint READ tint NOTIFY tintChanged)
    // The part of an image drawn, 0..1 (a progress bar).
    Q_PROPERTY(double fill READ fill NOTIFY fillChanged)
    Q_PROPERTY(QStringList entries READ entries NOTIFY entriesChanged)
    Q_PROPERTY(double scroll READ scroll NOTIFY scrollChanged)
    Q_PROPERTY(double minimum READ minimum NOTIFY rangeChanged)
    Q_PROPERTY(double maximum READ maximum NOTIFY rangeChanged)
    Q_PROPERTY(double size READ size NOTIFY rangeChanged)
    // An image widget showing a picture the core owns: a copy of it, taken
    // whenever the widget reports or the picture's revision moves.
    Q_PROPERTY(bool hasPicture READ hasPicture NOTIFY pictureChanged)
    Q_PROPERTY(int pictureWidth READ pictureWidth NOTIFY pictureChanged)
    Q_PROPERTY(int pictureHeight READ pictureHeight NOTIFY pictureChanged)
    Q_PROPERTY(int pictureSerial READ pictureSerial NOTIFY pictureChanged)

public:
    // What QML sees of a widget; an absent widget reads as the defaults.
    struct State {
        bool exists = false;
        QString kind;
        QString text;
        bool visible = false;
        double opacity = 1.0;
        bool enabled = false;
        QColor color{0, 0, 0, 255};
        QVariant value;
        QStringList options;
        double x = 0, y = 0, width = 0, height = 0, scale = 1;
        QString source;
        QColor tint{255, 255, 255, 255};
        double fill = 1;
        QStringList entries;
        double scroll = 0;
        double minimum = 0, maximum = 1, size = 1;
        // Identity of the shown picture, to tell when to copy it again.
        const void* picture = nullptr;
        std::uint64_t revision = 0;
    };

    // `registry` may be null: an inert adapter that never shows anything.
    WidgetAdapter(QString name, WidgetRegistry* registry, QObject* parent);

    const QString& name() const { return name_; }
    bool exists() const { return s_.exists; }
    QString kind() const { return s_.kind; }
    QString text() const { return s_.text; }
    bool visible() const { return s_.visible; }
    double opacity() const { return s_.opacity; }
    bool enabled() const { return s_.enabled; }
    QColor color() const { return s_.color; }
    QVariant value() const { return s_.value; }
    QStringList options() const { return s_.options; }
    double x() const { return s_.x; }
    double y() const { return s_.y; }
    double width() const { return s_.width; }
    double height() const { return s_.height; }
    double scale() const { return s_.scale; }
    QString source() const { return s_.source; }
    QColor tint() const { return s_.tint; }
    double fill() const { return s_.fill; }
    QStringList entries() const { return s_.entries; }
    double scroll() const { return s_.scroll; }
    double minimum() const { return s_.minimum; }
    double maximum() const { return s_.maximum; }
    double size() const { return s_.size; }
    bool hasPicture() const { return !image_.isNull(); }
    int pictureWidth() const { return image_.width(); }
    int pictureHeight() const { return image_.height(); }
    // Counts the copies taken, so a view knows when to upload again.
    int pictureSerial() const { return pictureSerial_; }
    const QImage& image() const { return image_; }

    // User input, through the widget's own setters.
    Q_INVOKABLE void press();
    Q_INVOKABLE void setValue(const QVariant& v);
    Q_INVOKABLE void setText(const QString& t);
    Q_INVOKABLE void end();
    Q_INVOKABLE void setScroll(double s);
    // A rectangle the user moves or resizes (the cropper's).
    Q_INVOKABLE void setGeometry(double x, double y, double width, double height);

    // Starts observing a widget of this name (a new one after a removal).
    void watch(Widget& w);
    // Re-reads the widget and emits what changed; `reported` when the
    // widget itself told of a change.
    void sync(bool reported = false);
    // Copies the picture again if its pixels changed without the widget
    // reporting it.
    void checkPicture();
    // The registry is going away: stop reading it, keep the last snapshot.
    void detach() { registry_ = nullptr; }

    static State read(const Widget* w);

Q_SIGNALS:
    void existsChanged();
    void kindChanged();
    void textChanged();
    void visibleChanged();
    void opacityChanged();
    void enabledChanged();
    void colorChanged();
    void valueChanged();
    void optionsChanged();
    void geometryChanged();
    void sourceChanged();
    void tintChanged();
    void fillChanged();
    void entriesChanged();
    void scrollChanged();
    void rangeChanged();
    // A list's entries moved: parts of removed entries may be gone.
    void listRefreshed();
    void pictureChanged();

private:
    Widget* widget() const;

    void takePicture(const Widget* w);
    static bool sameApartFromPicture(const State& a, const State& b);

    QString name_;
    WidgetRegistry* registry_;
    State s_;
    QImage image_;
    int pictureSerial_ = 0;
};

}  // namespace orvex

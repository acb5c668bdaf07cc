#pragma once
// The one object QML talks to: `W.get("name")` gives the adapter of the
// core widget of that name, created on first lookup. Adapters belong to one
// application context; when it is replaced they are dropped and `ready`
// goes false and true again, so the screens (a Loader bound to `ready`) are
// rebuilt against the new context.
#include <QObject>
#include <QPointer>
#include <QString>
#include <map>

#include "bridge/widget_adapter.h"

namespace orvex {

class App;
struct tp;

class WidgetBridge : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool ready READ ready NOTIFY readyChanged)
    Q_PROPERTY(int generation READ generation NOTIFY generationChanged)
    Q_PROPERTY(int language READ language NOTIFY languageChanged)
    // The machine's engraving range on the work area, in points.
    Q_PROPERTY(int areaWidth READ areaWidth NOTIFY areaChanged)
    Q_PROPERTY(int areaHeight READ areaHeight NOTIFY areaChanged)
    // Counts key presses anywhere in the window: a tooltip shown before the
    // last one closes.
    Q_PROPERTY(int keySerial READ keySerial NOTIFY keySerialChanged)

public:
    explicit WidgetBridge(QObject* parent = nullptr);
    ~WidgetBridge() override;

    // Serves the widgets of `app` until detach(); `language` follows its
    // controller's flag.
    void attach(App& app);
    // Drops every adapter; call before the context is destroyed.
    void detach();

    bool ready() const { return app_ != nullptr; }
    int generation() const { return generation_; }
    int language() const { return language_; }
    int areaWidth() const { return areaWidth_; }
    int areaHeight() const { return areaHeight_; }
    int keySerial() const { return keySerial_; }
    void noteKey() {
        ++keySerial_;
        Q_EMIT keySerialChanged();
    }

    // The adapter of widget `name`. Names the context does not have (yet)
    // give an adapter that reads as absent and comes alive when the widget
    // is created. Never null: without a context it is an inert adapter.
    Q_INVOKABLE QObject* get(const QString& name);
    WidgetAdapter* adapter(const QString& name) { return static_cast<WidgetAdapter*>(get(name)); }
    std::size_t adapterCount() const { return adapters_.size(); }

    // Re-reads the context's state that is not widgets (the language, the
    // machine's range) and pictures rewritten without a report.
    void syncAppState();

Q_SIGNALS:
    void readyChanged();
    void generationChanged();
    void languageChanged();
    void areaChanged();
    void keySerialChanged();
    // QML asks for the back action (the work screen's back arrow).
    void backRequested();

public:
    Q_INVOKABLE void requestBack() { Q_EMIT backRequested(); }

    // The pointer on a work-area item (by its widget prefix), positions in
    // work-area points with y downward. Unknown prefixes are ignored.
    Q_INVOKABLE void itemDown(const QString& prefix);
    Q_INVOKABLE void itemUp(const QString& prefix);
    Q_INVOKABLE void dragBegin(const QString& prefix, double x, double y);
    Q_INVOKABLE void dragMove(double x, double y);
    Q_INVOKABLE void dragEnd();
    // The selection frame's handles: 0 top-left, 1 top, 2 top-right, 3 right,
    // 4 bottom-right, 5 bottom, 6 bottom-left, 7 left; sizes in millimetres.
    Q_INVOKABLE bool resizeSelected(int handle, double widthMm, double heightMm);
    Q_INVOKABLE void rotateSelected(int quarters);
    // A drag of the rotate handle, turning the selected item live.
    Q_INVOKABLE void turnBegin();
    Q_INVOKABLE void turnTo(double degrees);
    Q_INVOKABLE void turnEnd();
    Q_INVOKABLE double selectedTurn() const;
    // Millimetres per work-area point.
    Q_INVOKABLE double pointMm() const;

    // The work-area item shown under a widget prefix, or null.
    tp* itemOf(const QString& prefix);

private:
    // Widgets of removed list entries leave no trace but the list's refresh:
    // re-read every adapter then.
    void revalidate();
    void pollPictures();

    App* app_ = nullptr;
    bool dragging_ = false;
    int generation_ = 0;
    int language_ = 2;
    int areaWidth_ = 0;
    int areaHeight_ = 0;
    int keySerial_ = 0;
    std::map<QString, QPointer<WidgetAdapter>> adapters_;
    WidgetAdapter* inert_;
};

}  // namespace orvex

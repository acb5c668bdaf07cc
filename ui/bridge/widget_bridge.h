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

class WidgetBridge : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool ready READ ready NOTIFY readyChanged)
    Q_PROPERTY(int generation READ generation NOTIFY generationChanged)
    Q_PROPERTY(int language READ language NOTIFY languageChanged)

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

    // The adapter of widget `name`. Names the context does not have (yet)
    // give an adapter that reads as absent and comes alive when the widget
    // is created. Never null: without a context it is an inert adapter.
    Q_INVOKABLE QObject* get(const QString& name);
    WidgetAdapter* adapter(const QString& name) { return static_cast<WidgetAdapter*>(get(name)); }
    std::size_t adapterCount() const { return adapters_.size(); }

    // Re-reads the context's flags that are not widgets (the language).
    void syncAppState();

Q_SIGNALS:
    void readyChanged();
    void generationChanged();
    void languageChanged();
    // QML asks for the back action (the work screen's back arrow).
    void backRequested();

public:
    Q_INVOKABLE void requestBack() { Q_EMIT backRequested(); }

private:
    // Widgets of removed list entries leave no trace but the list's refresh:
    // re-read every adapter then.
    void revalidate();

    App* app_ = nullptr;
    int generation_ = 0;
    int language_ = 2;
    std::map<QString, QPointer<WidgetAdapter>> adapters_;
    WidgetAdapter* inert_;
};

}  // namespace orvex

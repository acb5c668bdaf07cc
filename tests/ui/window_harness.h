#pragma once
// The application as the user sees it, on a fresh preference file and the
// in-memory network, with its timers stopped: tests step it themselves.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <algorithm>
#include <QDir>
#include <QImage>
#include <QQuickItem>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "driver/app_driver.h"
#include "platform/posix/file_prefs.h"
#include "platform/fakes/fake_network.h"

// Readable failures for Qt strings.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace orvex::testing {

class WindowHarness {
public:
    QTemporaryDir dir;
    FakeNetwork net;
    FakeNetInterfaces interfaces;
    std::unique_ptr<AppDriver> driver;

    WindowHarness() {
        interfaces.interfaces.push_back({"wlan0", {0x10, 0x20, 0x30, 0x40, 0x50, 0x60}, {{0xC0A80105, 0xFFFFFF00}}});
    }
    QString prefsPath() const { return dir.filePath(QStringLiteral("preferences")); }

    DriverOptions options() {
        DriverOptions o;
        o.prefsPath = prefsPath();
        o.dataPath = dir.filePath(QStringLiteral("data"));
        o.runTimers = false;
        o.udp = &net;
        o.net = &interfaces;
        return o;
    }

    // Loads the window; returns false (with a test failure) when it does not come up.
    bool open() { return open(options()); }
    bool open(DriverOptions o) {
        driver = std::make_unique<AppDriver>(std::move(o));
        if (!driver->load()) {
            ADD_FAILURE() << "the screens did not load";
            return false;
        }
        for (int i = 0; i < 200 && !driver->window()->isExposed(); ++i) QCoreApplication::processEvents();
        if (!driver->window()->isExposed()) {
            ADD_FAILURE() << "the window was never exposed";
            return false;
        }
        render();
        return true;
    }
    App& app() { return *driver->app(); }
    // Opens the window straight on the work screen, in this language (2
    // English, 1 Chinese), with no machine; false when it does not show.
    bool openWorkScreen(int language = 2) {
        {
            FilePrefs p(prefsPath().toStdString());
            p.setInt("language", language);
            if (!p.save()) return false;
        }
        if (!open()) return false;
        app().u.dk.setVisible(true);
        render();
        return shown("workScreen");
    }
    QQuickWindow& window() { return *driver->window(); }

    // Handles posted work and renders one frame, so layouts (list views
    // included) are up to date.
    QImage render() {
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        return window().grabWindow();
    }
    // Lets a queued restart happen; true once the context was replaced.
    bool waitForRestart(int before) {
        for (int i = 0; i < 100 && driver->restarts() == before; ++i) QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        render();
        return driver->restarts() > before;
    }

    // An item of the current screens by object name; items made by a
    // repeater or a view are found through the visual tree.
    QQuickItem* item(const char* name) {
        auto* loader = window().findChild<QQuickItem*>(QStringLiteral("screens"));
        if (!loader) return nullptr;
        auto* screens = loader->property("item").value<QQuickItem*>();
        if (!screens) return nullptr;
        if (screens->objectName() == QLatin1String(name)) return screens;
        if (auto* i = screens->findChild<QQuickItem*>(QLatin1String(name))) return i;
        return inTree(screens, QLatin1String(name));
    }
    static QQuickItem* inTree(QQuickItem* at, QLatin1String name) {
        for (QQuickItem* c : at->childItems()) {
            if (c->objectName() == name) return c;
            if (QQuickItem* found = inTree(c, name)) return found;
        }
        return nullptr;
    }
    QString textOf(const char* name) {
        QQuickItem* i = item(name);
        return i ? i->property("text").toString() : QStringLiteral("<no item %1>").arg(QLatin1String(name));
    }
    bool shown(const char* name) {
        QQuickItem* i = item(name);
        return i && i->isVisible();
    }
    QPoint centreOf(QQuickItem* i) { return i->mapToScene(QPointF(i->width() / 2, i->height() / 2)).toPoint(); }
    // Scrolls the menus holding i until it is in sight.
    void reveal(QQuickItem* i) {
        for (QQuickItem* p = i->parentItem(); p; p = p->parentItem()) {
            if (!p->inherits("QQuickFlickable")) continue;
            const QPointF top = i->mapToItem(p, QPointF(0, 0));
            const double contentY = p->property("contentY").toDouble();
            if (top.y() < 0 || top.y() + i->height() > p->height())
                p->setProperty("contentY", std::max(0.0, contentY + top.y() - 8));
        }
        render();
    }
    void click(QQuickItem* i) {
        ASSERT_NE(i, nullptr);
        reveal(i);
        QTest::mouseClick(&window(), Qt::LeftButton, Qt::NoModifier, centreOf(i));
        QCoreApplication::processEvents();
    }
    void click(const char* name) { click(item(name)); }

    QString screenshot(const QString& name) {
        const QString folder = QStringLiteral(ORVEX_SCREENSHOT_DIR);
        QDir().mkpath(folder);
        const QString path = folder + QLatin1Char('/') + name;
        // Written aside and renamed over, so that two runs at once each
        // leave a whole picture and neither fails on the other's file.
        QSaveFile file(path);
        const bool saved = file.open(QIODevice::WriteOnly) && render().save(&file, "PNG") && file.commit();
        EXPECT_TRUE(saved) << path.toStdString();
        return path;
    }
};

}  // namespace orvex::testing

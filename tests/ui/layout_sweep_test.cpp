// Every screen and open panel at the window sizes people use: a phone held
// upright, a small landscape window, a laptop, a full-HD screen, and scale
// factor 2 on a 1024-pixel-high screen. On each, no visible control or text
// overlaps another and none lies outside the window; each is kept as a
// screenshot.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

#include "window_harness.h"

using namespace orvex;
using orvex::testing::WindowHarness;

namespace {

// A visible box the user reads or presses: a core control (it has a widget
// name) or a text with something in it.
struct Box {
    QQuickItem* item;
    QRectF rect;  // in the scene, clipped by its clipping ancestors
    QString what;
};

bool isAncestor(const QQuickItem* a, const QQuickItem* b) {
    for (const QQuickItem* p = b->parentItem(); p; p = p->parentItem())
        if (p == a) return true;
    return false;
}

QString describe(const QQuickItem* i) {
    QString s = i->objectName();
    if (s.isEmpty()) s = i->property("text").toString().left(24);
    if (s.isEmpty()) s = QString::fromLatin1(i->metaObject()->className());
    return s;
}

// The part of the item the window can show: its rect cut by every ancestor
// that clips. Empty when scrolled out of sight.
QRectF shownRect(const QQuickItem* i, QRectF r) {
    for (const QQuickItem* p = i->parentItem(); p; p = p->parentItem())
        if (p->clip()) r &= p->mapRectToScene(QRectF(0, 0, p->width(), p->height()));
    return r;
}

// A layer drawn over the screen beneath it: a menu, the sample library, a question.
bool isCover(const QQuickItem* i) {
    const QString n = i->objectName();
    return i->metaObject()->indexOfProperty("panelName") >= 0 || n == QLatin1String("sampleLibrary") ||
           n == QLatin1String("messageBox");
}

void collect(QQuickItem* i, std::vector<Box>& out, std::vector<QRectF>& sheets) {
    if (!i->isVisible() || i->opacity() <= 0.01) return;
    // A scroll indicator shows over the content it scrolls, while it scrolls.
    if (i->inherits("QQuickScrollIndicator")) return;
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
void expectTidy(WindowHarness& h, const QString& screen) {
    h.render();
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

PicturePtr block(int w, int h) {
    auto p = makePicture(w, h, PixelLayout::RGBA32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* px = p->pixel(x, y);
            px[0] = px[1] = px[2] = std::uint8_t((x * 3 + y) % 200);
            px[3] = 255;
        }
    return p;
}

void resize(WindowHarness& h, int w, int hgt) {
    if (w > 0) h.window().resize(w, hgt);
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    h.render();
}

// Every screen and panel at the window's present size, or resized to w x h.
void sweep(const QString& size, int w, int hgt) {
    {
        WindowHarness h;  // a first run: the language chooser
        ASSERT_TRUE(h.open());
        resize(h, w, hgt);
        ASSERT_TRUE(h.shown("languageChooser"));
        expectTidy(h, size + QStringLiteral("-language"));
    }
    WindowHarness h;
    ASSERT_TRUE(h.openWorkScreen());
    resize(h, w, hgt);
    App& app = h.app();
    PicturePtr pic = block(160, 90);
    tp* t = app.f.loadtp(pic, true, true, false);
    ASSERT_NE(t, nullptr);
    app.f.selectitem(*t);
    expectTidy(h, size + QStringLiteral("-work"));
    struct Panel_ {
        const char* name;
        Panel* panel;
    };
    F& f = app.f;
    for (const Panel_& p : {Panel_{"open", &f.openpiccd}, Panel_{"engrave", &f.startcd}, Panel_{"edit", &f.editcd},
                            Panel_{"border", &f.addkuangcd}, Panel_{"more", &f.mycd}, Panel_{"samples", &f.sckoj}}) {
        p.panel->setVisible(true);
        expectTidy(h, size + QStringLiteral("-") + QLatin1String(p.name));
        p.panel->setVisible(false);
    }
    app.m.open("A job was stopped before it was done. Continue it from where it stopped, online or offline? "
               "The head must stand where it stood.", 2, 0);
    expectTidy(h, size + QStringLiteral("-question"));
    app.m.nobtn();
    app.u.backfind();
    h.render();
    ASSERT_TRUE(h.shown("machineList"));
    expectTidy(h, size + QStringLiteral("-machines"));
}

struct Size {
    const char* name;
    int w, h;
};

class Sweep : public ::testing::TestWithParam<Size> {};

TEST_P(Sweep, NoControlOverlapsAnotherOrLeavesTheWindow) {
    const Size s = GetParam();
    sweep(QLatin1String(s.name), s.w, s.h);
}

INSTANTIATE_TEST_SUITE_P(Sizes, Sweep,
                         ::testing::Values(Size{"480x1000", 480, 1000}, Size{"640x480", 640, 480},
                                           Size{"1280x800", 1280, 800}, Size{"1920x1080", 1920, 1080}),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             n[n.find('x')] = '_';
                             return n;
                         });

// Scale factor 2 on a 1024-pixel-high screen needs a process of its own:
// the screen is chosen when the platform starts.
bool child() { return !qEnvironmentVariableIsEmpty("ORVEX_SWEEP_SCREEN"); }

TEST(SweepScaled, AtScaleTwoOnA1024PixelScreenNoControlOverlapsAnother) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString config = dir.filePath(QStringLiteral("screen.json"));
    QFile f(config);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(R"({"screens":[{"name":"scaled","x":0,"y":0,"width":1280,"height":1024,"logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})");
    f.close();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + config);
    env.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2"));
    env.insert(QStringLiteral("ORVEX_SWEEP_SCREEN"), QStringLiteral("scaled"));
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=SweepScaledChild.*")});
    ASSERT_TRUE(p.waitForFinished(120000));
    const QString out = QString::fromUtf8(p.readAll());
    EXPECT_EQ(p.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("[  PASSED  ] 1 test"))) << out.toStdString();
}

TEST(SweepScaledChild, Screens) {
    if (!child()) GTEST_SKIP() << "run by SweepScaled";
    sweep(QStringLiteral("scale2"), 0, 0);  // the window as it opens on that screen
}

}  // namespace

// The bridge between the core's widget models and QML, without a window.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>

#include "bridge/widget_bridge.h"
#include "support/app_harness.h"

using namespace orvex;
using orvex::testing::AppHarness;

namespace {

// Checks both directions between a real App and the adapters QML binds to: a change to a core
// widget must show in the adapter's properties and signals, and a call on an adapter must act on
// the core widget behind it. Bridged starts the App and attaches the bridge, and get() fetches an
// adapter by widget name. Changes are expected at once, with no event loop running; only the
// deletion of dropped adapters waits for dropDeferred(). The bridge is detached before its App is
// destroyed.
struct Bridged {
    AppHarness h;
    // Declared after h so that it is destroyed first, while the harness that holds the App still
    // exists.
    WidgetBridge bridge;
    Bridged() {
        // attach() is given *h.app, so the App has to be started first.
        h.start();
        bridge.attach(*h.app);
    }
    App& app() { return *h.app; }
    WidgetAdapter* get(const char* name) { return bridge.adapter(QString::fromUtf8(name)); }
};

// Carries out pending deleteLater() calls for all objects, and no other posted events, since no
// event loop does it here.
void dropDeferred() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

}  // namespace

TEST(WidgetBridge, AdapterSignalsExactlyTheFieldsThatChanged) {
    Bridged b;
    WidgetAdapter* a = b.get("zttext");
    ASSERT_TRUE(a->exists());
    EXPECT_EQ(a->kind(), QStringLiteral("label"));
    QSignalSpy text(a, &WidgetAdapter::textChanged);
    QSignalSpy opacity(a, &WidgetAdapter::opacityChanged);
    QSignalSpy visible(a, &WidgetAdapter::visibleChanged);

    b.app().u.setzttext("Connected", false, 60);
    EXPECT_EQ(a->text(), QStringLiteral("Connected"));
    EXPECT_DOUBLE_EQ(a->opacity(), 1.0);
    EXPECT_EQ(text.count(), 1);
    // One signal means the label was not at full opacity before the first message; the visible
    // flag plays no part in showing it.
    EXPECT_EQ(opacity.count(), 1);
    EXPECT_EQ(visible.count(), 0);

    // Same text again: only the display time moves, nothing to redraw.
    b.app().u.setzttext("Connected", false, 60);
    EXPECT_EQ(text.count(), 1);
    EXPECT_EQ(opacity.count(), 1);
}

TEST(WidgetBridge, EveryKindReadsItsOwnFields) {
    Bridged b;
    auto& w = b.app().widgets;
    w.get<Label>("l").setColor(colors::red);
    w.get<Image>("i").setSource("xinhao3sprite");
    w.get<Image>("i").setTint({255, 240, 240, 255});
    w.get<Rect>("r").setPos(150, -60);
    w.get<Rect>("r").setSize(20, 30);
    w.get<Slider>("s").setRange(-10, 90);
    // Skipping the change event must not hide the value from the adapter, which is still expected
    // to read 42.5 below.
    w.get<Slider>("s").setValueWithoutNotify(42.5);
    w.get<Dropdown>("d").setOptions({"a", "b"});
    w.get<Dropdown>("d").setValueWithoutNotify(1);
    w.get<Input>("in").setValueWithoutNotify("abc");
    w.get<ListWidget>("list").setEntries({"p1.", "p2."});
    w.get<Button>("btn").setImage("backgreen");

    EXPECT_EQ(b.get("l")->color(), QColor(255, 0, 0));
    EXPECT_EQ(b.get("i")->source(), QStringLiteral("xinhao3sprite"));
    EXPECT_EQ(b.get("i")->tint(), QColor(255, 240, 240));
    EXPECT_EQ(b.get("r")->x(), 150);
    // Positions pass through unflipped: the core's -60 is -60 here too.
    EXPECT_EQ(b.get("r")->y(), -60);
    EXPECT_EQ(b.get("r")->height(), 30);
    EXPECT_EQ(b.get("s")->minimum(), -10);
    EXPECT_EQ(b.get("s")->value().toDouble(), 42.5);
    EXPECT_EQ(b.get("d")->options(), (QStringList{"a", "b"}));
    EXPECT_EQ(b.get("d")->value().toInt(), 1);
    EXPECT_EQ(b.get("in")->text(), QStringLiteral("abc"));
    EXPECT_EQ(b.get("in")->value().toString(), QStringLiteral("abc"));
    EXPECT_EQ(b.get("list")->entries(), (QStringList{"p1.", "p2."}));
    // A button's image is read through source, the same property an Image uses.
    EXPECT_EQ(b.get("btn")->source(), QStringLiteral("backgreen"));
    EXPECT_EQ(b.get("findtstext")->kind(), QStringLiteral("label"));
}

TEST(WidgetBridge, InputFromQmlGoesThroughTheCoreSettersSoChangeEventsFire) {
    Bridged b;
    App& app = b.app();
    int toggled = 0, picked = 0, typed = 0, ended = 0, slid = 0, pressed = 0;
    app.u.vibration.onChange = [&] { ++toggled; };
    app.u.autoconnect.onChange = [&] { ++picked; };
    app.u.vibrationtime.onChange = [&] { ++typed; };
    app.u.vibrationtime.onEnd = [&] { ++ended; };
    auto& slider = app.widgets.get<Slider>("ldslider");
    slider.onChange = [&] { ++slid; };
    app.widgets.get<Button>("somebtn").onPress = [&] { ++pressed; };

    // The toggle has to start on for the count to work: the first call turns it off and fires, the
    // second changes nothing.
    b.get("vibration")->setValue(false);
    b.get("vibration")->setValue(false);
    EXPECT_FALSE(app.u.vibration.isOn());
    EXPECT_EQ(toggled, 1) << "an unchanged value fires no event";

    b.get("autoconnect")->setValue(2);
    EXPECT_EQ(app.u.autoconnect.value(), 2);
    EXPECT_EQ(picked, 1);

    // Both setText and setValue count as typing, so "3" and then "30" fire two change events,
    // while the end event comes only from end().
    b.get("vibrationtime")->setText(QStringLiteral("3"));
    b.get("vibrationtime")->setValue(QStringLiteral("30"));
    b.get("vibrationtime")->end();
    EXPECT_EQ(app.u.vibrationtime.text(), "30");
    EXPECT_EQ(typed, 2);
    EXPECT_EQ(ended, 1);

    b.get("ldslider")->setValue(0.25);
    EXPECT_DOUBLE_EQ(slider.value(), 0.25);
    EXPECT_EQ(slid, 1);

    b.get("somebtn")->press();
    // Pressing what is not a button, or a name that does not exist, does nothing.
    b.get("zttext")->press();
    b.get("nosuchwidget")->press();
    b.get("nosuchwidget")->setValue(1);
    EXPECT_EQ(pressed, 1);
}

TEST(WidgetBridge, ChineseTextSurvivesTheTripBothWays) {
    Bridged b;
    // The core keeps UTF-8 in std::string and Qt keeps UTF-16 in QString, so text is converted on
    // each crossing. Read as Latin-1, each of these Chinese characters would become three wrong
    // ones.
    b.app().u.findtext.setText("WIFI 搜索中...");
    EXPECT_EQ(b.get("findtext")->text(), QStringLiteral("WIFI 搜索中..."));
    b.get("vibrationtime")->setText(QStringLiteral("十五"));
    EXPECT_EQ(b.app().u.vibrationtime.text(), "十五");
}

TEST(WidgetBridge, NameLookedUpBeforeItsWidgetExistsComesAliveWithIt) {
    Bridged b;
    // QML may bind to a name before the core has made the widget, so the lookup gives an adapter
    // that reads as absent and is not null.
    WidgetAdapter* a = b.get("client.7.name");
    EXPECT_FALSE(a->exists());
    EXPECT_FALSE(a->visible());
    QSignalSpy exists(a, &WidgetAdapter::existsChanged);

    b.app().widgets.get<Label>("client.7.name").setText("Q1");
    EXPECT_TRUE(a->exists());
    EXPECT_EQ(a->text(), QStringLiteral("Q1"));
    EXPECT_EQ(exists.count(), 1);
    // Bindings hold on to the pointer, so the adapter handed out early has to be the one that
    // comes alive.
    EXPECT_EQ(b.get("client.7.name"), a) << "one adapter per name";
}

TEST(WidgetBridge, PartsOfARemovedListEntryReadAsAbsentAndFollowTheirReplacement) {
    Bridged b;
    auto& w = b.app().widgets;
    auto& list = b.app().u.clientbtnparent;
    w.get<Label>("client.9.name").setText("first");
    // A list entry is the prefix its widgets share: "client.9." plus "name" gives the label above.
    list.setEntries({"client.9."});
    WidgetAdapter* a = b.get("client.9.name");
    ASSERT_EQ(a->text(), QStringLiteral("first"));

    w.removePrefix("client.9.");
    list.setEntries({});
    EXPECT_FALSE(a->exists());
    EXPECT_EQ(a->text(), QString());

    // The same machine found again gets new widgets under the same names.
    w.get<Label>("client.9.name").setText("again");
    list.setEntries({"client.9."});
    EXPECT_TRUE(a->exists());
    EXPECT_EQ(a->text(), QStringLiteral("again"));
    // The list is not touched this time, so the new text can arrive only if the adapter now
    // observes the replacement widget itself.
    w.get<Label>("client.9.name").setText("renamed");
    EXPECT_EQ(a->text(), QStringLiteral("renamed"));
}

TEST(WidgetBridge, DetachDropsTheAdaptersAndTheNextContextGetsFreshOnes) {
    auto b = std::make_unique<Bridged>();
    QSignalSpy ready(&b->bridge, &WidgetBridge::readyChanged);
    // A QPointer turns null when its object is deleted, which lets the test see when the adapter
    // really goes.
    QPointer<WidgetAdapter> old = b->get("zttext");
    ASSERT_EQ(b->bridge.generation(), 1);

    b->bridge.detach();
    EXPECT_FALSE(b->bridge.ready());
    EXPECT_EQ(ready.count(), 1);
    EXPECT_EQ(b->bridge.adapterCount(), 0u);
    // Without a context QML still gets an object, one that shows nothing.
    WidgetAdapter* inert = b->get("zttext");
    ASSERT_NE(inert, nullptr);
    EXPECT_FALSE(inert->exists());
    inert->press();

    // The old context goes away; its widgets' observers must not reach a
    // dropped adapter, whether or not it has been deleted yet.
    b->h.app->u.setzttext("late", false, 60);
    // The adapter is used after detach(), so detaching must release it with a delayed deletion and
    // not delete it on the spot. Its text was empty at that moment and must not become "late".
    EXPECT_EQ(old->text(), QString()) << "a detached adapter keeps its last snapshot";
    b->h.app.reset();
    dropDeferred();
    EXPECT_TRUE(old.isNull());

    b->h.start();
    b->bridge.attach(*b->h.app);
    EXPECT_TRUE(b->bridge.ready());
    // The generation goes from 1 to 2 over the detach and the new attach together, so the pair
    // counts once.
    EXPECT_EQ(b->bridge.generation(), 2);
    b->h.app->u.setzttext("fresh", false, 60);
    EXPECT_EQ(b->get("zttext")->text(), QStringLiteral("fresh"));
}

TEST(WidgetBridge, LanguageFollowsTheController) {
    Bridged b;
    QSignalSpy changed(&b.bridge, &WidgetBridge::languageChanged);
    EXPECT_EQ(b.bridge.language(), 2);
    b.app().u.language = 1;
    // The first call picks up the new language and signals it; the second finds nothing changed
    // and must stay silent.
    b.bridge.syncAppState();
    b.bridge.syncAppState();
    EXPECT_EQ(b.bridge.language(), 1);
    EXPECT_EQ(changed.count(), 1);
}

TEST(WidgetBridge, DragCallsReachOnlyAnItemThatIsBeingDragged) {
    Bridged b;
    App& app = b.app();
    auto pic = makePicture(20, 20, PixelLayout::RGBA32);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) pic->pixel(x, y)[3] = 255;  // black, opaque
    tp* t = app.f.loadtp(pic, true, true, false);
    ASSERT_NE(t, nullptr);
    const QString prefix = QString::fromStdString(t->widgetPrefix);
    const int x0 = t->posx, y0 = t->posy;

    // A move or an end without a begin, or a begin on no item, moves nothing.
    b.bridge.dragMove(300, 300);
    b.bridge.dragEnd();
    // No item has this prefix, so no drag may start and the move after it must find nothing to act
    // on.
    b.bridge.dragBegin(QStringLiteral("tp.99."), 0, 0);
    b.bridge.dragMove(300, 300);
    EXPECT_EQ(t->posx, x0);
    EXPECT_EQ(t->posy, y0);

    b.bridge.itemDown(prefix);
    b.bridge.dragBegin(prefix, x0 + 5, y0 + 5);
    // The item keeps its distance from the grab point, 5 in each direction, and the result is
    // rounded to the nearest whole unit: 105.4 - 5 = 100.4 gives 100, and 55.6 - 5 = 50.6 gives
    // 51, where cutting off the fraction would give 50.
    b.bridge.dragMove(x0 + 105.4, y0 + 55.6);
    b.bridge.dragEnd();
    b.bridge.itemUp(prefix);
    EXPECT_EQ(t->posx, x0 + 100);
    EXPECT_EQ(t->posy, y0 + 51);
    EXPECT_EQ(app.f.nowtp, t);
    EXPECT_DOUBLE_EQ(b.get((t->widgetPrefix + "tram").c_str())->x(), t->posx);
    // posy grows downward as the pointer does, while the widget's y grows upward, so an item at
    // posy 51 has its widget at -51.
    EXPECT_DOUBLE_EQ(b.get((t->widgetPrefix + "tram").c_str())->y(), -t->posy) << "anchored: y upward";

    // Once the context is gone, pointer calls are ignored.
    b.bridge.detach();
    b.bridge.itemDown(prefix);
    b.bridge.dragBegin(prefix, 0, 0);
    b.bridge.dragMove(1, 1);
    b.bridge.dragEnd();
    // Detaching leaves the App alive, so t can still be read; a drag that got through would have
    // changed posx.
    EXPECT_EQ(t->posx, x0 + 100);
}

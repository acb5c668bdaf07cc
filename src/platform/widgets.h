/*
 * Keeps the values of the widgets, tells observers when they change, and creates and owns widgets
 * by name in a registry. A setter stores the value first and then calls refresh, so an observer
 * reads the new state. Setters that compare first do nothing for an equal value, which ends the
 * echo when the UI writes back what it was just told. Value widgets add onChange, run after the
 * observers, for the logic that reacts to a value. All calls are direct and nothing is locked, so
 * callbacks run inside the setter.
 */
#pragma once
// Screen widgets as plain models. The core sets values; the UI draws them and
// feeds user input back through the same setters, so change events fire the
// same way whoever changes a value.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace orvex {

struct Color {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
    bool operator==(const Color&) const = default;
};

namespace colors {
constexpr Color black{0, 0, 0, 255};
constexpr Color white{255, 255, 255, 255};
constexpr Color red{255, 0, 0, 255};
constexpr Color green{0, 160, 0, 255};
}  // namespace colors

// The run-time tag of a widget's class. A new class needs a value here and a KindOf specialisation
// below, without which WidgetRegistry::get does not compile for it.
enum class WidgetKind { Label, Button, Input, Toggle, Dropdown, Slider, Panel, Image, Rect, Scrollbar, List };

const char* kindName(WidgetKind k);

class Widget {
public:
    Widget(std::string name, WidgetKind kind) : name_(std::move(name)), kind_(kind) {}
    virtual ~Widget() = default;
    Widget(const Widget&) = delete;
    Widget& operator=(const Widget&) = delete;

    const std::string& name() const { return name_; }
    WidgetKind kind() const { return kind_; }

    bool visible() const { return visible_; }
    // Setting true on a fresh widget changes nothing and calls nobody, since visible_ starts true.
    void setVisible(bool v) { if (visible_ != v) { visible_ = v; refresh(); } }
    double opacity() const { return opacity_; }
    // Stored as given, with no clamping to 0..1.
    void setOpacity(double o) { if (opacity_ != o) { opacity_ = o; refresh(); } }
    bool enabled() const { return enabled_; }
    void setEnabled(bool e) { if (enabled_ != e) { enabled_ = e; refresh(); } }

    // For the UI: called after any property changes, value events or not.
    // An observer that ends before the widget forgets itself by its id.
    using Observer = std::function<void()>;
    using ObserverId = std::uint64_t;
    // Ids start at 1 and are never reused: after observers 1 and 2, forgetting 1 makes the next
    // one 3. The observer is not called on registration, so it has to read the first state itself.
    ObserverId observe(Observer o) {
        observers_.push_back({++lastObserver_, std::move(o)});
        return lastObserver_;
    }
    void forget(ObserverId id) {
        // An unknown id removes nothing, so forgetting twice does no harm.
        std::erase_if(observers_, [id](const auto& o) { return o.first == id; });
    }

protected:
    // Calls the observers in the order they registered. It walks the live vector, so an observer
    // must not call observe or forget on the same widget while it runs.
    void refresh() { for (auto& o : observers_) o.second(); }

private:
    std::string name_;
    WidgetKind kind_;
    bool visible_ = true;
    bool enabled_ = true;
    double opacity_ = 1.0;
    std::vector<std::pair<ObserverId, Observer>> observers_;
    ObserverId lastObserver_ = 0;
};

class Label : public Widget {
public:
    explicit Label(std::string n) : Widget(std::move(n), WidgetKind::Label) {}
    const std::string& text() const { return text_; }
    void setText(const std::string& t) { if (text_ != t) { text_ = t; refresh(); } }
    Color color() const { return color_; }
    void setColor(Color c) { if (!(color_ == c)) { color_ = c; refresh(); } }

private:
    std::string text_;
    Color color_ = colors::black;
};

class Button : public Widget {
public:
    explicit Button(std::string n) : Widget(std::move(n), WidgetKind::Button) {}
    const std::string& text() const { return text_; }
    void setText(const std::string& t) { if (text_ != t) { text_ = t; refresh(); } }
    // The picture name the button shows, when it shows one.
    const std::string& image() const { return image_; }
    void setImage(const std::string& i) { if (image_ != i) { image_ = i; refresh(); } }
    std::function<void()> onPress;
    // Does not look at enabled() or visible(); whoever passes on the user's input decides whether
    // a press counts. Observers are not called, as no property changes.
    void press() { if (onPress) onPress(); }

private:
    std::string text_;
    std::string image_;
};

// A widget with one value and a change event.
template <class T, WidgetKind K>
class ValueWidget : public Widget {
public:
    explicit ValueWidget(std::string n) : Widget(std::move(n), K) {}
    const T& value() const { return value_; }
    // Observers run before onChange, so the display is up to date when the logic reacts. onChange
    // may set the value again: if it limits to 10, setValue(12) stores 12, calls onChange, which
    // stores 10, and the nested onChange then sets 10 again and returns at the comparison.
    void setValue(const T& v) {
        if (value_ == v) return;
        value_ = v;
        refresh();
        if (onChange) onChange();
    }
    // Observers still run, so the display follows; only onChange is left out. Use it to show a
    // state without setting off the logic tied to a user's change.
    void setValueWithoutNotify(const T& v) {
        if (value_ == v) return;
        value_ = v;
        refresh();
    }
    // One slot: assigning a second handler replaces the first. Several listeners belong in
    // observe.
    std::function<void()> onChange;

protected:
    // Starts as an empty string, false or zero, depending on T; setting that same value first is
    // no change.
    T value_{};
};

class Input : public ValueWidget<std::string, WidgetKind::Input> {
public:
    using ValueWidget::ValueWidget;
    const std::string& text() const { return value(); }
    // Editing finished (focus left or return pressed).
    std::function<void()> onEnd;
    // Independent of onChange: it runs even when the text is the same as before the editing began,
    // and calls no observers.
    void end() { if (onEnd) onEnd(); }
};

class Toggle : public ValueWidget<bool, WidgetKind::Toggle> {
public:
    using ValueWidget::ValueWidget;
    bool isOn() const { return value(); }
};

class Dropdown : public ValueWidget<int, WidgetKind::Dropdown> {
public:
    using ValueWidget::ValueWidget;
    const std::vector<std::string>& options() const { return options_; }
    // Refreshes without comparing and leaves value() alone: a value of 4 stays 4 when the new list
    // has three entries.
    void setOptions(std::vector<std::string> o) { options_ = std::move(o); refresh(); }

private:
    std::vector<std::string> options_;
};

class Slider : public ValueWidget<double, WidgetKind::Slider> {
public:
    using ValueWidget::ValueWidget;
    double minimum() const { return min_; }
    double maximum() const { return max_; }
    // Both ends are stored before the one refresh, so observers never see half a range. The value
    // is not clamped: 0.8 stays 0.8 under a new range of 0 to 0.5.
    void setRange(double lo, double hi) { min_ = lo; max_ = hi; refresh(); }

private:
    double min_ = 0, max_ = 1;
};

class Scrollbar : public ValueWidget<double, WidgetKind::Scrollbar> {
public:
    using ValueWidget::ValueWidget;
    double size() const { return size_; }
    // Separate from value(): a new size calls the observers but not onChange.
    void setSize(double s) { if (size_ != s) { size_ = s; refresh(); } }

private:
    double size_ = 1;
};

// Adds no state of its own; visibility, opacity and the enabled flag come from Widget.
class Panel : public Widget {
public:
    explicit Panel(std::string n) : Widget(std::move(n), WidgetKind::Panel) {}
};

// Shows a picture: a named resource, or a picture the core owns.
class Image : public Widget {
public:
    explicit Image(std::string n) : Widget(std::move(n), WidgetKind::Image) {}
    const std::string& source() const { return source_; }
    // Leaves picture() as it is, and setPicture leaves source(), so switching from one to the
    // other means clearing the old one.
    void setSource(const std::string& s) { if (source_ != s) { source_ = s; refresh(); } }
    const void* picture() const { return picture_; }
    // Refreshes even for the same pointer, because the pixels behind it may have been redrawn.
    void setPicture(const void* p) { picture_ = p; refresh(); }
    Color tint() const { return tint_; }
    void setTint(Color c) { if (!(tint_ == c)) { tint_ = c; refresh(); } }
    // The part drawn, 0..1 (a progress bar); 1 draws the whole picture.
    double fill() const { return fill_; }
    void setFill(double f) { if (fill_ != f) { fill_ = f; refresh(); } }

private:
    std::string source_;
    // Not owned and never freed here. Its owner must keep the picture alive while it is set, or
    // set null before letting it go.
    const void* picture_ = nullptr;
    Color tint_ = colors::white;
    double fill_ = 1;
};

class Rect : public Widget {
public:
    explicit Rect(std::string n) : Widget(std::move(n), WidgetKind::Rect) {}
    double x() const { return x_; }
    double y() const { return y_; }
    double width() const { return w_; }
    double height() const { return h_; }
    // Both coordinates change before a single refresh, so a move from (0, 0) to (5, 7) is never
    // seen as (5, 0).
    void setPos(double x, double y) { if (x_ != x || y_ != y) { x_ = x; y_ = y; refresh(); } }
    void setSize(double w, double h) { if (w_ != w || h_ != h) { w_ = w; h_ = h; refresh(); } }
    // Drawn scaled by this about its anchor (the work area's view zoom).
    double scale() const { return scale_; }
    void setScale(double s) { if (scale_ != s) { scale_ = s; refresh(); } }

private:
    double x_ = 0, y_ = 0, w_ = 0, h_ = 0;
    double scale_ = 1;
};

// An ordered list of child widget name prefixes (the machine list, items).
class ListWidget : public Widget {
public:
    explicit ListWidget(std::string n) : Widget(std::move(n), WidgetKind::List) {}
    const std::vector<std::string>& entries() const { return entries_; }
    // Stores the prefixes only: no child widget is created or removed, and scroll() keeps its
    // value.
    void setEntries(std::vector<std::string> e) { entries_ = std::move(e); refresh(); }
    double scroll() const { return scroll_; }
    void setScroll(double s) { if (scroll_ != s) { scroll_ = s; refresh(); } }

private:
    std::vector<std::string> entries_;
    double scroll_ = 0;
};

// Links a class to its WidgetKind at compile time, so get can check a stored widget without
// dynamic_cast. The general template is left undefined, which turns a forgotten class into a
// compile error.
template <class W> struct KindOf;
template <> struct KindOf<Label> { static constexpr WidgetKind k = WidgetKind::Label; };
template <> struct KindOf<Button> { static constexpr WidgetKind k = WidgetKind::Button; };
template <> struct KindOf<Input> { static constexpr WidgetKind k = WidgetKind::Input; };
template <> struct KindOf<Toggle> { static constexpr WidgetKind k = WidgetKind::Toggle; };
template <> struct KindOf<Dropdown> { static constexpr WidgetKind k = WidgetKind::Dropdown; };
template <> struct KindOf<Slider> { static constexpr WidgetKind k = WidgetKind::Slider; };
template <> struct KindOf<Scrollbar> { static constexpr WidgetKind k = WidgetKind::Scrollbar; };
template <> struct KindOf<Panel> { static constexpr WidgetKind k = WidgetKind::Panel; };
template <> struct KindOf<Image> { static constexpr WidgetKind k = WidgetKind::Image; };
template <> struct KindOf<Rect> { static constexpr WidgetKind k = WidgetKind::Rect; };
template <> struct KindOf<ListWidget> { static constexpr WidgetKind k = WidgetKind::List; };

// Every widget of one application, by unique name.
class WidgetRegistry {
public:
    // Returns the widget of that name, creating it on first use, so no separate set-up step is
    // needed. The reference stays valid while other widgets come and go, because the map holds
    // pointers; it ends when this widget is removed.
    template <class W>
    W& get(const std::string& name) {
        auto it = widgets_.find(name);
        if (it == widgets_.end()) {
            auto w = std::make_unique<W>(name);
            // Taken before the move below, which leaves w null.
            W& ref = *w;
            order_.push_back(name);
            widgets_.emplace(name, std::move(w));
            // Called after the widget is in both containers, so the handler can already find it by
            // name.
            if (onAdded) onAdded(ref);
            return ref;
        }
        // The static_cast below depends on this check. After get<Label>("title"), a
        // get<Button>("title") throws instead of treating the label as a button.
        if (it->second->kind() != KindOf<W>::k)
            throw std::logic_error("widget " + name + " is a " + kindName(it->second->kind()));
        return static_cast<W&>(*it->second);
    }
    // Never creates: an unknown name gives null. The registry keeps ownership of the result.
    Widget* find(const std::string& name) const {
        auto it = widgets_.find(name);
        return it == widgets_.end() ? nullptr : it->second.get();
    }
    void remove(const std::string& name) {
        // Destroys the widget, so references and observer ids held elsewhere are dead afterwards.
        // An unknown name leaves both containers untouched.
        if (widgets_.erase(name)) std::erase(order_, name);
    }
    // Removes every widget whose name starts with `prefix` (a list entry's parts).
    void removePrefix(const std::string& prefix);
    const std::vector<std::string>& names() const { return order_; }
    // Runs once for each widget created, not when get finds an existing one; a handler set late
    // hears nothing of earlier widgets.
    std::function<void(Widget&)> onAdded;

private:
    std::map<std::string, std::unique_ptr<Widget>> widgets_;
    // Holds the same names as widgets_, but in order of creation, which the map's sorting loses.
    // Whatever adds or removes a widget must change both.
    std::vector<std::string> order_;
};

}  // namespace orvex

/*
 * Supplies the kind names used in the registry's type error, and the bulk removal of widgets by
 * name prefix.
 */
#include "platform/widgets.h"

namespace orvex {

const char* kindName(WidgetKind k) {
    switch (k) {
        case WidgetKind::Label: return "label";
        case WidgetKind::Button: return "button";
        case WidgetKind::Input: return "input";
        case WidgetKind::Toggle: return "toggle";
        case WidgetKind::Dropdown: return "dropdown";
        case WidgetKind::Slider: return "slider";
        case WidgetKind::Panel: return "panel";
        case WidgetKind::Image: return "image";
        case WidgetKind::Rect: return "rect";
        case WidgetKind::Scrollbar: return "scrollbar";
        case WidgetKind::List: return "list";
    }
    return "widget";
}

// Visits the whole map, so it copes with any number of matches, including none. The name leaves
// order_ first because the key is destroyed with its map node, and erase() hands back the next
// iterator since the old one is dead.
void WidgetRegistry::removePrefix(const std::string& prefix) {
    for (auto it = widgets_.begin(); it != widgets_.end();) {
        if (it->first.compare(0, prefix.size(), prefix) == 0) {
            std::erase(order_, it->first);
            it = widgets_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace orvex

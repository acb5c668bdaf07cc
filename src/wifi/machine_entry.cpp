/*
 * Draws a machine's list entry by writing to widgets whose names are the client's widgetPrefix
 * plus a fixed ending, so the prefix must be set before a call.
 */
#include "wifi/machine_entry.h"

#include "wifi/status_format.h"

namespace orvex {

void tintMachineEntry(WidgetRegistry& w, const client& c, Color color) {
    if (auto* img = dynamic_cast<Image*>(w.find(c.widgetPrefix + "bg"))) img->setTint(color);
}

void showMachineEntry(WidgetRegistry& w, const client& c, const std::string& signalPicture) {
    const std::string& p = c.widgetPrefix;
    w.get<Image>(p + "signal").setSource(signalPicture);
    w.get<Label>(p + "name").setText(c.names);
    const ColoredText bat = batteryText(c.dianliang, c.power, c.batv);
    auto& battery = w.get<Label>(p + "battery");
    battery.setText(bat.text);
    battery.setColor(bat.color);
    // An empty sprite name leaves the previous picture in place.
    if (const std::string s = powerSprite(c.power); !s.empty()) w.get<Image>(p + "power").setSource(s);
}

void showNewMachineModel(WidgetRegistry& w, client& c, bool known, std::uint8_t color,
                         const std::string& unsupported) {
    const std::string& p = c.widgetPrefix;
    if (known) {
        // Stored first, because the sprite is chosen from c.color.
        c.color = color;
        w.get<Image>(p + "model").setSource(modelSprite(c.color));
    } else {
        // Model 0 also keeps onFindReply from connecting to this entry automatically.
        c.model = 0;
        w.get<Image>(p + "model").setSource(unknownModelSprite);
        w.get<Label>(p + "name").setText(unsupported);
    }
}

}  // namespace orvex

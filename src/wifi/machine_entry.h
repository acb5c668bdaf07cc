#pragma once
// A machine's entry in the list both links fill: the widgets named after
// its prefix, shown the same whichever link found it.
#include <cstdint>
#include <string>

#include "platform/widgets.h"
#include "wifi/client.h"

namespace orvex {

// Tints the entry's background; nothing while the entry has none.
void tintMachineEntry(WidgetRegistry& w, const client& c, Color color);

// The entry's signal (in the link's own picture), name, battery and power.
void showMachineEntry(WidgetRegistry& w, const client& c, const std::string& signalPicture);

// The picture of a new entry: its model's in `color`, or for a model not in
// the table the unknown one, with `unsupported` for its name.
void showNewMachineModel(WidgetRegistry& w, client& c, bool known, std::uint8_t color,
                         const std::string& unsupported);

}  // namespace orvex

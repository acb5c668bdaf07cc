#pragma once
// orvex-cli's --text: a typed text drawn by the text tool onto the work area.
#include <string>

#include "app/app.h"
#include "cli/args.h"
#include "platform/text_renderer.h"

namespace orvex::cli {

// The typefaces of resources/fonts (the ORVEX_FONTS_DIR environment variable
// names another folder).
TextRenderer& textRenderer();

// The text as the text tool's one new item; false with the tool's own
// reason ("Blank picture" ...) in `error`.
bool composeText(App& app, const TextOptions& t, std::string& error);

}  // namespace orvex::cli

#pragma once
// docs/SETTINGS.md from the settings field table, so the page cannot drift
// from what the panel and the command line take.
#include <string>

namespace orvex {

std::string settingsDoc();

}  // namespace orvex

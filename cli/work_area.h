#pragma once
// A picture or G-code file composed onto the work area with the job's
// settings, as the work screen would hold it.
#include <string>

#include "app/app.h"
#include "cli/args.h"
#include "cli/job_file.h"

namespace orvex::cli {

// Sets the work screen's parameter fields from the settings (the model's
// stored values where a setting is not given).
void applySettings(App& app, const JobSettings& s);

// Loads the checked file as one item, placed in the connected machine's
// range (a project's items as they were saved, with its engraving values);
// false with the reason in `error`.
bool composeWorkArea(App& app, JobFile& file, std::string& error);

// The --dither mode into the loaded picture, through the tone panel's
// dropdown; a G-code item has no mode and is left alone with a note.
void applyDither(App& app, const JobSettings& s);

}  // namespace orvex::cli

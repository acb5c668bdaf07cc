#pragma once
#include <optional>
#include <string>
#include <vector>

#include "cli/args.h"

namespace orvex::cli {

// Each returns the process exit code.
int discover(const Args& a);
int status(const Args& a);
int engrave(const Args& a);
int preview(const Args& a);
int sdEngrave(const Args& a);
int sdPreview(const Args& a);
int sdDelete(const Args& a);
// pause, resume and stop.
int jobCommand(const Args& a);
int firmware(const Args& a);
// The machine's own commands; the button a command's words name, or nothing
// with the reason in `error`.
int machineCommand(const Args& a);
std::optional<std::string> commandButton(const std::vector<std::string>& words, std::string& error);
// settings get|set and data (cli/settings_verbs.cpp).
int settings(const Args& a);
int machineData(const Args& a);
// The same job on several machines at once; a batch plan's jobs over its machines.
int engraveOnMany(const Args& a);
int batch(const Args& a);
// The job's path drawn into a PNG, with its count, travel and time; no machine.
int previewPath(const Args& a);
// A picture's outlines, or any drawing, written as G-code (cli/vector_verbs.cpp).
int trace(const Args& a);
int exportGcode(const Args& a);
// project save: the files and text composed onto a work area, saved as a project; no machine.
int projectVerb(const Args& a);

}  // namespace orvex::cli

#pragma once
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
// The job's path drawn into a PNG, with its count, travel and time; no machine.
int previewPath(const Args& a);

}  // namespace orvex::cli

#pragma once
#include "cli/args.h"

namespace orvex::cli {

// Each returns the process exit code.
int discover(const Args& a);
int status(const Args& a);

}  // namespace orvex::cli

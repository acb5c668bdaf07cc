#pragma once
// Finding one machine named on the command line and connecting to it, with
// its access code when it asks for one.
#include <memory>

#include "cli/args.h"
#include "cli/driver.h"

namespace orvex::cli {

struct Session {
    std::unique_ptr<Driver> driver;
    client* machine = nullptr;
    int exitCode = 0;  // non-zero: the session could not be had (the reason is on stderr)
    explicit operator bool() const { return driver && machine && exitCode == 0; }
};

// Starts the application and waits until the machine is in the list.
Session findMachine(const Args& a);
// As findMachine, then selects it and waits until the link is online.
Session connectMachine(const Args& a);

// How long to wait for a machine: --seconds when given.
int waitMs(const Args& a, int defaultMs);

}  // namespace orvex::cli

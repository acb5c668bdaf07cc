#pragma once
// Finding one machine named on the command line and connecting to it, with
// its access code when it asks for one.
#include <memory>
#include <optional>
#include <string>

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

// What a --machine value names over WiFi: an id, or an address with or
// without its port.
struct MachineName {
    std::optional<std::uint32_t> id;
    Endpoint at{};
    bool portGiven = false;
};
// Nothing, with the reason in `error`, for a value that names no machine.
std::optional<MachineName> machineName(const std::string& machine, std::string& error);
// The machine of the list the name fits, or null.
client* listedMachine(App& app, const MachineName& name);
// One search cycle and a little: every machine that answers a search has answered by then.
constexpr int idSettleMs = 1800;
// A machine named by id that another endpoint claims too (and no probe
// address settles it): the refusal, naming both addresses.
std::optional<std::string> claimedTwice(App& app, const client& c, const std::string& machine);
// Selects a listed machine, giving the access code when it asks: 0, or
// the exit code with the reason in `error`. The link is online later.
int selectMachine(App& app, client* found, bool ble, const std::string& code, std::string& error);

// How long to wait for a machine: --seconds when given.
int waitMs(const Args& a, int defaultMs);

}  // namespace orvex::cli

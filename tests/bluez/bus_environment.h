#pragma once
// The private bus of this test run, started once by main().
#include <QString>

#include "bluez/private_bus.h"

namespace orvex::testing {

// Its address; empty when it could not start.
inline QString& busAddress() {
    static QString a;
    return a;
}
// Why it could not start.
inline QString& busProblem() {
    static QString p;
    return p;
}

}  // namespace orvex::testing

#pragma once
// Benchmark reporters print without colour codes, so the closing
// "RATIO <name> <value>" lines start their lines even on a terminal.
#include <benchmark/benchmark.h>

namespace orvex::bench {

class PlainConsoleReporter : public benchmark::ConsoleReporter {
public:
    PlainConsoleReporter() : benchmark::ConsoleReporter(OO_Tabular) {}
};

}  // namespace orvex::bench

#pragma once
// The `orvex` command line: --probe ADDRESS:PORT (repeatable) gives an
// engraver address the WiFi discovery probes directly for this run,
// --prefs PATH uses another preference file.
#include <QString>
#include <QStringList>

namespace orvex {

struct CommandLine {
    QString prefsPath;   // empty: the standard location
    QStringList probes;  // "a.b.c.d:port", in the order given
    bool help = false;
    QString error;       // set when the arguments cannot be used
};

// `args` starts with the program name, as QCoreApplication::arguments().
CommandLine parseCommandLine(const QStringList& args);
QString commandLineUsage();

}  // namespace orvex

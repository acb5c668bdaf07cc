/*
 * Turns the argument list into a CommandLine and supplies the usage text that goes with it.
 * Parsing stops at the first argument it cannot use and leaves a message in error, so a caller has
 * to check that field before using the others, which may be only partly filled. Nothing is printed
 * here.
 */
#include "driver/command_line.h"

#include "platform/udp_socket.h"
#include "protocol/o.h"

namespace orvex {

QString commandLineUsage() {
    return QStringLiteral(
        "usage: orvex [--probe ADDRESS:PORT]... [--prefs PATH]\n"
        "  --probe ADDRESS:PORT  look for an engraver at this IPv4 address (or\n"
        "                        localhost; port 3333 when left out) in this run\n"
        "                        instead of the stored probe list; may be repeated\n"
        "  --prefs PATH          keep the preferences in this file\n");
}

CommandLine parseCommandLine(const QStringList& args) {
    CommandLine cl;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        QString value;
        // Accepts both --prefs=PATH and --prefs PATH; the second form also consumes the next
        // argument by advancing i. A missing value still returns true, with error set, so that the
        // option is not then reported as an unknown argument.
        auto takeValue = [&](const QString& option) -> bool {
            const QString prefix = option + QLatin1Char('=');
            if (a.startsWith(prefix)) {
                value = a.mid(prefix.size());
                return true;
            }
            if (a != option) return false;
            if (i + 1 >= args.size()) {
                cl.error = option + QStringLiteral(" needs a value");
                value.clear();
                return true;
            }
            value = args[++i];
            return true;
        };
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            cl.help = true;
        } else if (takeValue(QStringLiteral("--probe"))) {
            if (!cl.error.isEmpty()) break;
            Endpoint e;
            QString text = value.trimmed();
            if (text == QLatin1String("localhost") || text.startsWith(QLatin1String("localhost:")))
                text.replace(0, 9, QStringLiteral("127.0.0.1"));
            if (!parseEndpoint(text.toStdString(), uport, e) || e.addr == 0) {
                cl.error = QStringLiteral("--probe: \"%1\" is not an IPv4 address (or localhost) with an optional port").arg(value);
                break;
            }
            cl.probes.push_back(QString::fromStdString(toString(e)));
        } else if (takeValue(QStringLiteral("--prefs"))) {
            if (!cl.error.isEmpty()) break;
            if (value.isEmpty()) {
                cl.error = QStringLiteral("--prefs needs a file path");
                break;
            }
            cl.prefsPath = value;
        } else {
            cl.error = QStringLiteral("unknown argument \"%1\"").arg(a);
            break;
        }
    }
    return cl;
}

}  // namespace orvex

/*
 * Locates the installed assets by trying candidate folders in order and keeping the first that
 * holds a known marker file.
 */
#include "driver/text_assets.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QUrl>

namespace orvex {

namespace {

// When no candidate holds the file, the first one is returned as given, so callers may get a
// folder that does not exist; only an empty list gives an empty string.
QString firstWith(QStringList candidates, const QString& file) {
    for (const QString& c : candidates)
        if (QFileInfo::exists(c + QLatin1Char('/') + file)) return QDir(c).absolutePath();
    return candidates.isEmpty() ? QString() : candidates.front();
}

}  // namespace

QString fontsFolder() {
    const QString here = QCoreApplication::applicationDirPath();
    QStringList c{here + QStringLiteral("/fonts"), here + QStringLiteral("/../share/orvex/fonts")};
#ifdef ORVEX_FONTS_DIR
    c.push_back(QStringLiteral(ORVEX_FONTS_DIR));
#endif
    return firstWith(c, QStringLiteral("fonts.txt"));
}

QString manualFolderUrl() {
    const QString here = QCoreApplication::applicationDirPath();
    // The pages are "manual/<page>.png" below the folder found.
    QStringList c{here, here + QStringLiteral("/../share/orvex")};
#ifdef ORVEX_MANUAL_DIR
    // The parent is listed because the marker already includes manual/: for /build/manual the
    // folder to search is /build.
    c.push_back(QFileInfo(QStringLiteral(ORVEX_MANUAL_DIR)).path());
#endif
    return QUrl::fromLocalFile(firstWith(c, QStringLiteral("manual/cn1.png")) + QLatin1Char('/')).toString();
}

}  // namespace orvex

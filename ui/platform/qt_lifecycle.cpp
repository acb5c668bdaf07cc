/*
 * Shows the settings folder through the desktop's handler for local folders.
 */
#include "platform/qt_lifecycle.h"

#include <QDesktopServices>
#include <QUrl>

namespace orvex {

void QtLifecycle::openAppSettings() { QDesktopServices::openUrl(QUrl::fromLocalFile(settingsFolder_)); }

}  // namespace orvex

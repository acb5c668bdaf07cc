#pragma once
// Where the app finds its typefaces' list and the rendered manual pages:
// beside the program, in its share folder, or in a development build's
// source and build trees.
#include <QString>

namespace orvex {

QString fontsFolder();
// A file URL ending in '/'; the pages are its "manual/cn1.png" ...
QString manualFolderUrl();

}  // namespace orvex

#pragma once
// The file dialogs behind the desktop gallery and file picker: one
// non-blocking dialog per request, answered once (a path, or nothing when
// cancelled). Answers go to the application context that asked; when that
// context is replaced the open dialogs close without answering, since the
// asker is gone.
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <vector>

#include "platform/posix/desktop_media.h"

class QFileDialog;

namespace orvex {

class QtFileChooser : public QObject {
    Q_OBJECT

public:
    // `language` tells which language the dialog's title is in (1 Chinese).
    explicit QtFileChooser(std::function<int()> language, QObject* parent = nullptr);
    ~QtFileChooser() override;

    // The chooser a DesktopMedia calls.
    DesktopMedia::Chooser chooser();
    void choose(DesktopMedia::Dialog dialog, const std::string& startFolder, const std::string& mime,
                MediaPicker::PathAnswer answer);
    // Closes every open dialog; their requests are never answered.
    void dropAll();
    int openDialogs() const;

    // The dialog's name filter for a MIME type ("image/*", "text/plain").
    static QString filterFor(const std::string& mime);

private:
    std::function<int()> language_;
    std::vector<QPointer<QFileDialog>> dialogs_;
};

}  // namespace orvex

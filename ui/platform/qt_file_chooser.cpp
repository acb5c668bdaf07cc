/*
 * Builds a Qt file dialog from a dialog kind, a MIME type and a start folder, and hands the chosen
 * path to the callback that came with the request. The function returned by chooser() leads into
 * choose(), which returns while the dialog is still open; the answer comes later from a signal.
 * Dialogs have no parent and delete themselves on closing, so dialogs_ holds QPointers that may
 * have become null.
 */
#include "platform/qt_file_chooser.h"

#include <QFileDialog>
#include <memory>

#include "project/project_file.h"

namespace orvex {

QtFileChooser::QtFileChooser(std::function<int()> language, QObject* parent)
    : QObject(parent), language_(std::move(language)) {}

QtFileChooser::~QtFileChooser() { dropAll(); }

DesktopMedia::Chooser QtFileChooser::chooser() {
    // The returned function can outlive this object, so it holds a QPointer and answers with no
    // path once the chooser is gone.
    return [self = QPointer<QtFileChooser>(this)](DesktopMedia::Dialog d, const std::string& start,
                                                  const std::string& mime, MediaPicker::PathAnswer answer) {
        if (self)
            self->choose(d, start, mime, std::move(answer));
        else
            answer(std::nullopt);
    };
}

QString QtFileChooser::filterFor(const std::string& mime) {
    // Tested before the general image prefix, which this type also begins with; the other way
    // round an SVG request would get the PNG and JPEG filter.
    if (mime == "image/svg+xml") return QStringLiteral("SVG (*.svg *.SVG)");
    // Pictures are opened beside projects: one dialog opens either.
    if (mime.rfind("image/", 0) == 0)
        return QStringLiteral("PNG / JPEG / Orvex (*.png *.jpg *.jpeg *.PNG *.JPG *.JPEG *.orvex)");
    if (mime == kProjectMime) return QStringLiteral("Orvex (*.orvex)");
    if (mime == "text/plain")
        return QStringLiteral("G-code (*.gcode *.gc *.nc *.ngc *.tap *.txt);;") + QStringLiteral("* (*)");
    return QStringLiteral("* (*)");
}

void QtFileChooser::choose(DesktopMedia::Dialog dialog, const std::string& startFolder, const std::string& mime,
                           MediaPicker::PathAnswer answer) {
    const bool cn = language_ && language_() == 1;
    const bool picture = mime.rfind("image/", 0) == 0;
    QString title = dialog == DesktopMedia::Dialog::Gallery ? (cn ? QStringLiteral("从图库选择图片") : QStringLiteral("Choose a picture"))
                    : picture ? (cn ? QStringLiteral("选择图片文件") : QStringLiteral("Choose a picture file"))
                              : (cn ? QStringLiteral("选择文件") : QStringLiteral("Choose a file"));
    const bool save = dialog == DesktopMedia::Dialog::Save;
    // The save titles replace the one picked above, because the picture test there also matches
    // when an image is being saved.
    if (save && mime == kProjectMime) title = cn ? QStringLiteral("保存项目") : QStringLiteral("Save project");
    else if (save) title = cn ? QStringLiteral("保存文件") : QStringLiteral("Save the file");
    // A save dialog starts at the suggested file.
    auto* dlg = new QFileDialog(nullptr, title, QString::fromStdString(startFolder), filterFor(mime));
    dlg->setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dlg->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    if (save) {
        if (mime == kProjectMime) dlg->setDefaultSuffix(QStringLiteral("orvex"));
        if (!startFolder.empty()) dlg->selectFile(QString::fromStdString(startFolder));
    }
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    // Answered once, whichever of the dialog's signals comes first.
    auto pending = std::make_shared<MediaPicker::PathAnswer>(std::move(answer));
    connect(dlg, &QFileDialog::fileSelected, this, [pending](const QString& file) {
        if (!*pending) return;
        // Moved out and cleared before the call, so a second signal, even one raised while the
        // callback runs, finds nothing left to answer.
        auto a = std::move(*pending);
        *pending = nullptr;
        a(file.isEmpty() ? std::nullopt : std::optional<std::string>(file.toStdString()));
    });
    connect(dlg, &QFileDialog::rejected, this, [pending] {
        if (!*pending) return;
        auto a = std::move(*pending);
        *pending = nullptr;
        a(std::nullopt);
    });
    dialogs_.push_back(dlg);
    dlg->open();
}

void QtFileChooser::dropAll() {
    for (auto& d : dialogs_) {
        if (!d) continue;
        // Unanswered: the context that asked is going away.
        d->disconnect(this);
        // Closing a dialog makes it emit rejected, which would answer the request if the
        // connections were still in place.
        d->close();
    }
    dialogs_.clear();
}

int QtFileChooser::openDialogs() const {
    int n = 0;
    // A dialog that has deleted itself leaves a null entry until dropAll() clears the list, hence
    // the null test.
    for (const auto& d : dialogs_)
        if (d && d->isVisible()) ++n;
    return n;
}

}  // namespace orvex

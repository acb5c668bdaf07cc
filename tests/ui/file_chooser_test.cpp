// The file dialogs behind the desktop gallery and file picker.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>

#include "platform/qt_file_chooser.h"

using namespace orvex;

namespace {

// Runs the pending events first, so a dialog just asked for, or just closed, is seen in its
// present state. The visibility test matters because a closed dialog can stay among the top-level
// widgets until it is deleted. With two open, the first in Qt's list is returned, so tests that
// act on the result keep one open at a time.
QFileDialog* openDialog() {
    QCoreApplication::processEvents();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) return d;
    return nullptr;
}

// The callback from record() holds this object's address, so it must stay in place until the
// dialog has answered. An empty `last` means either no answer yet or a cancelled pick; `count`
// tells the two apart.
struct Answers {
    int count = 0;
    std::optional<std::string> last;
    MediaPicker::PathAnswer record() {
        return [this](std::optional<std::string> p) {
            ++count;
            last = std::move(p);
        };
    }
};

}  // namespace

TEST(QtFileChooser, GalleryOpensInThePicturesFolderAndAnswersThePickedFileOnce) {
    QTemporaryDir pictures;
    // The temporary QFile closes at the end of the statement and leaves an empty cat.png to pick.
    ASSERT_TRUE(QFile(pictures.filePath(QStringLiteral("cat.png"))).open(QIODevice::WriteOnly));
    QtFileChooser chooser([] { return 2; });
    DesktopMedia media(pictures.path().toStdString(), chooser.chooser());
    Answers a;
    media.pickImage("", "image/*", a.record());
    QFileDialog* d = openDialog();
    ASSERT_NE(d, nullptr);
    // Both sides go through QDir, so a trailing slash or another spelling of the same folder makes
    // no difference.
    EXPECT_EQ(QDir(d->directory()).absolutePath(), QDir(pictures.path()).absolutePath());
    EXPECT_TRUE(d->nameFilters().join(' ').contains(QStringLiteral("*.png")));
    EXPECT_EQ(a.count, 0) << "nothing is answered while the dialog is open";

    const QString cat = pictures.filePath(QStringLiteral("cat.png"));
    // As a user types the name (the folder's listing loads in the background).
    auto* name = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    name->setText(cat);
    // accept() is protected in QFileDialog, so it is called by name through the meta-object.
    QMetaObject::invokeMethod(d, "accept");
    QCoreApplication::processEvents();
    ASSERT_EQ(a.count, 1);
    ASSERT_TRUE(a.last.has_value());
    EXPECT_EQ(QDir(QString::fromStdString(*a.last)).absolutePath(), QDir(cat).absolutePath());
    EXPECT_EQ(chooser.openDialogs(), 0);
}

TEST(QtFileChooser, CancelledPickAnswersNothingAndFreesTheFilePicker) {
    QtFileChooser chooser([] { return 1; });
    DesktopMedia media({}, chooser.chooser());
    Answers a;
    media.pickFile("text/plain", a.record());
    EXPECT_TRUE(media.filePickerBusy());
    QFileDialog* d = openDialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("选择文件"));
    d->reject();
    QCoreApplication::processEvents();
    // A cancel still runs the callback once, with an empty optional.
    EXPECT_EQ(a.count, 1);
    EXPECT_FALSE(a.last.has_value());
    EXPECT_FALSE(media.filePickerBusy());
}

TEST(QtFileChooser, DialogsOfAReplacedContextCloseWithoutAnswering) {
    QtFileChooser chooser([] { return 2; });
    Answers a;
    chooser.choose(DesktopMedia::Dialog::File, {}, "image/*", a.record());
    chooser.choose(DesktopMedia::Dialog::Gallery, {}, "image/*", a.record());
    EXPECT_EQ(chooser.openDialogs(), 2);
    // Unlike reject(), which answers with an empty optional, this must leave the callback
    // uncalled: the count stays 0 for both dialogs.
    chooser.dropAll();
    QCoreApplication::processEvents();
    EXPECT_EQ(chooser.openDialogs(), 0);
    EXPECT_EQ(openDialog(), nullptr);
    EXPECT_EQ(a.count, 0);
}

TEST(QtFileChooser, AnSvgPickOffersSvgFiles) {
    QtFileChooser chooser([] { return 2; });
    DesktopMedia media({}, chooser.chooser());
    Answers a;
    media.pickFile("image/svg+xml", a.record());
    QFileDialog* d = openDialog();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->nameFilters().join(' ').contains(QStringLiteral("*.svg")));
    EXPECT_FALSE(d->nameFilters().join(' ').contains(QStringLiteral("*.png")));
    // Closed here while `a` and `media`, which the answer reaches, still exist.
    d->reject();
    QCoreApplication::processEvents();
}

TEST(QtFileChooser, ASaveDialogAnswersThePathTheUserGivesAndNothingWhenCancelled) {
    QTemporaryDir folder;
    QtFileChooser chooser([] { return 2; });
    DesktopMedia media({}, chooser.chooser());
    int answers = 0;
    std::optional<std::string> saved;
    media.pickSaveFile("text/plain", "drawing.gcode", [&](std::optional<std::string> path) {
        ++answers;
        saved = std::move(path);
    });
    QFileDialog* d = openDialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->acceptMode(), QFileDialog::AcceptSave);
    // Differs from the suggested drawing.gcode in both folder and name, so the equality below
    // holds only if the typed path is what comes back.
    const QString target = folder.filePath(QStringLiteral("mine.gcode"));
    auto* name = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    name->setText(target);
    QMetaObject::invokeMethod(d, "accept");
    QCoreApplication::processEvents();
    ASSERT_EQ(answers, 1);
    EXPECT_EQ(saved, std::optional<std::string>(target.toStdString()));

    // `saved` still holds the first path here, so finding it empty afterwards shows that the
    // cancel delivered an empty answer, as the count going from 1 to 2 confirms.
    media.pickSaveFile("text/plain", "drawing.gcode", [&](std::optional<std::string> path) {
        ++answers;
        saved = std::move(path);
    });
    d = openDialog();
    ASSERT_NE(d, nullptr);
    d->reject();
    QCoreApplication::processEvents();
    EXPECT_EQ(answers, 2);
    EXPECT_FALSE(saved.has_value());
}

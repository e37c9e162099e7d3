/*
 * Lets the user choose files or a folder and describes the choice. AppFilePicker turns a file kind
 * into name filters, asks the FileDialogs interface and converts the returned paths; QtFileDialogs
 * answers with a QFileDialog that runDialog shows and awaits. FileDialogFolders links one dialog
 * to the next: it gives the start folder before opening and takes in the chosen folder after
 * acceptance. A cancelled dialog comes back to the caller as nullopt.
 */
#include "shell/app_file_picker.h"

#include <QApplication>
#include <QCoroSignal>
#include <QFile>
#include <QFileDialog>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace quillory::app {
namespace {

// Joins the extensions into a single filter entry: png and jpg give "*.png *.jpg".
QString patternOf(const QStringList& extensions) {
    QStringList patterns;
    for (const QString& extension : extensions) patterns << QStringLiteral("*.") + extension;
    return patterns.join(QLatin1Char(' '));
}

// The bytes stay unset: pickFiles adds them afterwards, pickSingleFile leaves them out. The size
// comes from the file's metadata, without opening it.
PickedFile describe(const QString& path) {
    const QFileInfo info(path);
    return PickedFile{info.fileName(), info.absoluteFilePath(), info.size(), std::nullopt};
}

// A file that cannot be opened ends the whole pickFiles call with the exception; files read before
// it are dropped with the unfinished result.
QByteArray readAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw FilePickerError(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    }
    return file.readAll();
}

// A dialog that the caller's coroutine waits for; deleted when it ends.
QCoro::Task<std::optional<QStringList>> runDialog(QFileDialog* dialog) {
    // The selection is read after the dialog has closed, so closing must not delete it;
    // deleteLater below does that.
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    dialog->setWindowModality(Qt::WindowModal);
    // open() returns at once and the event loop goes on running while the coroutine waits for
    // finished.
    dialog->open();
    const int result = co_await qCoro(dialog, &QDialog::finished);
    const QStringList chosen = dialog->selectedFiles();
    dialog->deleteLater();
    // The empty check is what lets openFiles and openFolder call constFirst without looking first.
    if (result != QDialog::Accepted || chosen.isEmpty()) co_return std::nullopt;
    co_return chosen;
}

}  // namespace

// The filter text itself is the key, so the same extensions in another order count as another
// kind, and all dialogs without filters share one.
QString FileDialogFolders::kindOf(const QStringList& nameFilters) { return nameFilters.join(u';'); }

QString FileDialogFolders::startFor(const QString& kind) const {
    const QString last = last_.value(kind);
    // A remembered folder may have been deleted or unmounted since, so it must still exist.
    if (!last.isEmpty() && QDir(last).exists()) return last;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QDir(documents).exists()) return documents;
    return QDir::homePath();
}

void FileDialogFolders::remember(const QString& kind, const QString& folder) {
    if (!folder.isEmpty()) last_.insert(kind, folder);
}

QCoro::Task<std::optional<QStringList>> QtFileDialogs::openFiles(FileDialogRequest request) {
    const QString kind = FileDialogFolders::kindOf(request.nameFilters);
    // Without an active window the dialog has no parent; runDialog's deleteLater disposes of it
    // all the same.
    auto* dialog = new QFileDialog(QApplication::activeWindow(), request.title, folders_.startFor(kind));
    dialog->setFileMode(request.allowMultiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    if (!request.nameFilters.isEmpty()) dialog->setNameFilters(request.nameFilters);
    std::optional<QStringList> chosen = co_await runDialog(dialog);
    // The first path stands for the whole choice. A cancelled dialog leaves the remembered folder
    // as it was.
    if (chosen) folders_.remember(kind, QFileInfo(chosen->constFirst()).absolutePath());
    co_return chosen;
}

QCoro::Task<std::optional<QString>> QtFileDialogs::openFolder(QString title) {
    const QString kind = FileDialogFolders::kFolderKind;
    auto* dialog = new QFileDialog(QApplication::activeWindow(), title, folders_.startFor(kind));
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly, true);
    const std::optional<QStringList> chosen = co_await runDialog(dialog);
    if (!chosen) co_return std::nullopt;
    // The choice is the folder itself; absolutePath, as used for files, would give its parent.
    folders_.remember(kind, chosen->constFirst());
    co_return chosen->constFirst();
}

AppFilePicker::AppFilePicker(std::shared_ptr<FileDialogs> dialogs) : dialogs_(std::move(dialogs)) {}

// Any, and Custom without extensions, give an empty list, for which openFiles sets no filter.
// Media puts images and videos into one entry, so both show together.
QStringList AppFilePicker::nameFiltersFor(FilePickerType type, const QStringList& allowedExtensions) {
    static const QStringList image{QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                   QStringLiteral("gif"), QStringLiteral("webp"), QStringLiteral("bmp")};
    static const QStringList video{QStringLiteral("mp4"), QStringLiteral("mov"), QStringLiteral("avi"),
                                   QStringLiteral("mkv"), QStringLiteral("webm")};
    static const QStringList audio{QStringLiteral("mp3"), QStringLiteral("wav"), QStringLiteral("ogg"),
                                   QStringLiteral("flac"), QStringLiteral("m4a"), QStringLiteral("aac")};
    switch (type) {
    case FilePickerType::Any:
        return {};
    case FilePickerType::Media:
        return {patternOf(image + video)};
    case FilePickerType::Image:
        return {patternOf(image)};
    case FilePickerType::Video:
        return {patternOf(video)};
    case FilePickerType::Audio:
        return {patternOf(audio)};
    case FilePickerType::Custom:
        return allowedExtensions.isEmpty() ? QStringList() : QStringList{patternOf(allowedExtensions)};
    }
    return {};
}

QCoro::Task<std::optional<FilePickerResult>> AppFilePicker::pickFiles(FilePickerType type, bool allowMultiple,
                                                                      QStringList allowedExtensions,
                                                                      QString dialogTitle) const {
    FileDialogRequest request{dialogTitle, nameFiltersFor(type, allowedExtensions), allowMultiple};
    QCoro::Task<std::optional<QStringList>> opening = dialogs_->openFiles(std::move(request));
    const std::optional<QStringList> paths = co_await opening;
    if (!paths) co_return std::nullopt;
    FilePickerResult result;
    // Each file is read in full on the calling thread and all of them are held in memory together.
    for (const QString& path : *paths) {
        PickedFile file = describe(path);
        file.bytes = readAll(path);
        result.files.push_back(std::move(file));
    }
    co_return result;
}

QCoro::Task<std::optional<PickedFile>> AppFilePicker::pickSingleFile(QString dialogTitle,
                                                                    QStringList allowedExtensions) const {
    FileDialogRequest request{dialogTitle, nameFiltersFor(FilePickerType::Custom, allowedExtensions), false};
    QCoro::Task<std::optional<QStringList>> opening = dialogs_->openFiles(std::move(request));
    const std::optional<QStringList> paths = co_await opening;
    if (!paths) co_return std::nullopt;
    // Relies on the dialogs never answering with an empty list; QtFileDialogs keeps to that
    // through runDialog.
    co_return describe(paths->constFirst());
}

QCoro::Task<std::optional<QString>> AppFilePicker::pickDirectoryPath(QString dialogTitle) const {
    QCoro::Task<std::optional<QString>> opening = dialogs_->openFolder(std::move(dialogTitle));
    co_return co_await opening;
}

}  // namespace quillory::app

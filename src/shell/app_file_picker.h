#pragma once
// Native file and folder dialogs. The dialogs sit behind FileDialogs so
// that tests never open one.

#include "core/app_error.h"

#include <QByteArray>
#include <QCoroTask>
#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace quillory::app {

enum class FilePickerType { Any, Media, Image, Video, Audio, Custom };

struct PickedFile {
    QString name;
    QString path;
    qint64 size = 0;
    std::optional<QByteArray> bytes;  // read when the caller asked for them
};

struct FilePickerResult {
    std::vector<PickedFile> files;
};

class FilePickerError : public AppError {
public:
    explicit FilePickerError(QString message) : AppError(QStringLiteral("file_picker_failed"), std::move(message)) {}
};

// What an open dialog is asked to show.
struct FileDialogRequest {
    QString title;
    QStringList nameFilters;  // e.g. "*.qnbackup *.zip"; empty: every file
    bool allowMultiple = false;
};

// The dialogs themselves. Cancelling answers nothing.
class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    virtual QCoro::Task<std::optional<QStringList>> openFiles(FileDialogRequest request) = 0;
    virtual QCoro::Task<std::optional<QString>> openFolder(QString title) = 0;
};

// Where a dialog opens: the folder last used for its kind of file (its name
// filters; folders are a kind of their own), else the user's documents
// folder, else home; never the process's working folder.
class FileDialogFolders {
public:
    QString startFor(const QString& kind) const;
    // The chosen folder, or the folder of the chosen file.
    void remember(const QString& kind, const QString& folder);

    static QString kindOf(const QStringList& nameFilters);
    static inline const QString kFolderKind = QStringLiteral("folder");

private:
    QHash<QString, QString> last_;
};

// QFileDialog, window-modal over the active window.
class QtFileDialogs final : public FileDialogs {
public:
    QCoro::Task<std::optional<QStringList>> openFiles(FileDialogRequest request) override;
    QCoro::Task<std::optional<QString>> openFolder(QString title) override;

private:
    FileDialogFolders folders_;
};

class AppFilePicker {
public:
    explicit AppFilePicker(std::shared_ptr<FileDialogs> dialogs);

    // The chosen files with their bytes, or nothing when cancelled.
    // allowedExtensions (without dots) apply to the custom kind.
    QCoro::Task<std::optional<FilePickerResult>> pickFiles(FilePickerType type, bool allowMultiple = false,
                                                           QStringList allowedExtensions = {},
                                                           QString dialogTitle = {}) const;
    // One file of the extensions (by default a works backup package or a
    // zip archive), its bytes not read, so its size can be judged first.
    QCoro::Task<std::optional<PickedFile>> pickSingleFile(
        QString dialogTitle, QStringList allowedExtensions = {QStringLiteral("qnbackup"), QStringLiteral("zip")}) const;
    QCoro::Task<std::optional<QString>> pickDirectoryPath(QString dialogTitle = {}) const;
    bool supportsDirectoryPicker() const { return true; }

    // The dialog's name filters for a kind.
    static QStringList nameFiltersFor(FilePickerType type, const QStringList& allowedExtensions);

private:
    std::shared_ptr<FileDialogs> dialogs_;
};

}  // namespace quillory::app

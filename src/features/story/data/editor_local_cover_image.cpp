/*
 * Checks image bytes and stores them as a new file in the workspace's editor_covers folder. Size
 * and a full decode come first, so refused bytes never touch the disk. Accepted bytes are written
 * under a hidden temporary name, then linked to a name built from the clock, one microsecond
 * further on for each name already taken. A separate check for picked files writes nothing and
 * answers with a localized text.
 */
#include "features/story/data/editor_local_cover_image.h"

#include "core/clock.h"
#include "core/file_operations.h"
#include "l10n/localized_text.h"

#include <QDir>
#include <QFileInfo>
#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QUuid>

#include <cerrno>

namespace quillory::editor {
namespace {

// Enough for a burst of writes within one clock tick.
constexpr int kEditorCoverImageMaxAttempts = 1000;

QString editorCoverImagePath(const QString& folder, qint64 micros) {
    return QDir(folder).filePath(QStringLiteral("cover_%1.png").arg(micros));
}

// The bytes go to a private temporary name first and get their final name
// by a hard link, which fails when the name is taken: a reader never sees a
// half-written file, and an existing image is never replaced.
bool editorCoverImagePublish(files::FileOperations& operations, const QByteArray& bytes, const QString& temporary,
                             const QString& target, bool& nameTaken) {
    nameTaken = false;
    const files::FileOperations::Handle handle = operations.createFile(temporary);
    try {
        operations.writeFile(handle, bytes);
        // Flushed before the link is made, so the final name only ever appears for content already
        // handed to the disk.
        operations.flushFile(handle);
    } catch (const files::FileOperationError&) {
        operations.closeFile(handle);
        throw;
    }
    operations.closeFile(handle);
    try {
        operations.linkFile(temporary, target);
    } catch (const files::FileOperationError& error) {
        // Only a taken name is worth another try; any other link error goes to the caller and ends
        // the save.
        if (error.errorNumber() != EEXIST) throw;
        nameTaken = true;
        return false;
    }
    return true;
}

}  // namespace

std::optional<QString> saveEditorLocalCoverImagePlatform(const QByteArray& bytes, const QString& workspaceFolder,
                                                         const Clock& clock) {
    if (bytes.isEmpty() || bytes.size() > kEditorLocalImageMaxBytes || workspaceFolder.isEmpty()) {
        return std::nullopt;
    }
    // The decoded picture is dropped; the file receives the original bytes.
    if (!QImage().loadFromData(bytes)) {
        return std::nullopt;
    }
    const QString folder = QDir(workspaceFolder).filePath(QStringLiteral("editor_covers"));
    files::PosixFileOperations operations;
    // Clock time 1700000000123 ms starts at 1700000000123000, and the 1000 attempts reach up to
    // 1700000000123999, the end of that same millisecond.
    qint64 micros = clock.nowMs() * 1000;
    const QString temporary =
        QDir(folder).filePath(QStringLiteral(".cover-%1.tmp").arg(QUuid::createUuid().toString(QUuid::WithoutBraces)));
    try {
        files::makeMissingFolders(operations, folder);
        for (int attempt = 0; attempt < kEditorCoverImageMaxAttempts; ++attempt, ++micros) {
            const QString target = editorCoverImagePath(folder, micros);
            // Only a shortcut that saves writing the bytes; a name taken after this test is still
            // caught by the link.
            if (operations.exists(target)) continue;
            bool nameTaken = false;
            const bool published = editorCoverImagePublish(operations, bytes, temporary, target, nameTaken);
            // Runs after success and after a taken name alike: the linked target keeps the
            // content, and the next attempt creates the same temporary name again.
            operations.removeFile(temporary);
            if (published) {
                // Syncs the folder as well, since the new name is an entry of the folder and not
                // part of the file's flushed content.
                operations.syncFolder(folder);
                return QFileInfo(target).absoluteFilePath();
            }
            if (!nameTaken) break;
        }
    } catch (const files::FileOperationError&) {
        operations.removeFile(temporary);
    }
    return std::nullopt;
}

std::optional<QString> editorLocalImageRefusal(const QString& path, const QByteArray& bytes) {
    // An empty path skips the link test, leaving only the checks on the bytes.
    if (!path.isEmpty() && QFileInfo(path).isSymLink()) return l10n::textOf(QStringLiteral("editorImageLinkRefused"));
    if (bytes.size() > kEditorLocalImageMaxBytes) return l10n::textOf(QStringLiteral("editorImageTooLarge"));
    // The header only: the writer decodes the whole picture itself.
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    if (bytes.isEmpty() || !QImageReader(&buffer).canRead()) {
        return l10n::textOf(QStringLiteral("editorImageUnreadable"));
    }
    return std::nullopt;
}

}  // namespace quillory::editor

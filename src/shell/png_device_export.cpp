/*
 * Writes the bytes to a file, hands its path to the gallery saver and turns a failed step or a
 * refusal into an AppError.
 */
#include "shell/png_device_export.h"

#include "core/app_error.h"
#include "platform/photos/picture_gallery_saver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace quillory::app {

QCoro::Task<void> exportPngToDeviceImpl(QByteArray bytes, QString fileName,
                                        std::shared_ptr<platform::PictureGallerySaver> saver,
                                        QString temporaryFolder) {
    const QString folder = temporaryFolder.isEmpty() ? QDir::tempPath() : temporaryFolder;
    if (!QDir().mkpath(folder)) {
        throw AppError(QStringLiteral("temporary_folder"), QStringLiteral("Cannot create %1").arg(folder));
    }
    // Only the last part of the name: the file stays inside the folder.
    QString name = QFileInfo(fileName.trimmed()).fileName();
    // A name ending in a slash has an empty last part, and ".." would mean the parent folder:
    // "covers/" and "a/.." both become cover.png.
    if (name.isEmpty() || name == QStringLiteral("..")) name = QStringLiteral("cover.png");
    const QString path = QDir(folder).filePath(name);
    QFile file(path);
    // Flushing pushes buffered bytes out, so a late write error shows here and not after the saver
    // was called.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() || !file.flush()) {
        throw AppError(QStringLiteral("picture_write"), QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    }
    file.close();
    const QString failed = QString::fromUtf8(kGallerySaveFailedMessage);
    if (!saver) throw AppError(QStringLiteral("gallery_save_failed"), failed);
    QCoro::Task<QVariantMap> saving = saver->saveFile(path);
    const QVariantMap answer = co_await saving;
    const QVariant success = answer.value(QStringLiteral("isSuccess"));
    // The type is checked first because toBool would also accept a number such as 1; a missing key
    // fails too.
    if (success.typeId() != QMetaType::Bool || !success.toBool()) {
        throw AppError(QStringLiteral("gallery_save_failed"), failed);
    }
}

}  // namespace quillory::app

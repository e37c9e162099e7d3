/*
 * Copies a picture into a gallery folder and reports the outcome as a map. saveFile checks the
 * source, makes sure the folder exists, looks for a free name and then copies; a step that fails
 * ends the call with the map built by refusal.
 */
#include "platform/photos/picture_gallery_saver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace quillory::platform {

namespace {

QVariantMap refusal(const QString& message) {
    return {{QStringLiteral("isSuccess"), false}, {QStringLiteral("errorMessage"), message}};
}

}  // namespace

QString PicturesFolderGallerySaver::defaultFolder() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation)).filePath(QStringLiteral("Quillory"));
}

PicturesFolderGallerySaver::PicturesFolderGallerySaver(QString folder) : folder_(std::move(folder)) {}

QCoro::Task<QVariantMap> PicturesFolderGallerySaver::saveFile(QString filePath) {
    const QFileInfo source(filePath);
    if (!source.isFile()) co_return refusal(QStringLiteral("No picture at %1").arg(filePath));
    // mkpath also creates missing parents and succeeds when the folder is already there.
    if (!QDir().mkpath(folder_)) co_return refusal(QStringLiteral("Cannot create %1").arg(folder_));
    const QDir folder(folder_);
    QString target = folder.filePath(source.fileName());
    const QString suffix = source.suffix().isEmpty() ? QString() : QStringLiteral(".") + source.suffix();
    // If "a.b.png" is taken, "a.b (1).png" is tried, then "a.b (2).png": the complete base name
    // keeps inner dots, and only the last suffix follows the number.
    for (int number = 1; QFileInfo::exists(target); ++number) {
        target = folder.filePath(QStringLiteral("%1 (%2)%3").arg(source.completeBaseName()).arg(number).arg(suffix));
    }
    // QFile::copy refuses an existing target, so a name taken meanwhile is never overwritten.
    QFile file(filePath);
    if (!file.copy(target)) co_return refusal(QStringLiteral("Cannot write %1: %2").arg(target, file.errorString()));
    co_return QVariantMap{{QStringLiteral("isSuccess"), true}, {QStringLiteral("filePath"), target}};
}

}  // namespace quillory::platform

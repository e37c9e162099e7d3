/*
 * Turns a graph title into a file name and writes the finished PNG into the Pictures folder,
 * reporting a failure by throwing out of the awaited task.
 */
#include "features/library/presentation/library_graph_picture.h"

#include "core/app_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>

namespace quillory::library {

QString graphPictureFileName(const QString& graphTitle, qint64 epochMilliseconds) {
    QString name = graphTitle.trimmed();
    static const QRegularExpression kUnsafe(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f\\x7f]"));
    static const QRegularExpression kBlanks(QStringLiteral("\\s+"));
    // "A/B  plan" becomes "A_B_plan": unsafe characters turn into underscores first, then each run
    // of blanks into one.
    name.replace(kUnsafe, QStringLiteral("_"));
    name.replace(kBlanks, QStringLiteral("_"));
    if (name.isEmpty()) name = QStringLiteral("graph");
    return QStringLiteral("%1_%2.png").arg(name).arg(epochMilliseconds);
}

QCoro::Task<void> saveGraphPictureToDevice(QByteArray png, QString fileName) {
    const QString folder =
        QDir(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation)).filePath(QStringLiteral("Quillory"));
    if (!QDir().mkpath(folder)) {
        throw AppError(QStringLiteral("picture_folder"), QStringLiteral("Cannot create %1").arg(folder));
    }
    // Only the last part of the name is used, so the picture stays in this folder. A taken "a.png"
    // leads to "a (1).png", then "a (2).png".
    const QFileInfo wanted(QFileInfo(fileName).fileName());
    QString path = QDir(folder).filePath(wanted.fileName());
    for (int number = 1; QFileInfo::exists(path); ++number) {
        path = QDir(folder).filePath(QStringLiteral("%1 (%2).%3").arg(wanted.completeBaseName()).arg(number).arg(wanted.suffix()));
    }
    // QSaveFile writes to a temporary file until commit, so a failed step leaves no partial
    // picture.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(png) != png.size() || !file.commit()) {
        throw AppError(QStringLiteral("picture_write"), QStringLiteral("Cannot write %1").arg(path));
    }
    co_return;
}

}  // namespace quillory::library

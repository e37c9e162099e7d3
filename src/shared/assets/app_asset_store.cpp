/*
 * Reads assets by turning an "assets/..." path into a file of the store's folder and loading that
 * file whole. The shared text reader awaits the virtual byte reader and decodes its result, so a
 * store only has to supply bytes. A path that maps to no file, a failed open and bytes that are
 * not UTF-8 all end in AssetError.
 */
#include "shared/assets/app_asset_store.h"

#include "core/path_guard.h"
#include "core/text.h"

#include <QDir>
#include <QFile>

namespace quillory::assets {
namespace {

const QString kAssetPrefix = QStringLiteral("assets/");

}  // namespace

AssetError::AssetError(QString path, QString reason)
    : AppError(QStringLiteral("asset_unreadable"),
               QStringLiteral("Asset %1 cannot be read: %2").arg(path, reason)) {}

// The path is taken by value so that it lives in the coroutine frame and can still be named in the
// error after the await.
QCoro::Task<QString> AppAssetStore::readText(QString assetPath) const {
    const QByteArray bytes = co_await readBytes(assetPath);
    std::optional<QString> decoded = text::decodeUtf8Strict(bytes);
    if (!decoded) {
        throw AssetError(assetPath, QStringLiteral("not UTF-8"));
    }
    co_return *decoded;
}

QString AppAssetStore::filePathOf(const QString&) const { return {}; }

FolderAppAssetStore::FolderAppAssetStore(QString assetFolder) : folder_(std::move(assetFolder)) {}

QString FolderAppAssetStore::filePathOf(const QString& assetPath) const {
    if (!assetPath.startsWith(kAssetPrefix)) {
        return {};
    }
    const QString path = QDir(folder_).filePath(assetPath.mid(kAssetPrefix.size()));
    // Checked after joining, because ".." in the remainder can climb out of the folder and
    // filePath returns an absolute remainder unchanged.
    return files::isInsideFolder(path, folder_) ? path : QString();
}

QCoro::Task<QByteArray> FolderAppAssetStore::readBytes(QString assetPath) const {
    const QString path = filePathOf(assetPath);
    if (path.isEmpty()) {
        throw AssetError(assetPath, QStringLiteral("not an asset path"));
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw AssetError(assetPath, file.errorString());
    }
    co_return file.readAll();
}

}  // namespace quillory::assets

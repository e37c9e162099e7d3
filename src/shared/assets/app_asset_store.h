#pragma once
// Reads the application's assets by their "assets/..." path, as bytes or text.

#include "core/app_error.h"

#include <QCoroTask>

#include <QByteArray>
#include <QString>

namespace quillory::assets {

class AssetError : public AppError {
public:
    AssetError(QString path, QString reason);
};

class AppAssetStore {
public:
    virtual ~AppAssetStore() = default;
    // Fails with AssetError when the asset is missing or unreadable.
    virtual QCoro::Task<QByteArray> readBytes(QString assetPath) const = 0;
    // The file behind an asset path, for readers that map a file rather than
    // hold its bytes; empty when the store keeps no such file or the path
    // leaves the folder or does not start with "assets/".
    virtual QString filePathOf(const QString& assetPath) const;
    // Strict UTF-8.
    QCoro::Task<QString> readText(QString assetPath) const;
};

// Over the copied asset folder: "assets/x/y" is the file x/y inside it.
class FolderAppAssetStore final : public AppAssetStore {
public:
    explicit FolderAppAssetStore(QString assetFolder);

    QString filePathOf(const QString& assetPath) const override;
    QCoro::Task<QByteArray> readBytes(QString assetPath) const override;

private:
    QString folder_;
};

}  // namespace quillory::assets

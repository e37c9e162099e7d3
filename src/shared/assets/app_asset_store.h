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
    // Strict UTF-8.
    QCoro::Task<QString> readText(QString assetPath) const;
};

// Over the copied asset folder: "assets/x/y" is the file x/y inside it.
class FolderAppAssetStore final : public AppAssetStore {
public:
    explicit FolderAppAssetStore(QString assetFolder);

    // The file behind an asset path; empty when the path leaves the folder
    // or does not start with "assets/".
    QString filePathOf(const QString& assetPath) const;
    QCoro::Task<QByteArray> readBytes(QString assetPath) const override;

private:
    QString folder_;
};

}  // namespace quillory::assets

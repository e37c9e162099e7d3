#pragma once
// Reads the sample novel's text assets from the application's asset folder
// by their bundle keys ("assets/model_essays/..."), as strict UTF-8.

#include "core/app_error.h"

#include <QString>

namespace quillory::story {

// A bundled asset that is missing, outside the asset folder or not UTF-8.
class ModelEssayAssetException : public AppError {
public:
    ModelEssayAssetException(const QString& key, const QString& reason)
        : AppError(QStringLiteral("model_essay_asset_unreadable"),
                   QStringLiteral("Cannot read the asset %1: %2").arg(key, reason)) {}
};

class ModelEssayAssetReader {
public:
    // assetFolder: the folder the "assets/" keys point into.
    explicit ModelEssayAssetReader(QString assetFolder);

    // The whole text exactly as stored (a byte-order mark would be kept).
    QString readText(const QString& bundleKey) const;
    QString filePath(const QString& bundleKey) const;

private:
    QString assetFolder_;
};

}  // namespace quillory::story

/*
 * Finds a language's JSON file under the asset folder, keeps its bytes by file name and hands them
 * to TextTable for parsing. The bytes are cached rather than the table, so each load() parses
 * again.
 */
#include "l10n/quillory_asset_loader.h"

#include <QDir>
#include <QFile>

namespace quillory::l10n {

QuilloryAssetLoader::QuilloryAssetLoader(QString assetFolder) : assetFolder_(std::move(assetFolder)) {}

QString QuilloryAssetLoader::assetPath(const QString& language) {
    // "zh_Hant" gives "assets/l10n/zh-Hant.json".
    return QStringLiteral("assets/l10n/%1.json").arg(QString(language).replace(QLatin1Char('_'), QLatin1Char('-')));
}

TextTable QuilloryAssetLoader::load(const QString& language) {
    const QString fileName = QString(language).replace(QLatin1Char('_'), QLatin1Char('-')) + QStringLiteral(".json");
    auto cached = fileTexts_.constFind(fileName);
    if (cached == fileTexts_.constEnd()) {
        QFile file(QDir(assetFolder_).filePath(QStringLiteral("l10n/") + fileName));
        // A failed open stores nothing, so a later call tries the file again.
        if (!file.open(QIODevice::ReadOnly)) {
            throw LocalizationLoadError(
                QStringLiteral("Unable to load asset: %1 (%2)").arg(assetPath(language), file.errorString()));
        }
        cached = fileTexts_.insert(fileName, file.readAll());
    }
    return TextTable::fromJson(cached.value(), assetPath(language));
}

}  // namespace quillory::l10n

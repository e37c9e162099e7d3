/*
 * Maps a bundle key to a path below the asset folder and returns that file's text, with each
 * failure raised under the key the caller passed.
 */
#include "features/story/data/sample_novel_asset_reader.h"

#include "core/path_guard.h"
#include "core/text.h"

#include <QFile>

namespace quillory::story {
namespace {

const QString kBundlePrefix = QStringLiteral("assets/");

}  // namespace

ModelEssayAssetReader::ModelEssayAssetReader(QString assetFolder) : assetFolder_(std::move(assetFolder)) {}

QString ModelEssayAssetReader::filePath(const QString& bundleKey) const {
    // The prefix is optional: "assets/a.txt" and "a.txt" give the same path.
    const QString relative = bundleKey.startsWith(kBundlePrefix) ? bundleKey.mid(kBundlePrefix.size()) : bundleKey;
    // Normalized before the check, so that a key such as "assets/../x.txt" is judged by where it
    // really leads.
    const QString path = files::normalizedPath(assetFolder_ + QChar(u'/') + relative);
    if (!files::isInsideFolder(path, assetFolder_)) {
        throw ModelEssayAssetException(bundleKey, QStringLiteral("outside the asset folder"));
    }
    return path;
}

QString ModelEssayAssetReader::readText(const QString& bundleKey) const {
    QFile file(filePath(bundleKey));
    if (!file.open(QIODevice::ReadOnly)) {
        throw ModelEssayAssetException(bundleKey, file.errorString());
    }
    const QByteArray bytes = file.readAll();
    // readAll returns whatever it got before a failure, so without this check a cut-off text would
    // pass as whole.
    if (file.error() != QFileDevice::NoError) {
        throw ModelEssayAssetException(bundleKey, file.errorString());
    }
    std::optional<QString> decoded = text::decodeUtf8Strict(bytes);
    if (!decoded) {
        throw ModelEssayAssetException(bundleKey, QStringLiteral("not valid UTF-8"));
    }
    return *std::move(decoded);
}

}  // namespace quillory::story

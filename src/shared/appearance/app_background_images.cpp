#include "shared/appearance/app_background_images.h"

#include "shared/assets/app_asset_store.h"
#include "core/text.h"

#include <QImageReader>

namespace quillory::appearance {
namespace {

constexpr qsizetype kScaledKept = 4;

}  // namespace

AppBackgroundImages::AppBackgroundImages(QString assetFolder) : assetFolder_(std::move(assetFolder)) {}

QImage AppBackgroundImages::decoded(const QString& path) {
    if (const auto it = decoded_.constFind(path); it != decoded_.cend()) {
        return *it;
    }
    QString file = path;
    if (path.startsWith(u"assets/")) {
        file = assets::FolderAppAssetStore(assetFolder_).filePathOf(path);
    }
    QImage image;
    if (!file.isEmpty()) {
        QImageReader reader(file);
        reader.setAutoTransform(true);
        image = reader.read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    // A picture that cannot be read is remembered as such, not retried per paint.
    decoded_.insert(path, image);
    return image;
}

QPixmap AppBackgroundImages::coverPixmap(const QString& rawPath, const QSize& size, qreal devicePixelRatio) {
    const QString path = text::trimmed(rawPath);
    if (path.isEmpty() || size.isEmpty()) {
        return {};
    }
    for (qsizetype i = 0; i < scaled_.size(); ++i) {
        const Scaled& entry = scaled_.at(i);
        if (entry.path == path && entry.size == size && entry.devicePixelRatio == devicePixelRatio) {
            scaled_.move(i, 0);
            return scaled_.front().pixmap;
        }
    }
    const QImage image = decoded(path);
    if (image.isNull()) {
        return {};
    }
    const QImage covering = image.scaled(size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    const QPoint offset((covering.width() - size.width()) / 2, (covering.height() - size.height()) / 2);
    QPixmap pixmap = QPixmap::fromImage(covering.copy(QRect(offset, size)));
    pixmap.setDevicePixelRatio(devicePixelRatio);
    scaled_.prepend({path, size, devicePixelRatio, pixmap});
    if (scaled_.size() > kScaledKept) {
        scaled_.removeLast();
    }
    return pixmap;
}

}  // namespace quillory::appearance

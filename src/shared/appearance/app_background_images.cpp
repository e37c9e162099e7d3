#include "shared/appearance/app_background_images.h"

#include "shared/assets/app_asset_store.h"
#include "core/text.h"
#include "core/thread_pool_future.h"

#include <QFutureWatcher>
#include <QImageReader>
#include <QPainter>

#include <algorithm>

namespace quillory::appearance {
namespace {

constexpr qsizetype kScaledKept = 4;
// A window's background at its last sizes: a resize back finds it.
constexpr qsizetype kComposedKept = 2;

QImage readPicture(const QString& file) {
    if (file.isEmpty()) return {};
    QImageReader reader(file);
    reader.setAutoTransform(true);
    return reader.read();
}

QImage coverCrop(const QImage& image, const QSize& size) {
    const QImage covering = image.scaled(size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    const QPoint offset((covering.width() - size.width()) / 2, (covering.height() - size.height()) / 2);
    return covering.copy(QRect(offset, size));
}

}  // namespace

AppBackgroundImages::AppBackgroundImages(QString assetFolder) : assetFolder_(std::move(assetFolder)) {}

AppBackgroundImages::~AppBackgroundImages() = default;

QString AppBackgroundImages::filePathOf(const QString& path) const {
    if (path.startsWith(u"assets/")) return assets::FolderAppAssetStore(assetFolder_).filePathOf(path);
    return path;
}

QImage AppBackgroundImages::decoded(const QString& path) {
    if (const auto it = decoded_.constFind(path); it != decoded_.cend()) {
        return *it;
    }
    const QImage image = readPicture(filePathOf(path)).convertToFormat(QImage::Format_ARGB32_Premultiplied);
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
    QPixmap pixmap = QPixmap::fromImage(coverCrop(image, size));
    pixmap.setDevicePixelRatio(devicePixelRatio);
    scaled_.prepend({path, size, devicePixelRatio, pixmap});
    if (scaled_.size() > kScaledKept) {
        scaled_.removeLast();
    }
    return pixmap;
}

QImage AppBackgroundImages::composeCover(const QString& file, const QSize& size, const QColor& canvas,
                                         double opacity) {
    QImage covering = readPicture(file);
    if (covering.isNull() || size.isEmpty()) return {};
    // The decoded picture goes once scaled and the crop is drawn in place, so
    // no more than two window-sized images are held at once: the pool
    // thread's malloc arena keeps its high-water mark after the start.
    covering = covering.scaled(size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    QImage composed(size, QImage::Format_RGB32);
    composed.fill(canvas);
    QPainter painter(&composed);
    painter.setOpacity(std::clamp(opacity, 0.0, 1.0));
    const QPoint offset((covering.width() - size.width()) / 2, (covering.height() - size.height()) / 2);
    painter.drawImage(QPoint(0, 0), covering, QRect(offset, size));
    painter.end();
    return composed;
}

QPixmap AppBackgroundImages::composedCover(const ComposedCoverRequest& rawRequest) {
    ComposedCoverRequest request = rawRequest;
    request.path = text::trimmed(request.path);
    if (request.path.isEmpty() || request.size.isEmpty()) return {};
    for (qsizetype i = 0; i < composed_.size(); ++i) {
        if (composed_.at(i).request == request) {
            composed_.move(i, 0);
            return composed_.front().pixmap;
        }
    }
    if (composing_.contains(request)) return {};
    composing_.append(request);
    QFuture<QImage> composing = runOnThreadPool<QImage>(
        [file = filePathOf(request.path), size = request.size, canvas = request.canvas, opacity = request.opacity] {
            try {
                return composeCover(file, size, canvas, opacity);
            } catch (...) {
                // Out of memory for a picture: the canvas colour stays, as for one that cannot be read.
                return QImage();
            }
        });
    // Parented here: the result reaches the event loop, and nothing once this is gone.
    auto* watcher = new QFutureWatcher<QImage>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, request] {
        watcher->deleteLater();
        composing_.removeOne(request);
        QPixmap pixmap;
        const QFuture<QImage> future = watcher->future();
        if (const QImage image = future.result(); !image.isNull()) {
            pixmap = QPixmap::fromImage(image);
            pixmap.setDevicePixelRatio(request.devicePixelRatio);
        }
        composed_.prepend({request, pixmap});
        if (composed_.size() > kComposedKept) composed_.removeLast();
        Q_EMIT composedCoverReady();
    });
    watcher->setFuture(composing);
    return {};
}

}  // namespace quillory::appearance

#include "moc_app_background_images.cpp"

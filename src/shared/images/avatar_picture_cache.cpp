#include "shared/images/avatar_picture_cache.h"

#include "core/uncaught_failure.h"
#include "shared/images/image_loader.h"

#include <QTimer>

#include <algorithm>

namespace quillory::images {

AvatarPictureCache::AvatarPictureCache(ImageLoader* loader, QObject* parent)
    : QObject(parent), loader_(loader), pictures_(kBudgetBytes) {}

std::optional<QImage> AvatarPictureCache::picture(const QString& address) {
    const QString trimmed = address.trimmed();
    if (const QImage* kept = pictures_.object(trimmed)) return *kept;
    if (!loader_ || pending_.contains(trimmed) || failed_.contains(trimmed)) return std::nullopt;
    if (classifyImageSource(trimmed, {}) != ImageSourceKind::Web) {
        failed_.insert(trimmed);
        return std::nullopt;
    }
    if (const std::optional<QImage> loaded = loader_->cached(trimmed)) return keep(trimmed, *loaded);
    pending_.insert(trimmed);
    // After the paint that asked: a quick answer must not change the model while its view paints.
    QTimer::singleShot(0, this, [this, trimmed] {
        spawnReported(fetch(QPointer<AvatarPictureCache>(this), loader_, trimmed),
                      QStringLiteral("avatar-picture-cache"));
    });
    return std::nullopt;
}

QCoro::Task<void> AvatarPictureCache::fetch(QPointer<AvatarPictureCache> cache, QPointer<ImageLoader> loader,
                                            QString address) {
    QImage picture;
    if (loader) {
        try {
            QCoro::Task<QImage> loading = loader->load(address);
            picture = co_await loading;
        } catch (const ImageLoadError&) {
            // The fallback stays.
        }
    }
    if (!cache) co_return;
    cache->pending_.remove(address);
    if (picture.isNull()) {
        cache->failed_.insert(address);
        co_return;
    }
    if (cache->keep(address, picture)) Q_EMIT cache->pictureArrived(address);
}

std::optional<QImage> AvatarPictureCache::keep(const QString& address, const QImage& picture) {
    QImage reduced = picture;
    // The circle covers itself with the picture: a smaller side of kMaxSide is all it shows. Scaling
    // by the larger side would blow a long, thin picture up instead.
    if (std::min(picture.width(), picture.height()) > kMaxSide) {
        reduced =
            picture.scaled(kMaxSide, kMaxSide, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    }
    if (!pictures_.insert(address, new QImage(reduced), std::max<qint64>(1, reduced.sizeInBytes()))) {
        failed_.insert(address);
        return std::nullopt;
    }
    return reduced;
}

}  // namespace quillory::images

#include "moc_avatar_picture_cache.cpp"

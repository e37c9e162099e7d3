/*
 * Turns a picture path into a decoded image and holds it in a cost-bounded cache. load answers
 * from that cache first, then lets sourceOf choose where the picture comes from. Encoded bytes
 * pass through keep, which decodes them, while web pictures arrive decoded and go straight to
 * store. Each held picture carries the session revision it was stored under, so cached stops
 * returning it once that revision changes.
 */
#include "features/cover/presentation/cover_image_resolver.h"

#include "features/cover/data/disk_cover_file_storage.h"
#include "features/cover/domain/cover_asset_resolver.h"
#include "features/cover/presentation/cover_session_image_cache.h"
#include "shared/assets/app_asset_store.h"
#include "shared/images/image_loader.h"

#include <QBuffer>
#include <QDebug>
#include <QImageReader>
#include <QPointer>

namespace quillory::cover {
namespace {

CoverImageResolver* coverImageResolverInstance = nullptr;

bool isCoverWebPath(const QString& path) {
    return path.startsWith(QStringLiteral("http://")) || path.startsWith(QStringLiteral("https://"));
}

QImage decodeCoverPicture(const QByteArray& bytes) {
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Applies the orientation recorded in the picture's metadata. A failed read gives a null
    // image, which keep tests for.
    reader.setAutoTransform(true);
    return reader.read();
}

// Cost is counted in KiB, the same unit the constructor gives setMaxCost: a 600 × 800 picture at 4
// bytes a pixel is 1,920,000 bytes and costs 1875. The minimum of 1 keeps tiny pictures from
// counting as free.
qsizetype coverPictureCost(const QImage& image) { return std::max<qsizetype>(1, image.sizeInBytes() / 1024); }

}  // namespace

CoverImageResolver::CoverImageResolver(Sources sources, qint64 budgetBytes, QObject* parent)
    : QObject(parent), sources_(std::move(sources)) {
    if (!sources_.readFile) sources_.readFile = readPlatformCoverBinaryAsset;
    decoded_.setMaxCost(std::max<qint64>(1, budgetBytes / 1024));
    if (coverImageResolverInstance == nullptr) coverImageResolverInstance = this;
}

CoverImageResolver::~CoverImageResolver() {
    // Only the registered instance clears the pointer; after that shared() returns null until
    // another resolver is constructed.
    if (coverImageResolverInstance == this) coverImageResolverInstance = nullptr;
}

CoverImageResolver* CoverImageResolver::shared() { return coverImageResolverInstance; }

CoverImageSource CoverImageResolver::sourceOf(const QString& path) const {
    if (path.isEmpty()) return CoverImageSource::None;
    if (CoverAssetResolver::resolveBundledPath(path)) return CoverImageSource::Bundled;
    // Tested before the web and folder checks, so a path that has session bytes is served from
    // them whatever form it takes.
    if (CoverSessionImageCache::revision(path) != 0) return CoverImageSource::Session;
    if (!isCoverWebPath(path)) {
        // Designs come from backups and older producers: their file paths
        // are read only inside the application's own folders.
        return images::classifyImageSource(path, sources_.localRoots) == images::ImageSourceKind::LocalFile
                   ? CoverImageSource::LocalFile
                   : CoverImageSource::Refused;
    }
    return CoverImageSource::Web;
}

std::optional<QImage> CoverImageResolver::cached(const QString& path) const {
    // The lookup also marks the entry as recently used, which delays its eviction.
    const Decoded* decoded = decoded_.object(path);
    if (decoded == nullptr) return std::nullopt;
    // Bytes put under the path since it was decoded replace the picture.
    if (decoded->revision != CoverSessionImageCache::revision(path)) return std::nullopt;
    return decoded->image;
}

std::optional<QImage> CoverImageResolver::keep(const QString& path, const QByteArray& bytes, quint64 revision) {
    const QImage image = decodeCoverPicture(bytes);
    if (image.isNull()) {
        qDebug().noquote() << "[CoverImageResolver] not a picture:" << path;
        return std::nullopt;
    }
    return store(path, image, revision);
}

QImage CoverImageResolver::store(const QString& path, QImage image, quint64 revision) {
    // Drawn many times: kept in the format painting wants.
    if (image.format() != QImage::Format_ARGB32_Premultiplied) {
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    // The cache owns the Decoded and may delete it at once if its cost exceeds the whole budget,
    // so the local image is returned, not the entry. Inserting before the signal lets a slot that
    // calls cached find the new picture.
    decoded_.insert(path, new Decoded{image, revision}, coverPictureCost(image));
    Q_EMIT imageReady(path);
    return image;
}

QCoro::Task<std::optional<QImage>> CoverImageResolver::load(QString path) {
    if (std::optional<QImage> held = cached(path)) co_return held;
    switch (sourceOf(path)) {
    case CoverImageSource::None:
        co_return std::nullopt;
    case CoverImageSource::Bundled: {
        if (sources_.assets == nullptr) co_return std::nullopt;
        const QString assetPath = *CoverAssetResolver::resolveBundledPath(path);
        // The resolver may be destroyed while the read is suspended; self is tested after the
        // wait, before any member is used again.
        const QPointer<CoverImageResolver> self(this);
        QByteArray bytes;
        try {
            QCoro::Task<QByteArray> reading = sources_.assets->readBytes(assetPath);
            bytes = co_await reading;
        } catch (const std::exception& error) {
            qDebug().noquote() << "[CoverImageResolver] asset unavailable:" << error.what();
            co_return std::nullopt;
        }
        if (!self) co_return std::nullopt;
        co_return keep(path, bytes, CoverSessionImageCache::revision(path));
    }
    case CoverImageSource::Session: {
        const quint64 revision = CoverSessionImageCache::revision(path);
        // Missing session bytes become an empty array, which fails to decode and so gives nothing.
        co_return keep(path, CoverSessionImageCache::get(path).value_or(QByteArray()), revision);
    }
    case CoverImageSource::LocalFile: {
        const std::optional<QByteArray> bytes = sources_.readFile(path);
        if (!bytes || bytes->isEmpty()) co_return std::nullopt;
        // Joining the session cache comes before the revision is read, so the decoded picture is
        // stored under the revision that belongs to these bytes.
        CoverSessionImageCache::put(path, *bytes);
        co_return keep(path, *bytes, CoverSessionImageCache::revision(path));
    }
    case CoverImageSource::Refused:
        qDebug().noquote() << "[CoverImageResolver] refused a picture outside the application's folders:" << path;
        co_return std::nullopt;
    case CoverImageSource::Web:
        break;
    }
    if (sources_.web == nullptr) co_return std::nullopt;
    const QPointer<CoverImageResolver> self(this);
    QImage image;
    try {
        QCoro::Task<QImage> loading = sources_.web->load(path);
        image = co_await loading;
    } catch (const std::exception& error) {
        qDebug().noquote() << "[CoverImageResolver] web picture failed:" << error.what();
        // Nothing is stored on failure, so a later load asks the web source again.
        co_return std::nullopt;
    }
    if (!self) co_return std::nullopt;
    co_return store(path, std::move(image), CoverSessionImageCache::revision(path));
}

}  // namespace quillory::cover

#include "moc_cover_image_resolver.cpp"

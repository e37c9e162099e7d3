/*
 * Pictures come out of load, which keys everything by the trimmed address. It looks in memory_
 * first, then in pending_ for a load already under way. The first request for an address runs
 * fetch, which reads the bytes from the network or a local file and decodes them, then stores the
 * picture and settles the shared PendingLoad. Requests that joined meanwhile wake on its notice
 * and take the same picture or the same failure text. Only the first request writes to memory_ and
 * pending_, and it checks that the loader still exists after its wait.
 */
#include "shared/images/image_loader.h"

#include "core/path_guard.h"
#include "platform/network/network_reply_guard.h"

#include <QBuffer>
#include <QCoroNetworkReply>
#include <QCoroSignal>
#include <QFile>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrl>

namespace quillory::images {

// Rings once, when its load settles. Joiners wait on it rather than on the
// loader's loadSettled: that one fires for every address, and a joiner woken
// by one queued call could be woken again by the next after it went on.
class PendingLoadNotice final : public QObject {
    Q_OBJECT

Q_SIGNALS:
    void settled();
};

// Held by shared_ptr because the entry leaves pending_ while joiners still read it. Once settled
// is true, either image is set or failure holds the reason.
struct ImageLoader::PendingLoad {
    std::optional<QImage> image;
    QString failure;
    bool settled = false;
    PendingLoadNotice notice;
};

namespace {

bool isWebAddress(const QUrl& url) {
    return url.isValid() && !url.host().isEmpty() &&
           (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"));
}

QImage decode(const QByteArray& bytes, const QString& address) {
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Turns the pixels by the orientation stored in the file, so a photo taken sideways comes out
    // upright.
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull()) {
        throw ImageLoadError(QStringLiteral("not a picture: ") + address);
    }
    return image;
}

// Cost in KiB, at least 1 so that tiny pictures still count: 256 x 256 pixels of 4 bytes are
// 262144 bytes and cost 256.
qsizetype costOf(const QImage& image) { return std::max<qsizetype>(1, image.sizeInBytes() / 1024); }

}  // namespace

ImageSourceKind classifyImageSource(const QString& address, const QStringList& localRoots) {
    const QString trimmed = address.trimmed();
    if (trimmed.isEmpty()) {
        return ImageSourceKind::Refused;
    }
    const QUrl url(trimmed, QUrl::StrictMode);
    if (isWebAddress(url)) {
        return ImageSourceKind::Web;
    }
    QString path;
    if (url.isLocalFile()) {
        path = url.toLocalFile();
    } else if (url.scheme().isEmpty() || trimmed.startsWith(u'/')) {
        path = trimmed;
    } else {
        return ImageSourceKind::Refused;
    }
    // With no roots every local path is refused; AvatarPictureCache passes an empty list to let
    // only web addresses through.
    for (const QString& root : localRoots) {
        if (files::isInsideFolder(path, root)) {
            return ImageSourceKind::LocalFile;
        }
    }
    return ImageSourceKind::Refused;
}

ImageLoader::ImageLoader(QNetworkAccessManager& network, QStringList localRoots, QString diskCacheFolder,
                         qint64 memoryBudgetBytes, QObject* parent)
    : QObject(parent), network_(network), localRoots_(std::move(localRoots)) {
    // The same unit as costOf: the default 96 MiB become a maximum cost of 98304.
    memory_.setMaxCost(std::max<qint64>(1, memoryBudgetBytes / 1024));
    // A cache already set on the shared network manager stays. A new one belongs to the manager
    // and so can outlive this loader.
    if (!diskCacheFolder.isEmpty() && network_.cache() == nullptr) {
        auto* cache = new QNetworkDiskCache(&network_);
        cache->setCacheDirectory(diskCacheFolder);
        network_.setCache(cache);
    }
}

ImageLoader::~ImageLoader() = default;

std::optional<QImage> ImageLoader::cached(const QString& address) const {
    // The copy shares its pixels with the cached picture and stays valid after an eviction.
    if (const QImage* image = memory_.object(address.trimmed())) {
        return *image;
    }
    return std::nullopt;
}

QCoro::Task<QImage> ImageLoader::load(QString address) {
    address = address.trimmed();
    if (auto image = cached(address)) {
        co_return *image;
    }
    std::shared_ptr<PendingLoad> pending = pending_.value(address);
    if (!pending) {
        pending = std::make_shared<PendingLoad>();
        pending_.insert(address, pending);
        const QPointer<ImageLoader> alive(this);
        std::optional<QImage> fetched;
        try {
            fetched = co_await fetch(address);
        } catch (const std::exception& error) {
            // Every standard exception is reduced to its text, so the first request and the
            // joiners all see an ImageLoadError.
            pending->failure = QString::fromUtf8(error.what());
        }
        if (!alive) {
            // The loader went while the picture was on its way: the requests
            // that joined this load still end, and nothing of the loader is touched.
            pending->image.reset();
            pending->failure = QStringLiteral("picture loader closed: ") + address;
            pending->settled = true;
            Q_EMIT pending->notice.settled();
            throw ImageLoadError(pending->failure);
        }
        if (fetched) {
            // QCache drops a picture that costs more than the whole budget at once; the waiting
            // requests still get it through pending->image.
            memory_.insert(address, new QImage(*fetched), costOf(*fetched));
            pending->image = std::move(fetched);
        }
        // Removed before the signals go out: a slot that calls load again after a failure then
        // starts a new fetch instead of meeting this finished one.
        pending_.remove(address);
        pending->settled = true;
        Q_EMIT pending->notice.settled();
        Q_EMIT loadSettled(address);
        if (pending->image) {
            Q_EMIT imageLoaded(address);
        }
    } else {
        if (!pending->settled) {
            auto settling = qCoro(&pending->notice, &PendingLoadNotice::settled);
            co_await settling;
        }
    }
    if (!pending->image) {
        throw ImageLoadError(pending->failure);
    }
    // A copy: the result is moved out of what co_return names, and the
    // picture is shared with every request that joined this load.
    QImage result = *pending->image;
    co_return result;
}

QCoro::Task<QImage> ImageLoader::fetch(QString address) {
    switch (classifyImageSource(address, localRoots_)) {
    case ImageSourceKind::Web: {
        const QByteArray bytes = co_await download(address);
        co_return decode(bytes, address);
    }
    // Nothing here suspends: the file is read and decoded on the calling thread.
    case ImageSourceKind::LocalFile: {
        const QUrl url(address, QUrl::StrictMode);
        QFile file(url.isLocalFile() ? url.toLocalFile() : address);
        if (!file.open(QIODevice::ReadOnly)) {
            throw ImageLoadError(QStringLiteral("cannot read picture: ") + address);
        }
        co_return decode(file.readAll(), address);
    }
    case ImageSourceKind::Refused:
        break;
    }
    throw ImageLoadError(QStringLiteral("picture address refused: ") + address);
}

QCoro::Task<QByteArray> ImageLoader::download(QString address) {
    QNetworkRequest request{QUrl(address, QUrl::StrictMode)};
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
    const platform::GuardedReply reply(network_.get(request));
    QNetworkReply* raw = reply.get();
    const auto cutShort = platform::capNetworkReply(raw, kMaxDownloadBytes);
    co_await raw;
    // Asked before the general error check, so that an oversized picture is reported as such.
    if (cutShort->tooLarge) {
        throw ImageLoadError(QStringLiteral("picture too large: ") + address);
    }
    // A reply without an HTTP status gives 0 and fails below, as does any status other than 200.
    const int status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (raw->error() != QNetworkReply::NoError || status != 200) {
        throw ImageLoadError(QStringLiteral("picture download failed (%1): ").arg(status) + address);
    }
    co_return raw->readAll();
}

}  // namespace quillory::images

#include "image_loader.moc"
#include "moc_image_loader.cpp"

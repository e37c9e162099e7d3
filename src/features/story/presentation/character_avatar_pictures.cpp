/*
 * Serves avatar pictures by address and pixel size, answering from memory when it can and
 * otherwise starting a coroutine that reads or downloads, then decodes. A request goes through the
 * picture cache, the set of fetches under way and the times of recent failures before a local or
 * web fetch begins. Both kinds of fetch end in the same settling step, which clears the pending
 * mark and either records the failure or caches the picture and emits the signal. Pool threads
 * work on captured copies, while the caches and bookkeeping are touched only by the object's own
 * methods and coroutines, which need one thread with a running event loop.
 */
#include "features/story/presentation/character_avatar_pictures.h"

#include "core/text.h"
#include "core/thread_pool_future.h"
#include "platform/network/network_reply_guard.h"
#include "shared/images/image_loader.h"

#include <QCoroFuture>
#include <QCoroNetworkReply>
#include <QDateTime>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPainter>
#include <QSvgRenderer>
#include <QThreadPool>
#include <QUrl>

#include <exception>

namespace quillory::story_bible {
namespace {

// The line break keeps address and size apart: without it, "a1" at 28 and "a" at 128 would both
// give "a128".
QString avatarPictureKey(const QString& address, int side) { return address + QLatin1Char('\n') + QString::number(side); }

// Two threads at most: a grid of new avatars decodes in the background
// without taking every core from the event loop's thread.
QThreadPool& avatarDecoding() {
    // The pool is never deleted, so no static destructor waits for its running work at process
    // exit.
    static QThreadPool* pool = [] {
        auto* made = new QThreadPool();
        made->setMaxThreadCount(2);
        return made;
    }();
    return *pool;
}

// The cost is the size in bytes, so the budget bounds memory and not the number of pictures. At
// four bytes per pixel a 64 by 64 picture costs 16384, and 3072 of them fill the picture budget.
qint64 avatarPictureCost(const QImage& picture) { return std::max<qint64>(1, picture.sizeInBytes()); }

// Raster pictures scaled to cover the square and cut to it, so painting is a plain copy.
QImage coverAvatarSquare(const QImage& image, int side) {
    if (image.isNull()) return image;
    // A 200 by 100 image for side 50 becomes 100 by 50, and the copy starts at x 25, which keeps
    // the middle and drops 25 columns on either side.
    const QImage scaled = image.scaled(side, side, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    return scaled.copy((scaled.width() - side) / 2, (scaled.height() - side) / 2, side, side);
}

}  // namespace

CharacterAvatarPictures::CharacterAvatarPictures(QObject* parent)
    : QObject(parent), bytes_(kByteBudget), pictures_(kPictureBudget) {}

// Suspended fetches hold their own reference to this flag. They test it after resuming and leave
// before touching a member of the destroyed object.
CharacterAvatarPictures::~CharacterAvatarPictures() { *alive_ = false; }

// The shared object is never deleted, so its fetches do not meet its destructor at process exit.
CharacterAvatarPictures& CharacterAvatarPictures::shared() {
    static CharacterAvatarPictures* pictures = new CharacterAvatarPictures();
    return *pictures;
}

// Bytes and pictures already held stay in use after the reader changes; only later reads go
// through the new one.
void CharacterAvatarPictures::setLocalReader(LocalReader reader) { reader_ = std::move(reader); }

// Only a weak reference is kept, so the owner must keep the loader alive between fetches. A
// running fetch holds it strongly until its picture is scaled.
void CharacterAvatarPictures::setImageLoader(const std::shared_ptr<images::ImageLoader>& loader) {
    loader_ = loader;
}

// The test looks at the whole address, so "a.svg?v=2" does not count as SVG and a web address like
// that goes to the image loader.
bool CharacterAvatarPictures::isSvgResource(const QString& address) {
    return address.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive);
}

bool CharacterAvatarPictures::isWebAddress(const QString& address) {
    const QUrl url(address, QUrl::StrictMode);
    return url.isValid() && (url.scheme() == u"http" || url.scheme() == u"https");
}

// The address is trimmed as in a picture request, so both use the same cache key. Asking does not
// count as a use for the cache's eviction order.
bool CharacterAvatarPictures::holdsBytes(const QString& address) const {
    return bytes_.contains(text::trimmed(address));
}

// Touches no member, which lets it run on pool threads. Empty bytes, a side of zero or less and
// unreadable data all give a null image, which the settling step treats as a failure.
QImage CharacterAvatarPictures::decode(const QByteArray& bytes, bool svg, int side) {
    if (bytes.isEmpty() || side <= 0) return {};
    if (!svg) return coverAvatarSquare(QImage::fromData(bytes), side);
    QSvgRenderer renderer(bytes);
    if (!renderer.isValid()) return {};
    QImage picture(side, side, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QSizeF drawn = renderer.defaultSize().isEmpty() ? QSizeF(side, side) : QSizeF(renderer.defaultSize());
    // The drawing is enlarged until it covers the square and then centred: a default size of 100
    // by 50 at side 64 becomes 128 by 64, drawn from x -32. An SVG without a default size is drawn
    // as a square.
    drawn.scale(side, side, Qt::KeepAspectRatioByExpanding);
    QPainter painter(&picture);
    renderer.render(&painter, QRectF((side - drawn.width()) / 2, (side - drawn.height()) / 2, drawn.width(),
                                     drawn.height()));
    return picture;
}

std::optional<QImage> CharacterAvatarPictures::picture(const QString& reference, int side) {
    const QString address = text::trimmed(reference);
    if (address.isEmpty() || side <= 0) return std::nullopt;
    const QString key = avatarPictureKey(address, side);
    if (const QImage* held = pictures_.object(key)) return *held;
    if (pending_.contains(key)) return std::nullopt;
    // Failures are held per address and size. One recorded at 5000 ms blocks requests until 5999,
    // and a request at 6000 fetches again.
    const auto failed = failedAt_.constFind(key);
    if (failed != failedAt_.constEnd() && QDateTime::currentMSecsSinceEpoch() - *failed < kRetryAfterMs) {
        return std::nullopt;
    }
    // The mark must be set before the fetch starts, because the coroutine runs at once up to its
    // first suspension and may settle, removing the mark, before the call returns. The signal can
    // then fire inside this method too.
    pending_.insert(key);
    if (isWebAddress(address)) {
        fetchWeb(address, side, key);
    } else {
        fetchLocal(address, side, key);
    }
    // A fetch that had everything at hand is done already.
    if (const QImage* held = pictures_.object(key)) return *held;
    return std::nullopt;
}

// A failure sends no signal, so a new attempt happens only when someone asks for the picture again
// after the delay.
void CharacterAvatarPictures::settle(const QString& address, const QString& key, const QImage& picture) {
    pending_.remove(key);
    if (picture.isNull()) {
        failedAt_.insert(key, QDateTime::currentMSecsSinceEpoch());
        return;
    }
    failedAt_.remove(key);
    pictures_.insert(key, new QImage(picture), avatarPictureCost(picture));
    Q_EMIT pictureReady(address);
}

// The parameters are taken by value because the coroutine outlives the call that started it, and
// references to the caller's strings would dangle after the first suspension.
QCoro::Task<void> CharacterAvatarPictures::fetchLocal(QString address, int side, QString key) {
    const std::shared_ptr<bool> alive = alive_;
    const bool svg = isSvgResource(address);
    QImage picture;
    try {
        if (const QByteArray* held = bytes_.object(address)) {
            // The copy shares the data cheaply and keeps it alive on the pool thread even if the
            // cache evicts its entry meanwhile.
            const QByteArray bytes = *held;
            QFuture<QImage> decoding = runOnThreadPool<QImage>(avatarDecoding(), [bytes, svg, side] { return decode(bytes, svg, side); });
            picture = co_await decoding;
        } else if (reader_) {
            struct Read {
                QByteArray bytes;
                QImage picture;
            };
            // The worker gets its own copy of the reader, so replacing the member during a read
            // does not affect it.
            LocalReader reader = reader_;
            QFuture<Read> reading = runOnThreadPool<Read>(avatarDecoding(), [reader, address, svg, side] {
                const std::optional<QByteArray> bytes = reader(address);
                if (!bytes || bytes->isEmpty()) return Read{};
                return Read{*bytes, decode(*bytes, svg, side)};
            });
            Read read = co_await reading;
            // Needed before the byte cache is used, since the object may have been destroyed
            // during the wait.
            if (!*alive) co_return;
            // Only bytes that were read are kept; a failed read is tried again later.
            if (!read.bytes.isEmpty()) bytes_.insert(address, new QByteArray(read.bytes), read.bytes.size());
            picture = read.picture;
        }
    } catch (const std::exception&) {
        // Exceptions become a null picture, so the fetch still settles; otherwise the key would
        // stay pending and block later requests for it.
        picture = QImage();
    }
    if (!*alive) co_return;
    settle(address, key, picture);
}

QCoro::Task<void> CharacterAvatarPictures::fetchWeb(QString address, int side, QString key) {
    const std::shared_ptr<bool> alive = alive_;
    QImage picture;
    try {
        if (isSvgResource(address)) {
            QCoro::Task<QByteArray> downloading = downloadSvg(address);
            const QByteArray bytes = co_await downloading;
            if (!*alive) co_return;
            QFuture<QImage> decoding = runOnThreadPool<QImage>(avatarDecoding(), [bytes, side] { return decode(bytes, true, side); });
            picture = co_await decoding;
        } else if (std::shared_ptr<images::ImageLoader> loader = loader_.lock()) {
            QCoro::Task<QImage> loading = loader->load(address);
            const QImage full = co_await loading;
            if (!*alive) co_return;
            QFuture<QImage> scaling = runOnThreadPool<QImage>(avatarDecoding(), [full, side] { return coverAvatarSquare(full, side); });
            picture = co_await scaling;
        }
    } catch (const std::exception&) {
        picture = QImage();
    }
    if (!*alive) co_return;
    settle(address, key, picture);
}

QCoro::Task<QByteArray> CharacterAvatarPictures::downloadSvg(QString address) {
    // The manager is created on the first SVG download and then reused.
    if (!network_) network_ = std::make_unique<QNetworkAccessManager>();
    QNetworkRequest request{QUrl(address, QUrl::StrictMode)};
    request.setTransferTimeout(15000);
    const platform::GuardedReply reply(network_->get(request));
    QNetworkReply* raw = reply.get();
    platform::capNetworkReply(raw, kMaxWebSvgBytes);
    co_await raw;
    const int status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Errors and any status other than 200 give empty bytes, which decode to a null picture and so
    // count as a failure.
    if (raw->error() != QNetworkReply::NoError || status != 200) co_return QByteArray();
    co_return raw->readAll();
}

}  // namespace quillory::story_bible

#include "moc_character_avatar_pictures.cpp"

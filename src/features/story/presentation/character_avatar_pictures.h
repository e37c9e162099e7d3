#pragma once
// The pictures of character avatars, shared by every avatar widget and list
// delegate of the process: the bytes read for each local avatar (so lists
// and sheets do not read a file again) and the pictures decoded from them at
// each device size. Reading and decoding run on the thread pool; a picture
// that arrives is announced, and the caller paints the fallback card until
// then. Both caches are bounded and drop the least recently used first.

#include <QByteArray>
#include <QCache>
#include <QCoroTask>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace quillory::images {
class ImageLoader;
}

namespace quillory::story_bible {

class CharacterAvatarPictures final : public QObject {
    Q_OBJECT

public:
    static constexpr qint64 kByteBudget = 64LL * 1024 * 1024;
    static constexpr qint64 kPictureBudget = 48LL * 1024 * 1024;
    static constexpr qint64 kRetryAfterMs = 1000;
    static constexpr qint64 kMaxWebSvgBytes = 4LL * 1024 * 1024;

    // The bytes of a local avatar, or none; called on the thread pool.
    using LocalReader = std::function<std::optional<QByteArray>(const QString& address)>;

    explicit CharacterAvatarPictures(QObject* parent = nullptr);
    ~CharacterAvatarPictures() override;

    // The one the product's avatars share.
    static CharacterAvatarPictures& shared();

    // Without a reader no local avatar is read.
    void setLocalReader(LocalReader reader);
    // Web avatars; without a loader they show the fallback card.
    void setImageLoader(const std::shared_ptr<images::ImageLoader>& loader);

    // The picture covering a square of side device pixels, when it is ready;
    // otherwise starts getting it and gives none. A read that failed is tried
    // again at most once a second.
    std::optional<QImage> picture(const QString& address, int side);
    // Whether the bytes of a local avatar are held.
    bool holdsBytes(const QString& address) const;

    // ".svg" at the very end, in any case.
    static bool isSvgResource(const QString& address);
    static bool isWebAddress(const QString& address);
    // A picture filling side × side: SVG rendered at that size, raster
    // pictures scaled to cover and cut to the square; null when undecodable.
    static QImage decode(const QByteArray& bytes, bool svg, int side);

Q_SIGNALS:
    // A picture for address is ready to paint.
    void pictureReady(const QString& address);

private:
    QCoro::Task<void> fetchLocal(QString address, int side, QString key);
    QCoro::Task<void> fetchWeb(QString address, int side, QString key);
    QCoro::Task<QByteArray> downloadSvg(QString address);
    void settle(const QString& address, const QString& key, const QImage& picture);

    LocalReader reader_;
    std::weak_ptr<images::ImageLoader> loader_;
    std::unique_ptr<QNetworkAccessManager> network_;
    QCache<QString, QByteArray> bytes_;
    QCache<QString, QImage> pictures_;
    QSet<QString> pending_;
    QHash<QString, qint64> failedAt_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace quillory::story_bible

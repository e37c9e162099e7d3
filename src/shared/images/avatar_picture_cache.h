#pragma once
// Avatar pictures for painted lists and grids: a delegate asks for a
// picture by its address while it paints, the picture is fetched once
// through the ImageLoader after that paint, and its arrival is announced so
// the view repaints only the rows showing it. Pictures are kept reduced to
// avatar size, so scrolling back paints at once without a second fetch.
// Only web addresses are fetched; any other address, or a failed load,
// stays without a picture and the caller paints its fallback.

#include <QCache>
#include <QCoroTask>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <optional>

namespace quillory::images {

class ImageLoader;

class AvatarPictureCache final : public QObject {
    Q_OBJECT

public:
    // The longest side a kept picture has; larger ones are reduced on arrival.
    static constexpr int kMaxSide = 256;
    static constexpr qint64 kBudgetBytes = 32LL * 1024 * 1024;

    // Without a loader nothing is fetched.
    explicit AvatarPictureCache(ImageLoader* loader, QObject* parent = nullptr);

    // The picture when it has arrived; otherwise starts fetching it (once, after the current paint) and gives
    // none.
    std::optional<QImage> picture(const QString& address);

Q_SIGNALS:
    // The picture of address can be painted now.
    void pictureArrived(const QString& address);

private:
    static QCoro::Task<void> fetch(QPointer<AvatarPictureCache> cache, QPointer<ImageLoader> loader,
                                   QString address);
    // The picture as kept; none when it outgrows the budget, and its address then counts as failed, so
    // no repaint fetches it again.
    std::optional<QImage> keep(const QString& address, const QImage& picture);

    QPointer<ImageLoader> loader_;
    QCache<QString, QImage> pictures_;
    QSet<QString> pending_;
    QSet<QString> failed_;
};

}  // namespace quillory::images

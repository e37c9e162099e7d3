/*
 * Paints academy covers and keeps their header pictures in a cache bounded by bytes, so that cards
 * with the same picture share one read. A paint asks pictureOf for the picture; on a miss it draws
 * the fallback, and the academy's id is filed in waiting_ under the picture's key. When read ends,
 * it stores the image, empties that entry and signals the ids to be painted again.
 */
#include "shared/cards/alliance_cover_pictures.h"

#include <QPainter>
#include <QPointer>

namespace quillory::cards {

namespace {

// The pictures kept, in bytes: some fifty header pictures.
constexpr qsizetype kKeptHeaderPictureBytes = 48LL * 1024 * 1024;

// The kind goes in front so that one source text under two kinds gets two keys.
QString headerPictureKey(const CommunityHeaderPicture& picture) {
    return QString::number(int(picture.from)) + u':' + picture.source;
}

}  // namespace

AllianceCoverPictures::AllianceCoverPictures(CommunityHeaderPictureSources sources, QObject* parent)
    : QObject(parent), sources_(std::move(sources)), pictures_(kKeptHeaderPictureBytes) {}

// The pointer belongs to pictures_ and holds only until the next insert, which may evict it. It
// may point to a null image, the mark of a failed read.
const QImage* AllianceCoverPictures::pictureOf(const CommunityHeaderPicture& picture, const QString& academyId) {
    const QString key = headerPictureKey(picture);
    if (const QImage* kept = pictures_.object(key)) return kept;
    if (std::optional<QImage> cached = cachedCommunityHeaderPicture(sources_, picture)) {
        pictures_.insert(key, new QImage(*cached), std::max<qsizetype>(1, cached->sizeInBytes()));
        return pictures_.object(key);
    }
    auto waiting = waiting_.find(key);
    if (waiting == waiting_.end()) {
        // Filed before read starts, since a read that never suspends, such as a local file, takes
        // the entry before this call returns.
        waiting_.insert(key, {academyId});
        read(key, picture);
    } else {
        waiting->insert(academyId);
    }
    return nullptr;
}

QCoro::Task<> AllianceCoverPictures::read(QString key, CommunityHeaderPicture picture) {
    QPointer<AllianceCoverPictures> self(this);
    QCoro::Task<QImage> reading = readCommunityHeaderPicture(sources_, std::move(picture));
    const QImage image = co_await reading;
    // The object may be destroyed during the wait, so no member is touched before this check.
    if (!self) co_return;
    // What cannot be read stays the fallback; it is not asked for again while kept.
    pictures_.insert(key, new QImage(image), std::max<qsizetype>(1, image.sizeInBytes()));
    const QSet<QString> academies = waiting_.take(key);
    Q_EMIT pictureSettled(academies);
}

void AllianceCoverPictures::paint(QPainter& painter, const QRect& box, const AllianceCardData& data,
                                  AllianceCoverLook look, const QFont& font) {
    const CommunityHeaderArt art = allianceCoverArt(data);
    const std::optional<CommunityHeaderPicture> picture = communityHeaderPictureOf(art);
    const QImage* read = picture ? pictureOf(*picture, data.id) : nullptr;
    painter.save();
    painter.setClipRect(box, Qt::IntersectClip);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    paintCommunityHeaderBackground(painter, QRectF(box), art, read != nullptr ? *read : QImage());
    // Drops the clip and smooth scaling, which are meant for the background alone.
    painter.restore();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    paintAllianceCoverFront(painter, box, data, look, font);
    painter.restore();
}

}  // namespace quillory::cards

#include "moc_alliance_cover_pictures.cpp"

#pragma once
// The covers a painted card list draws: the picture at a work's cover
// address, loaded once and tried twice, else the text cover; or a screen's
// own covers (WorkCoverArt) with the pictures it reads. Drawn in place of
// one cover widget a card.

#include "shared/cards/work_card_data.h"

#include <QCache>
#include <QCoroTask>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QSet>

#include <memory>

class QPainter;

namespace quillory::images {
class ImageLoader;
}

namespace quillory::cards {

// The boxes the covers are drawn into: the list tiles' small ones, for which
// a picture is kept cropped and scaled down, or boxes of any size, for which
// it is kept as loaded.
enum class WorkCoverBoxes { ListTiles, AnySize };

class WorkCoverArt;

class WorkCoverPictures final : public QObject {
    Q_OBJECT

public:
    // With art, art draws every cover. Else loader may be null: then every
    // cover is the text cover.
    WorkCoverPictures(images::ImageLoader* loader, WorkCoverBoxes boxes, std::shared_ptr<WorkCoverArt> art,
                      QObject* parent = nullptr);

    // Draws the work's cover into box; a picture not loaded yet starts loading
    // and the box stays blank until pictureSettled.
    void paint(QPainter& painter, const QRect& box, const WorkCardData& work, const QFont& font);
    // The cover shows the work's picture (false while loading or for a text cover).
    bool showsPicture(const WorkCardData& work) const;
    bool showsTextCover(const WorkCardData& work) const;
Q_SIGNALS:
    // The picture kept under key came, or its last try failed: the works
    // drawn while it was read are to be drawn again.
    void pictureSettled(const QString& key, const QSet<QString>& workIds);

private:
    QCoro::Task<> load(QString address);
    QCoro::Task<> loadFromArt(QString key, WorkCardData work);
    void paintArt(QPainter& painter, const QRect& box, const WorkCardData& work);
    const QImage* pictureOf(const QString& address) const;
    // Keeps a copy no larger than a list tile's cover needs on a dense
    // screen, or for boxes of any size the picture as loaded.
    const QImage* keep(const QString& address, const QImage& image);
    QPixmap textCover(const WorkCardData& work, const QSize& size, qreal ratio, const QFont& font);

    images::ImageLoader* loader_;
    WorkCoverBoxes boxes_;
    std::shared_ptr<WorkCoverArt> art_;
    // Bounded: a long list scrolled end to end keeps the pictures near its
    // visible part; one let go is read again from the loader when it returns.
    QCache<QString, QImage> pictures_;
    QSet<QString> loading_;
    // The works drawn while their picture is read, by its key.
    QHash<QString, QSet<QString>> waiting_;
    // The keys whose picture failed, or that have none.
    QSet<QString> failed_;
    // The key of the picture each card last showed, by work id: shown
    // again while the card's new picture is read.
    QHash<QString, QString> shownKeys_;
    // Text covers shaped once a work, size and colour.
    QHash<QString, QPixmap> textCovers_;
};

}  // namespace quillory::cards

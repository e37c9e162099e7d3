#pragma once
// A screen's own covers on a painted card list: where a card's picture comes
// from and how its cover is drawn. The list's WorkCoverPictures loads the
// pictures later and keeps them, as it keeps the pictures at cover addresses.

#include "shared/cards/work_card_data.h"

#include <QCoroTask>
#include <QImage>
#include <QString>

#include <optional>

class QPainter;
class QRect;

namespace quillory::cards {

class WorkCoverArt {
public:
    virtual ~WorkCoverArt() = default;

    // What the card's picture is kept under; a new key is read anew.
    virtual QString pictureKey(const WorkCardData& card) const = 0;
    // The card's picture, or nothing when its cover is drawn without one.
    virtual QCoro::Task<std::optional<QImage>> loadPicture(WorkCardData card) = 0;
    // Draws the card's cover in box with picture, which is null for a cover
    // without one; while the picture is read (loading) it may be the card's
    // previous picture.
    virtual void paint(QPainter& painter, const QRect& box, const WorkCardData& card, const QImage* picture,
                       bool loading) = 0;
};

}  // namespace quillory::cards

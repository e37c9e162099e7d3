#pragma once
// A work card's cover picture, shared by the cover widget and the painted
// card list: how it is loaded and how it is drawn in its box.

#include <QCoroTask>
#include <QImage>
#include <QRect>
#include <QString>

#include <optional>

class QPainter;

namespace quillory::images {
class ImageLoader;
}

namespace quillory::cards {

// The picture at address, tried twice since a first failure is often a
// transient one; nothing when both tries failed. loader must outlive the load.
QCoro::Task<std::optional<QImage>> loadWorkCoverPicture(images::ImageLoader* loader, QString address);

// The cover's ground in box, clipped to its rounded corners, with picture
// (may be null) cropped to fill it.
void paintWorkCoverPicture(QPainter& painter, const QRect& box, const QImage* picture);

}  // namespace quillory::cards

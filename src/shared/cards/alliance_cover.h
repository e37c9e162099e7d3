#pragma once
// The cover of an academy card: its header background, an optional dark
// overlay with name and description, and the visibility pill.

#include "shared/cards/alliance_card_data.h"

#include <QCoroTask>
#include <QImage>
#include <QWidget>

namespace quillory::images {
class ImageLoader;
}

namespace quillory::cards {

class AllianceCover : public QWidget {
    Q_OBJECT

public:
    AllianceCover(AllianceCardData data, bool overlay, bool centredPill, images::ImageLoader* loader,
                  QWidget* parent = nullptr);

    // The text of the visibility pill.
    QString pillText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QCoro::Task<> loadImage(images::ImageLoader* loader, QString address);
    void paintBackground(QPainter& painter) const;

    AllianceCardData data_;
    bool overlay_;
    bool centredPill_;
    QImage image_;
};

}  // namespace quillory::cards

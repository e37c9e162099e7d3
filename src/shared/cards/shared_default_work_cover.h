#pragma once
// The cover a work card shows when its screen gives none: the picture at the
// work's cover address, tried twice, then the text cover.

#include "shared/cards/work_card_data.h"

#include <QCoroTask>
#include <QImage>
#include <QWidget>

namespace quillory::images {
class ImageLoader;
}

namespace quillory::cards {

class CoverTextFallback;

class SharedDefaultWorkCover : public QWidget {
    Q_OBJECT

public:
    // loader may be null: then only the text cover shows.
    SharedDefaultWorkCover(const WorkCardData& data, images::ImageLoader* loader, QWidget* parent = nullptr);

    bool showsPicture() const { return !image_.isNull(); }
    bool showsTextCover() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QCoro::Task<> loadCover(QString address);
    void showTextCover();

    images::ImageLoader* loader_;
    QImage image_;
    CoverTextFallback* textCover_;
};

}  // namespace quillory::cards

/*
 * Fetches a cover through the image loader with a second try, and draws a cover so that it fills
 * its rounded box. The two functions share no state, so a caller may load once and paint the
 * result many times.
 */
#include "shared/cards/work_cover_picture.h"

#include "core/app_error.h"
#include "shared/cards/card_theme.h"
#include "shared/images/image_loader.h"

#include <QPainter>
#include <QPainterPath>

namespace quillory::cards {

namespace {

constexpr int kCoverAttempts = 2;

}  // namespace

QCoro::Task<std::optional<QImage>> loadWorkCoverPicture(images::ImageLoader* loader, QString address) {
    for (int attempt = 0; attempt < kCoverAttempts; ++attempt) {
        // Only AppError leads to another try; any other exception leaves the coroutine at once.
        // The first load that returns ends the loop.
        try {
            QCoro::Task<QImage> loading = loader->load(address);
            co_return co_await loading;
        } catch (const AppError&) {
        }
    }
    co_return std::nullopt;
}

void paintWorkCoverPicture(QPainter& painter, const QRect& box, const QImage* picture) {
    // The clip and render hints set below must not stay on the caller's painter.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath frame;
    const double radius = box.width() * 0.04;
    frame.addRoundedRect(QRectF(box), radius, radius);
    painter.setClipPath(frame);
    const auto& scheme = cardTheme().scheme();
    painter.fillRect(box, scheme.surfaceContainerLow.isValid() ? scheme.surfaceContainerLow : scheme.surface);
    if (picture != nullptr && !picture->isNull()) {
        // A 300 x 300 picture in a 48 x 68 box scales to 68 x 68 and starts 10 pixels left of the
        // box; the clip cuts both sides.
        const QSizeF scaled = QSizeF(picture->size()).scaled(QSizeF(box.size()), Qt::KeepAspectRatioByExpanding);
        const QRectF target(box.left() + (box.width() - scaled.width()) / 2,
                            box.top() + (box.height() - scaled.height()) / 2, scaled.width(), scaled.height());
        painter.drawImage(target, *picture);
    }
    painter.restore();
}

}  // namespace quillory::cards

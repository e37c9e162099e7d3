/*
 * Turns the bytes of one picture into two PNGs of fixed size and stores them as a work's cover.
 * Decoding, drawing and encoding happen in one pool job, and saveFlatCover awaits it before it
 * touches the repository, so a picture that cannot be decoded or encoded throws before a row is
 * read or written. The row lookup then settles the cover id, and a single save call takes both
 * pictures and the metadata.
 */
#include "features/cover/application/cover_flat_cover.h"

#include "core/json.h"
#include "core/thread_pool_future.h"
#include "features/cover/data/cover_picture_decoding.h"
#include "features/story/data/story_workspace_repository.h"

#include <QBuffer>
#include <QDateTime>
#include <QImage>
#include <QImageWriter>
#include <QPainter>

#include <QCoroFuture>

#include <algorithm>
#include <chrono>

namespace quillory::cover {

namespace {

// A 1000 x 1000 picture on a 512 x 768 canvas takes the smaller ratio, 0.512 rather than 0.768, so
// it is drawn 512 x 512 with 128 background pixels above and below. Height comes before width in
// the parameters, and as both are int a swapped call still compiles.
QByteArray drawOnFlatCanvas(const QImage& picture, int height, int width) {
    QImage canvas(width, height, QImage::Format_RGB32);
    canvas.fill(QColor::fromRgb(kFlatCoverBackground));
    const double scale = std::min(double(width) / picture.width(), double(height) / picture.height());
    const double drawnWidth = picture.width() * scale;
    const double drawnHeight = picture.height() * scale;
    {
        // The block ends the painter before the canvas is encoded, so drawing is complete when the
        // writer reads it.
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF target((width - drawnWidth) / 2, (height - drawnHeight) / 2, drawnWidth, drawnHeight);
        painter.drawImage(target, picture);
    }
    QByteArray png;
    QBuffer output(&png);
    output.open(QIODevice::WriteOnly);
    QImageWriter writer(&output, "png");
    if (!writer.write(canvas) || png.isEmpty()) throw CoverPictureError(kCoverEncodingFailed);
    return png;
}

}  // namespace

QByteArray renderCoverPngNow(const QByteArray& picture, int height, int width) {
    const QImage decoded = decodeOutsideCoverPicture(picture, QSize(width, height));
    // The size test also keeps drawOnFlatCanvas from dividing by a zero width or height.
    if (decoded.isNull() || decoded.width() <= 0 || decoded.height() <= 0) throw CoverPictureError(kCoverNotDecoded);
    return drawOnFlatCanvas(decoded, height, width);
}

QFuture<FlatCoverPictures> renderFlatCoverPictures(QByteArray picture) {
    return runOnThreadPool<FlatCoverPictures>([picture] {
        FlatCoverPictures made;
        made.image = renderCoverPngNow(picture, kFlatCoverHeight, kFlatCoverWidth);
        // Both canvases are 2:3, so the finished cover fits at exactly 0.5 and the thumbnail gains
        // no bars of its own.
        made.thumbnail = renderCoverPngNow(made.image, kFlatThumbnailHeight, kFlatThumbnailWidth);
        return made;
    });
}

QCoro::Task<void> saveFlatCover(std::shared_ptr<story::StoryWorkspaceRepository> repository, QString workId,
                                QByteArray picture, QString source) {
    QFuture<FlatCoverPictures> rendering = renderFlatCoverPictures(std::move(picture));
    const FlatCoverPictures pictures = co_await rendering;
    QCoro::Task<std::optional<database::StoryWorkCover>> reading = repository->getWorkCoverIndex(workId);
    const std::optional<database::StoryWorkCover> row = co_await reading;
    QString coverId;
    if (row) {
        coverId = row->coverId;
    } else {
        const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(
                                std::chrono::system_clock::now().time_since_epoch())
                                .count();
        // Work "w1" at 1700000000000000 microseconds gives "w1_1700000000000000".
        coverId = workId + u'_' + QString::number(micros);
    }
    json::Json metadata = json::Json::object();
    metadata["coverSource"] = json::toUtf8(source);
    metadata["source"] = json::toUtf8(source);
    metadata["updatedAt"] = json::toUtf8(QDateTime::currentDateTime().toString(Qt::ISODateWithMs));
    QCoro::Task<database::StoryWorkCover> saving = repository->saveWorkCover(
        coverId, QStringLiteral("{}"), pictures.image, pictures.thumbnail, workId, std::move(metadata));
    co_await saving;
}

}  // namespace quillory::cover

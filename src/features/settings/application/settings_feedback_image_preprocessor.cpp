/*
 * Turns the bytes of a picked picture into a size-limited JPEG held in memory. The preparing call
 * drives the rest: it decodes, works out the final size, paints transparency onto white, scales,
 * derives a file name and encodes. Nothing is kept between calls apart from the size limit, and
 * the failures it detects are thrown as StateError.
 */
#include "features/settings/application/settings_feedback_image_preprocessor.h"

#include "core/app_error.h"
#include "core/text.h"
#include "shell/app_file_picker.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace quillory::settings {

namespace {

// JPEG has no alpha: transparent parts would come out black.
QImage flattenedOnWhite(const QImage& image) {
    if (!image.hasAlphaChannel()) return image.convertToFormat(QImage::Format_RGB32);
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, image);
    painter.end();
    return flat;
}

}  // namespace

QSize SettingsFeedbackImagePreprocessor::targetSize(QSize original) const {
    if (original.width() <= maxDimension_ && original.height() <= maxDimension_) return original;
    const double longer = std::max(original.width(), original.height());
    // With a limit of 800, 1600x1001 gives 1001 * 800 / 1600 = 500.5, so 800x501. The lower clamp
    // keeps a thin side from vanishing: 4000x1 gives 0.2, which rounds to 0 and is raised to 1.
    const auto scaled = [this, longer](int side) {
        const long rounded = std::lround(double(side) * maxDimension_ / longer);
        return int(std::clamp<long>(rounded, 1, maxDimension_));
    };
    return {scaled(original.width()), scaled(original.height())};
}

QString SettingsFeedbackImagePreprocessor::jpegFileName(const QString& pickedName) {
    QString segment = pickedName;
    const qsizetype slash = std::max(segment.lastIndexOf(u'/'), segment.lastIndexOf(u'\\'));
    if (slash >= 0) segment = segment.mid(slash + 1);
    const qsizetype dot = segment.lastIndexOf(u'.');
    // A dot at position 0 is no extension: "shot.v2.png" becomes "shot.v2.jpg", while ".png"
    // becomes ".png.jpg".
    if (dot > 0) segment.truncate(dot);
    QString base = text::trimmed(segment);
    if (base.isEmpty()) base = QStringLiteral("feedback-image");
    return base + QStringLiteral(".jpg");
}

ProcessedFeedbackScreenshot SettingsFeedbackImagePreprocessor::prepare(const app::PickedFile& file) const {
    if (!file.bytes || file.bytes->isEmpty()) {
        throw StateError(QStringLiteral("Selected screenshot bytes are unavailable."));
    }
    QByteArray source = *file.bytes;
    QBuffer input(&source);
    input.open(QIODevice::ReadOnly);
    QImageReader reader(&input);
    // Applies the orientation stored in the picture while decoding, so the size measured below is
    // that of the upright picture.
    reader.setAutoTransform(true);
    const QImage decoded = reader.read();
    if (decoded.isNull()) throw StateError(QStringLiteral("Selected screenshot could not be decoded."));
    const QSize target = targetSize(decoded.size());
    QImage image = flattenedOnWhite(decoded);
    // The target is already in proportion. Keeping the aspect ratio here as well could give a side
    // that differs from it by a pixel.
    if (target != image.size()) image = image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    ProcessedFeedbackScreenshot processed;
    processed.fileName = jpegFileName(file.name);
    QBuffer output(&processed.bytes);
    output.open(QIODevice::WriteOnly);
    QImageWriter writer(&output, "jpeg");
    writer.setQuality(kJpegQuality);
    if (!writer.write(image)) {
        throw StateError(QStringLiteral("The screenshot could not be encoded: ") + writer.errorString());
    }
    processed.width = image.width();
    processed.height = image.height();
    return processed;
}

}  // namespace quillory::settings

/*
 * Brings a picture into its pixel box first and then re-encodes it until the JPEG meets the byte
 * budget. prepareNow holds the whole path from input checks to result, and prepare runs that same
 * call on a pool thread. A failing check or step throws, so a returned result is within
 * maxOutputBytes_.
 */
#include "features/cover/data/cover_image_preprocessor.h"

#include "core/text.h"
#include "core/thread_pool_future.h"
#include "features/cover/data/cover_picture_decoding.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

#include <QCoroFuture>

#include <algorithm>
#include <cmath>

namespace quillory::cover {

namespace {

constexpr int kPrepQualityStep = 8;
// Not the last quality tried: the loop steps down while the quality is above this value, so 82
// goes to 74, 66 and then 58.
constexpr int kPrepLowestStepQuality = 60;
constexpr int kPrepShrinkQuality = 72;
constexpr int kPrepShrinkFloorWidth = 640;
constexpr double kPrepShrinkFactor = 0.8;

// Encodes from the pixels on each call, not from an earlier JPEG, so trying several qualities does
// not add up their losses.
QByteArray encodePreparedJpeg(const QImage& image, int quality) {
    QByteArray bytes;
    QBuffer output(&bytes);
    output.open(QIODevice::WriteOnly);
    QImageWriter writer(&output, "jpeg");
    writer.setQuality(quality);
    if (!writer.write(image)) throw AppError(QStringLiteral("image_encode_failed"), writer.errorString());
    return bytes;
}

// Keeps a side at 1 or more: a 4000x2 picture scaled by 0.2 would otherwise round to a height of
// 0.
int prepClampedRound(double value, int upper) { return int(std::clamp<long>(std::lround(value), 1, upper)); }

}  // namespace

QString CoverImageProcessingException::text() const {
    return QStringLiteral("CoverImageProcessingException: ") + message();
}

QSize CoverImagePreprocessor::fittedSize(QSize original) const {
    // The smaller ratio decides, so both sides fit: 1600x1200 in 800x450 gives 0.5 and 0.375,
    // hence 600x450.
    const double ratio = std::min(double(maxWidth_) / original.width(), double(maxHeight_) / original.height());
    if (ratio >= 1) return original;
    return {prepClampedRound(original.width() * ratio, maxWidth_), prepClampedRound(original.height() * ratio, maxHeight_)};
}

QString CoverImagePreprocessor::jpegFileName(const QString& fileName) {
    QString base = fileName.mid(fileName.lastIndexOf(u'/') + 1);
    base = base.mid(base.lastIndexOf(u'\\') + 1);
    const qsizetype dot = base.lastIndexOf(u'.');
    // Cutting at the last dot keeps earlier ones, so "a.b.png" becomes "a.b.jpg"; ".png" leaves
    // nothing and ends as "cover.jpg".
    if (dot >= 0) base.truncate(dot);
    for (QChar& c : base) {
        const char16_t u = c.unicode();
        const bool kept = (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') ||
                          u == u'.' || u == u'_' || u == u'-';
        if (!kept) c = u'_';
    }
    base = text::trimmed(base);
    if (base.isEmpty()) base = QStringLiteral("cover");
    return base + QStringLiteral(".jpg");
}

ProcessedCoverImage CoverImagePreprocessor::prepareNow(const QByteArray& bytes, const QString& fileName) const {
    if (bytes.isEmpty()) throw CoverImageProcessingException(QStringLiteral("Cover image is empty."));
    if (bytes.size() > kMaxInputBytes) throw CoverImageProcessingException(QStringLiteral("Cover image exceeds 20 MB."));
    QImage image = decodeOutsideCoverPicture(bytes);
    if (image.isNull()) throw CoverImageProcessingException(QStringLiteral("Cover image could not be decoded."));
    const QSize fitted = fittedSize(image.size());
    if (fitted != image.size()) image = image.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    int quality = kInitialQuality;
    QByteArray encoded = encodePreparedJpeg(image, quality);
    while (encoded.size() > maxOutputBytes_ && quality > kPrepLowestStepQuality) {
        quality -= kPrepQualityStep;
        encoded = encodePreparedJpeg(image, quality);
    }
    // Only the width ends the shrinking: 1200 goes to 960, 768 and 614, while a picture 640 wide
    // or less is not shrunk, however tall it is.
    while (encoded.size() > maxOutputBytes_ && image.width() > kPrepShrinkFloorWidth) {
        const int width = prepClampedRound(image.width() * kPrepShrinkFactor, maxWidth_);
        // Derived from the rounded width and the current size to hold the shape: 800x450 becomes
        // 640x360.
        const int height = std::max(1, int(std::lround(double(image.height()) * width / image.width())));
        image = image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        encoded = encodePreparedJpeg(image, kPrepShrinkQuality);
    }
    if (encoded.size() > maxOutputBytes_) {
        throw CoverImageProcessingException(
            QStringLiteral("Cover image exceeds %1 MB after resizing.").arg(maxOutputBytes_ / (1024 * 1024)));
    }
    return ProcessedCoverImage{encoded, jpegFileName(fileName), QStringLiteral("image/jpeg")};
}

QCoro::Task<ProcessedCoverImage> CoverImagePreprocessor::prepare(QByteArray bytes, QString fileName) const {
    // The pool thread gets copies, so the work does not depend on this object while the coroutine
    // is suspended.
    const CoverImagePreprocessor settings = *this;
    QFuture<ProcessedCoverImage> working = runOnThreadPool<ProcessedCoverImage>(
        [settings, bytes, fileName] { return settings.prepareNow(bytes, fileName); });
    ProcessedCoverImage processed = co_await working;
    co_return processed;
}

}  // namespace quillory::cover

#pragma once
// Turns a picked picture into a JPEG within a byte budget and a box for the
// community and submission uploads: the quality goes down first, the size
// second; a picture that cannot be brought under the budget is refused.
// Decoding and encoding run on the thread pool.
//
//     const ProcessedCoverImage image = co_await kAcademyCoverPreprocessor.prepare(bytes, name);

#include "core/app_error.h"

#include <QByteArray>
#include <QCoroTask>
#include <QSize>
#include <QString>

namespace quillory::cover {

struct ProcessedCoverImage {
    QByteArray bytes;
    QString fileName;
    QString mimeType = QStringLiteral("image/jpeg");
};

class CoverImageProcessingException : public AppError {
public:
    explicit CoverImageProcessingException(QString message)
        : AppError(QStringLiteral("cover_image_processing"), std::move(message)) {}
    // "CoverImageProcessingException: " and the message.
    QString text() const;
};

class CoverImagePreprocessor {
public:
    static constexpr qint64 kMaxInputBytes = 20LL * 1024 * 1024;
    static constexpr int kInitialQuality = 82;

    constexpr CoverImagePreprocessor(qint64 maxOutputBytes, int maxWidth, int maxHeight)
        : maxOutputBytes_(maxOutputBytes), maxWidth_(maxWidth), maxHeight_(maxHeight) {}

    qint64 maxOutputBytes() const { return maxOutputBytes_; }
    int maxWidth() const { return maxWidth_; }
    int maxHeight() const { return maxHeight_; }

    // Fails with CoverImageProcessingException for an empty, oversized,
    // undecodable or incompressible picture.
    QCoro::Task<ProcessedCoverImage> prepare(QByteArray bytes, QString fileName) const;
    // The same, on the calling thread.
    ProcessedCoverImage prepareNow(const QByteArray& bytes, const QString& fileName) const;

    // The size a picture is fitted to in the box; unchanged when it fits.
    QSize fittedSize(QSize original) const;
    // The name's last path part without its extension, cleaned, with ".jpg".
    static QString jpegFileName(const QString& fileName);

private:
    qint64 maxOutputBytes_;
    int maxWidth_;
    int maxHeight_;
};

// The four uses' settings.
inline constexpr CoverImagePreprocessor kAcademyCoverPreprocessor(2LL * 1024 * 1024, 800, 450);
inline constexpr CoverImagePreprocessor kAcademyHeaderPreprocessor(2LL * 1024 * 1024, 800, 450);
inline constexpr CoverImagePreprocessor kAuthorProfileCoverPreprocessor(2LL * 1024 * 1024, 800, 450);
inline constexpr CoverImagePreprocessor kSubmissionCoverPreprocessor(1LL * 1024 * 1024, 1200, 1200);
// The academy header passes the picked path's last part, or this without one.
inline const QString kAcademyHeaderFallbackFileName = QStringLiteral("community_cover.png");
inline const QString kAuthorProfileCoverFileName = QStringLiteral("author-cover");

}  // namespace quillory::cover

#pragma once
// The flat cover: a picture fitted on a dark canvas as the work's cover image
// and thumbnail, with an empty design, saved as the work's current cover.
// Decoding, drawing and encoding run on the thread pool, so a 20 MiB photo
// never stalls the window.
//
//     co_await saveFlatCover(repository, workId, bytes, QStringLiteral("upload"));

#include "features/cover/data/cover_picture_decoding.h"

#include <QByteArray>
#include <QColor>
#include <QCoroTask>
#include <QFuture>
#include <QString>

#include <memory>

namespace quillory::story {
class StoryWorkspaceRepository;
}

namespace quillory::cover {

inline const QString kCoverEncodingFailed = QStringLiteral("Cover encoding failed");
inline const QString kCoverNotDecoded = QStringLiteral("Cover image could not be decoded.");
inline constexpr QRgb kFlatCoverBackground = 0xff151515;
inline constexpr int kFlatCoverWidth = 512;
inline constexpr int kFlatCoverHeight = 768;
inline constexpr int kFlatThumbnailWidth = 256;
inline constexpr int kFlatThumbnailHeight = 384;

struct FlatCoverPictures {
    QByteArray image;
    QByteArray thumbnail;
};

// The picture scaled to fit width x height (a small one enlarged), centred
// on the dark canvas, as PNG. CoverPictureError when it does not decode or encode.
QByteArray renderCoverPngNow(const QByteArray& picture, int height, int width);
// The cover image and, drawn from it, the thumbnail, on the thread pool.
QFuture<FlatCoverPictures> renderFlatCoverPictures(QByteArray picture);

// The cover id is the cover row's, else the work id, "_" and the
// microseconds since the epoch; the metadata names the source ("upload" or
// "ai") as "coverSource" and "source" with the local time as "updatedAt".
// Any failure propagates and leaves the previous cover.
QCoro::Task<void> saveFlatCover(std::shared_ptr<story::StoryWorkspaceRepository> repository, QString workId,
                                QByteArray picture, QString source);

}  // namespace quillory::cover

#pragma once
// Hands a PNG to the device's picture gallery: written to a file in the
// temporary folder first, which stays there whatever the gallery answers.

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <memory>

namespace quillory::platform {
class PictureGallerySaver;
}

namespace quillory::app {

// The failure of a gallery that refused the file, or of no gallery at all.
inline constexpr const char* kGallerySaveFailedMessage = "保存到相册失败";

// The name is trimmed ("cover.png" when blank) and kept to its last path
// part. Folder and write failures throw an AppError naming the file; no saver,
// or an answer whose "isSuccess" is not true, throws AppError
// "gallery_save_failed" with kGallerySaveFailedMessage. An empty folder is
// the system's temporary folder.
QCoro::Task<void> exportPngToDeviceImpl(QByteArray bytes, QString fileName,
                                        std::shared_ptr<platform::PictureGallerySaver> saver,
                                        QString temporaryFolder = {});

}  // namespace quillory::app

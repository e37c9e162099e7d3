#pragma once
// Asks the system's file-open dialog for one image file and reads it. The
// editor's image actions and the background pickers use its bytes; callers
// apply their own size limits.

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <optional>

namespace quillory::app {
class AppFilePicker;
}

namespace quillory::cover {

struct CoverPickedImage {
    QString name;
    QByteArray bytes;
    // By the file's extension ("image/png", "image/jpeg", ...).
    QString mediaType;
};

// None when the dialog is cancelled, nothing is chosen or the file is empty;
// a failure of the dialog reaches the caller.
QCoro::Task<std::optional<CoverPickedImage>> pickCoverImage(const app::AppFilePicker& picker);

}  // namespace quillory::cover

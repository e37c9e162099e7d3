/*
 * Runs the file picker for a single image and turns its answer into a name, bytes and media type.
 * The type comes from the file name alone; the bytes are not inspected.
 */
#include "features/cover/application/pick_cover_image.h"

#include "shell/app_file_picker.h"

#include <QFileInfo>

namespace quillory::cover {
namespace {

QString pickCoverImageMediaType(const QString& name) {
    // Only the part after the last dot counts, in any case: "cover.old.JPG" gives "image/jpeg".
    const QString extension = QFileInfo(name).suffix().toLower();
    if (extension == QLatin1String("jpg") || extension == QLatin1String("jpeg")) return QStringLiteral("image/jpeg");
    if (extension == QLatin1String("webp")) return QStringLiteral("image/webp");
    if (extension == QLatin1String("gif")) return QStringLiteral("image/gif");
    if (extension == QLatin1String("svg")) return QStringLiteral("image/svg+xml");
    // Also the answer for a missing or unlisted extension.
    return QStringLiteral("image/png");
}

}  // namespace

QCoro::Task<std::optional<CoverPickedImage>> pickCoverImage(const app::AppFilePicker& picker) {
    QCoro::Task<std::optional<app::FilePickerResult>> picking = picker.pickFiles(app::FilePickerType::Image, false);
    const std::optional<app::FilePickerResult> result = co_await picking;
    if (!result || result->files.empty()) co_return std::nullopt;
    const app::PickedFile& file = result->files.front();
    if (!file.bytes || file.bytes->isEmpty()) co_return std::nullopt;
    co_return CoverPickedImage{file.name, *file.bytes, pickCoverImageMediaType(file.name)};
}

}  // namespace quillory::cover

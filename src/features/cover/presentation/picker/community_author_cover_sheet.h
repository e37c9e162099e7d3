#pragma once
// The chooser of one's own author profile cover: the built-in pictures
// (the picture catalogue without its first entry, only entries with a
// preview), a photo from the disk or one found online. Every choice goes
// through the caller's uploader; the result is the uploaded address.
//
//     const std::optional<QString> url = co_await showCommunityAuthorCoverSheet(page, upload, services);

#include "features/cover/presentation/picker/cover_picker_sheet.h"

#include <QCoroTask>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

namespace quillory::assets {
class AppAssetStore;
}

namespace quillory::cover {

// The presets; an unreadable catalogue gives none.
QCoro::Task<std::vector<CoverPickerPresetItem>> loadCommunityAuthorCoverPresets(
    std::shared_ptr<assets::AppAssetStore> assets);

// None when dismissed, when nothing was uploaded, or when the context went
// while the presets loaded.
QCoro::Task<std::optional<QString>> showCommunityAuthorCoverSheet(QWidget* context, CoverUploader upload,
                                                                  CoverPickerServices services);

}  // namespace quillory::cover

#pragma once
// The built-in cover pictures as the picture picker offers them.

#include "features/cover/data/cover_legacy_catalog.h"
#include "shared/image_picker/preset_picture_source.h"

namespace quillory::cover {

class CoverPresetPictureSource final : public image_picker::PresetPictureSource {
public:
    explicit CoverPresetPictureSource(const assets::AppAssetStore& assets) : catalogue_(assets) {}

    QCoro::Task<QList<image_picker::PresetPicture>> loadPresetPictures() override;

private:
    CoverLegacyCatalog catalogue_;
};

}  // namespace quillory::cover

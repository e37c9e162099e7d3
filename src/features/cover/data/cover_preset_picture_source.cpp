/*
 * Hands the picker the name and preview path of each catalogue picture in file order; entries
 * without a preview are kept, and load errors pass through.
 */
#include "features/cover/data/cover_preset_picture_source.h"

namespace quillory::cover {

QCoro::Task<QList<image_picker::PresetPicture>> CoverPresetPictureSource::loadPresetPictures() {
    const QList<CoverLegacyCatalogItem> items = co_await catalogue_.loadPictures();
    QList<image_picker::PresetPicture> pictures;
    pictures.reserve(items.size());
    for (const CoverLegacyCatalogItem& item : items) {
        pictures.append({item.name, item.previewAssetPath});
    }
    co_return pictures;
}

}  // namespace quillory::cover

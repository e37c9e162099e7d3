#pragma once
// Where the font tests find the built assets and the shipped font catalogue.

#include "test_locations.h"
#include "shared/appearance/fonts/app_font_catalog.h"

#include <QString>

namespace quillory::appearance::test {

inline QString assetFolder() { return ::quillory::test::builtAssetFolder(); }
inline const QString kCatalog = QString::fromLatin1(kFontCatalogAsset);

}  // namespace quillory::appearance::test

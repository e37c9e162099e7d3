#pragma once
// Where the font tests find the built assets and the shipped font catalogue.

#include "shared/appearance/fonts/app_font_catalog.h"

#include <QString>

namespace quillory::appearance::test {

inline const QString kAssetFolder = QStringLiteral(QUILLORY_TEST_ASSET_FOLDER);
inline const QString kCatalog = QString::fromLatin1(kFontCatalogAsset);

}  // namespace quillory::appearance::test

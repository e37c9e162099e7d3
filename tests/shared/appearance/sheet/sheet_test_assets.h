#pragma once
// Where the sheet tests find the built assets.

#include <QString>

namespace quillory::appearance::test {

inline const QString kAssetFolder = QStringLiteral(QUILLORY_TEST_ASSET_FOLDER);

}  // namespace quillory::appearance::test

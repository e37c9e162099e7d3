#pragma once
// Where the sheet tests find the built assets.

#include "test_locations.h"
#include <QString>

namespace quillory::appearance::test {

inline QString assetFolder() { return ::quillory::test::builtAssetFolder(); }

}  // namespace quillory::appearance::test

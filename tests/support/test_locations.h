#pragma once
// Where tests find the build and the source tree, worked out at run time
// from the test executable's place in the build folder ("<build>/tests/"),
// so that no absolute path is compiled in and a second clone reuses the
// compiler cache.

#include <QString>

namespace quillory::test {

// The build folder.
QString buildFolder();
// A path inside the build folder, such as "data/assets".
QString buildPath(const QString& relative);
// The assets as the build puts them beside the library ("<build>/data/assets").
QString builtAssetFolder();
// The source tree the build was configured from.
QString sourceFolder();
// The assets of the source tree.
QString sourceAssetFolder();

}  // namespace quillory::test

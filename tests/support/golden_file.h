#pragma once
// Golden files: expected texts kept as UTF-8 under tests/fixtures, compared
// with what the code produced, reporting the first line that differs.

#include <QString>

namespace quillory::test {

// The whole file tests/fixtures/<relative>, decoded as UTF-8, every byte
// kept (no line-ending conversion). Fails the process when it is missing.
QString readGoldenFile(const QString& relative);

// Empty when the texts are equal; otherwise "line <n>:" with the expected
// and the actual line (1-based; a missing line shows as "<end of text>").
QString goldenMismatch(const QString& expected, const QString& actual);

}  // namespace quillory::test

#pragma once
// Orders release versions by their numeric parts: one leading "v" is
// dropped, build ("+...") and pre-release ("-...") suffixes are ignored,
// and a missing or non-numeric part counts as 0. So "v1.2" equals "1.2.0",
// "1.10.0" is greater than "1.9.9" and "2.0.0-beta+5" equals "2.0.0".

#include <QList>
#include <QString>

namespace quillory::settings {

QList<qint64> appVersionParts(const QString& version);

// Negative, zero or positive as left is older than, equal to or newer than right.
int compareAppVersions(const QString& left, const QString& right);

}  // namespace quillory::settings

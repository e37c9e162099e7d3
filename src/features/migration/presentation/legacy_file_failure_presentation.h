#pragma once
// How a failed legacy file import is explained: the code of the failure
// picks a localisation key. Exact, case-sensitive comparisons.

#include <QString>

namespace quillory::migration {

enum class LegacyQdocCloudFileFailureKind { existingContentProtected, invalidOrChangedBackup, generic };

LegacyQdocCloudFileFailureKind legacyQdocCloudFileFailureKind(const QString& code);
QString legacyQdocCloudFileFailureMessageKey(const QString& code);
QString legacyArchiveFileFailureMessageKey(const QString& code);

}  // namespace quillory::migration

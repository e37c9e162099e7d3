/*
 * Fills the AppError base of the backup failures; a type error for "sizeBytes" that expected "an
 * integer" reads: "sizeBytes" must be an integer.
 */
#include "features/cloud_backup/domain/portable_backup_errors.h"

namespace quillory::cloud_backup {

PortableBackupFormatError::PortableBackupFormatError(const char* code)
    : AppError(QLatin1String(code), QLatin1String(code)) {}

PortableBackupStateError::PortableBackupStateError(const char* code)
    : AppError(QLatin1String(code), QLatin1String(code)) {}

PortableBackupTypeError::PortableBackupTypeError(const QString& member, const QString& expected)
    : AppError(QStringLiteral("type_error"), QStringLiteral("\"%1\" must be %2.").arg(member, expected)) {}

}  // namespace quillory::cloud_backup

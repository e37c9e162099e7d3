#pragma once
// What an upload raises when the server says the account's storage is full,
// so callers can offer the clean-up page instead of a plain failure.

#include "core/app_error.h"

namespace quillory::cloud_backup {

class StorageQuotaExceededException : public AppError {
public:
    static inline const QString kCode = QStringLiteral("upload_storage_quota_exceeded");

    explicit StorageQuotaExceededException(QString message = QStringLiteral("Cloud storage is full."))
        : AppError(kCode, std::move(message)) {}

    // HTTP 507, or the server's error code "upload_storage_quota_exceeded".
    static bool isQuotaReply(int httpStatus, const QString& errorCode);
};

}  // namespace quillory::cloud_backup

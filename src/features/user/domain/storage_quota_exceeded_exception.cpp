/*
 * Recognises a full-storage reply by either sign alone; the code is compared trimmed and without
 * regard to case.
 */
#include "features/user/domain/storage_quota_exceeded_exception.h"

namespace quillory::cloud_backup {

bool StorageQuotaExceededException::isQuotaReply(int httpStatus, const QString& errorCode) {
    return httpStatus == 507 || errorCode.trimmed().compare(kCode, Qt::CaseInsensitive) == 0;
}

}  // namespace quillory::cloud_backup

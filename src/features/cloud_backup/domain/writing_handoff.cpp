/*
 * Builds the ticket client's failure, keeping the status and passing the code and message text to
 * AppError.
 */
#include "features/cloud_backup/domain/writing_handoff.h"

namespace quillory::cloud_backup {

WritingHandoffRemoteException::WritingHandoffRemoteException(const QString& code, int status)
    : AppError(code, QStringLiteral("WritingHandoffRemoteException(%1, %2)").arg(code).arg(status)),
      status_(status) {}

}  // namespace quillory::cloud_backup

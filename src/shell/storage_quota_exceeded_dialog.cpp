/*
 * Fills the shared confirmation dialog with the localized storage texts, waits for the answer and
 * runs the callback on a yes.
 */
#include "shell/storage_quota_exceeded_dialog.h"

#include "l10n/localized_text.h"
#include "shell/app_confirm_dialog.h"

namespace quillory::app {

QCoro::Task<void> showStorageQuotaExceededDialog(QWidget* anchor, std::function<void()> openCloudSpace) {
    QCoro::Task<bool> asking =
        confirmAppAction(anchor, {.contentKey = QStringLiteral("storage-quota-exceeded"),
                                  .title = l10n::textOf(QStringLiteral("storageQuotaExceededTitle")),
                                  .body = l10n::textOf(QStringLiteral("storageQuotaExceededMessage")),
                                  .cancelText = l10n::textOf(QStringLiteral("cancel")),
                                  .confirmText = l10n::textOf(QStringLiteral("cloudSpaceCleanUp")),
                                  .bodyName = QStringLiteral("storage-quota-message"),
                                  .cancelName = QStringLiteral("storage-quota-cancel"),
                                  .confirmName = QStringLiteral("storage-quota-clean-up")});
    // The wait comes first in the condition, so the dialog is shown even when openCloudSpace is
    // empty; the second test then keeps an empty function from being called, which would throw.
    if (co_await asking && openCloudSpace) openCloudSpace();
}

}  // namespace quillory::app

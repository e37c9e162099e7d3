/*
 * Implements the two asynchronous steps the message screens share: refreshing the unread counts,
 * and asking before a message is deleted.
 */
#include "features/message/presentation/message_screen_services.h"

#include "features/message/application/message_unread_notifier.h"
#include "l10n/app_localizations.h"

namespace quillory::message {

QCoro::Task<void> MessageScreenServices::refreshUnread() const {
    const QPointer<MessageUnreadNotifier> notifier = unread;
    if (notifier.isNull()) co_return;
    QCoro::Task<void> refreshing = notifier->refresh();
    co_await refreshing;
}

QCoro::Task<bool> deleteMessageAsked(MessageScreenServices services, QPointer<QWidget> asker, QString messageId) {
    QCoro::Task<bool> asking = services.confirmDelete(asker);
    const bool confirmed = co_await asking;
    // A page that went during the question counts as a refusal, so nothing is deleted.
    if (asker.isNull() || !confirmed) co_return false;
    if (services.trimmedUserId().isEmpty() || messageId.trimmed().isEmpty()) co_return false;
    try {
        QCoro::Task<void> deleting = services.repository->deleteMessage(messageId);
        co_await deleting;
    } catch (...) {
        // Checked again, since the page may have gone during the deletion; a deletion that
        // succeeds still returns true then.
        if (!asker.isNull()) services.tell(l10n::AppLocalizations::of().messageDeleteFailed());
        co_return false;
    }
    co_return true;
}

}  // namespace quillory::message

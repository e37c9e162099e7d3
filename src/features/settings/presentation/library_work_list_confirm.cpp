/*
 * Passes the library's questions on to the app's confirm dialog and returns its answer.
 * confirmLibraryDeletion fills in the fixed button texts and names and goes through
 * confirmLibraryAction, which hands every field on and adds the one body name that all these
 * dialogs share.
 */
#include "features/settings/presentation/library_work_list_confirm.h"

#include "l10n/app_localizations.h"
#include "shell/app_confirm_dialog.h"

namespace quillory::library {

// The confirmation is taken by value, so the coroutine owns its strings and can move them on
// without touching the caller's.
QCoro::Task<bool> confirmLibraryAction(QWidget* anchor, LibraryConfirmation confirmation) {
    QCoro::Task<bool> asking = app::confirmAppAction(anchor, {.contentKey = std::move(confirmation.contentKey),
                                                               .title = std::move(confirmation.title),
                                                               .body = std::move(confirmation.body),
                                                               .cancelText = std::move(confirmation.cancelText),
                                                               .confirmText = std::move(confirmation.confirmText),
                                                               .bodyName = QStringLiteral("library-confirm-body"),
                                                               .cancelName = std::move(confirmation.cancelName),
                                                               .confirmName = std::move(confirmation.confirmName)});
    co_return co_await asking;
}

// Only the key, title and body vary between deletions. The button texts are looked up at each
// call, so they follow the localizations in force when the question is asked.
QCoro::Task<bool> confirmLibraryDeletion(QWidget* anchor, QString contentKey, QString title, QString body) {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    QCoro::Task<bool> asking = confirmLibraryAction(
        anchor, {.contentKey = std::move(contentKey),
                 .title = std::move(title),
                 .body = std::move(body),
                 .cancelText = texts.cancel(),
                 .confirmText = texts.actionDeletePermanently(),
                 .cancelName = QString(kLibraryConfirmCancelName),
                 .confirmName = QString(kLibraryConfirmDeleteName)});
    co_return co_await asking;
}

}  // namespace quillory::library

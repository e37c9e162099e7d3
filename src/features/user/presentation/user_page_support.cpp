/*
 * Holds small helpers for the account pages: a null-tolerant busy test, a wrapper that fills in
 * the shared confirmation dialog, a name-to-icon mapping and a card with a ready column.
 */
#include "features/user/presentation/user_page_support.h"

#include "features/user/application/user_session_notifier.h"
#include "l10n/localized_text.h"
#include "shell/app_confirm_dialog.h"

#include <QBoxLayout>

namespace quillory::user {

bool userSessionBusy(const UserSessionNotifier* session) {
    return session != nullptr && session->state().status == UserSessionStatus::busy;
}

// confirmation is taken by value and so lives in the coroutine while the dialog is open. Its name
// is copied, not moved, because the later fields build on it: "x" gives "x-body", "x-cancel" and
// "x-confirm". Each such dialog is marked destructive.
QCoro::Task<bool> confirmUserAction(QWidget* anchor, UserConfirmation confirmation) {
    QCoro::Task<bool> asking =
        app::confirmAppAction(anchor, {.contentKey = confirmation.name,
                                       .title = std::move(confirmation.title),
                                       .body = std::move(confirmation.body),
                                       .cancelText = l10n::textOf(QStringLiteral("cancel")),
                                       .confirmText = std::move(confirmation.confirmText),
                                       .bodyName = confirmation.name + QStringLiteral("-body"),
                                       .cancelName = confirmation.name + QStringLiteral("-cancel"),
                                       .confirmName = confirmation.name + QStringLiteral("-confirm"),
                                       .destructive = true});
    co_return co_await asking;
}

// Matches case-sensitive prefixes, so "apartment_outlined" also gives the apartment icon. An empty
// name gets the chevron.
appearance::AppIconRole userPageIconNamed(const QString& name) {
    if (name.startsWith(u"apartment")) return appearance::AppIconRole::apartment;
    if (name.startsWith(u"badge")) return appearance::AppIconRole::badge;
    if (name.startsWith(u"link")) return appearance::AppIconRole::link;
    return appearance::AppIconRole::chevronRight;
}

// name becomes the object name as it stands. Callers add their content through column().
UserPageCard::UserPageCard(const QString& name, QWidget* parent) : QFrame(parent) {
    setObjectName(name);
    setProperty("appRole", QStringLiteral("card"));
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(16, 16, 16, 16);
    column_->setSpacing(8);
}

}  // namespace quillory::user

#include "moc_user_page_support.cpp"

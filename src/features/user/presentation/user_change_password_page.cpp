/*
 * Lays out three obscured fields, a submit button and two error labels, and runs the password
 * change as a coroutine. Every edit and every session change goes through refresh(), which
 * recomputes the button and all error texts from the fields, localError_ and the session's state.
 * submit() repeats the checks on the new password, because the Enter key reaches it without
 * passing the button's enabled state. Two error sources stay apart: localError_ belongs to this
 * page, the other text to the session.
 */
#include "features/user/presentation/user_change_password_page.h"

#include "core/app_error.h"
#include "core/spawn_logged.h"
#include "core/text.h"
#include "features/user/application/user_session_notifier.h"
#include "features/user/presentation/user_auth_page_frame.h"
#include "features/user/presentation/user_form_field.h"
#include "features/user/presentation/user_page_support.h"
#include "l10n/localized_text.h"
#include "shell/app_toast_service.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace quillory::user {

UserChangePasswordPage::UserChangePasswordPage(UserSessionNotifier* session,
                                               std::shared_ptr<app::AppToastService> toast,
                                               UserAuthNavigation navigation, QWidget* parent)
    : QWidget(parent), session_(session), toast_(std::move(toast)), navigation_(std::move(navigation)) {
    const UserAuthPageFrame frame =
        buildUserAuthPageFrame(*this, QStringLiteral("user-change-password"),
                               l10n::textOf(QStringLiteral("userChangePasswordTitle")),
                               [this] { navigation_.popOrGoNamed(QStringLiteral("home")); });
    // fields and names run in parallel: index pairs the first field with the first object name,
    // and so on. A new field needs an entry in both arrays.
    const std::pair<UserFormField**, const char*> fields[] = {{&current_, "userCurrentPasswordLabel"},
                                                              {&newPassword_, "userNewPasswordLabel"},
                                                              {&confirm_, "userConfirmPasswordLabel"}};
    const char* names[] = {"user-change-password-current", "user-change-password-new",
                           "user-change-password-confirm"};
    int index = 0;
    for (const auto& [field, key] : fields) {
        *field = new UserFormField(l10n::textOf(QLatin1String(key)), frame.body);
        (*field)->input()->setObjectName(QLatin1String(names[index++]));
        (*field)->setObscured();
        frame.column->addWidget(*field);
        connect((*field)->input(), &QLineEdit::textChanged, this, [this] { refresh(); });
        // Enter submits too, and the local checks then say why.
        connect((*field)->input(), &QLineEdit::returnPressed, this, [this] {
            // The button is disabled while the session is busy, but Enter still arrives, so a
            // second request has to be stopped here.
            if (!isBusy()) spawnLogged(submit(), QStringLiteral("[UserChangePasswordPage] change: "));
        });
    }
    newPassword_->setHelperText(l10n::textOf(QStringLiteral("userRegisterPasswordHint")));
    submit_ = userAuthButton(l10n::textOf(QStringLiteral("userChangePasswordSubmit")),
                             QStringLiteral("user-change-password-submit"), frame.body);
    frame.column->addWidget(submit_);
    localErrorLabel_ = userAuthErrorLabel(QStringLiteral("user-change-password-local-error"), frame.body);
    frame.column->addWidget(localErrorLabel_);
    sessionError_ = userAuthErrorLabel(QStringLiteral("user-change-password-error"), frame.body);
    frame.column->addWidget(sessionError_);

    connect(submit_, &QPushButton::clicked, this,
            [this] { spawnLogged(submit(), QStringLiteral("[UserChangePasswordPage] change: ")); });
    if (session_ != nullptr) connect(session_, &UserSessionNotifier::changed, this, [this] { refresh(); });
    // Has to come last: refresh() dereferences the button and both error labels, which are still
    // null while the loop above runs.
    refresh();
}

bool UserChangePasswordPage::isBusy() const {
    return userSessionBusy(session_);
}

// Governs the button only. Lengths count UTF-16 units, so a character outside the basic plane
// counts as two.
bool UserChangePasswordPage::submittable() const {
    return !isBusy() && !current_->text().isEmpty() &&
           newPassword_->text().size() >= kUserPasswordMinLength && confirm_->text() == newPassword_->text();
}

void UserChangePasswordPage::refresh() {
    // An empty field shows no error, so an untouched form stays quiet. Lengths from 1 to
    // kUserPasswordMinLength - 1 show it, and it goes away on reaching the minimum.
    const qsizetype length = newPassword_->text().size();
    newPassword_->setErrorText(
        length > 0 && length < kUserPasswordMinLength
            ? std::optional<QString>(l10n::textOf(QStringLiteral("userPasswordLengthInvalid")))
            : std::nullopt);
    submit_->setEnabled(submittable());
    showUserAuthError(localErrorLabel_, localError_);
    showUserAuthError(sessionError_, session_ != nullptr ? session_->state().errorMessage : std::nullopt);
}

QCoro::Task<void> UserChangePasswordPage::submit() {
    localError_.reset();
    // Mismatch is tested first, so a new password that is both too short and different from its
    // confirmation reports the mismatch. The text stays until the next submit; typing does not
    // remove it.
    if (newPassword_->text() != confirm_->text()) {
        localError_ = l10n::textOf(QStringLiteral("userPasswordMismatch"));
    } else if (newPassword_->text().size() < kUserPasswordMinLength) {
        localError_ = l10n::textOf(QStringLiteral("userPasswordLengthInvalid"));
    }
    refresh();
    if (localError_ || session_ == nullptr) co_return;
    // The page may be destroyed while the request runs, so no member may be touched after the
    // await before self has been tested.
    QPointer<UserChangePasswordPage> self(this);
    bool changed = false;
    try {
        QCoro::Task<bool> changing = session_->changePassword(current_->text(), newPassword_->text());
        changed = co_await changing;
    } catch (const StateError& error) {
        // Refused before any request (no signed-in session): the session holds no text for it.
        if (self) localError_ = error.message();
    } catch (...) {
        // The session holds the failure's text, shown under the form.
    }
    if (!self) co_return;
    // A false result and a caught exception both end here, with the fields left as typed for
    // another try.
    if (!changed) {
        refresh();
        co_return;
    }
    if (toast_) toast_->showSuccess(l10n::textOf(QStringLiteral("userPasswordChangedSuccess")));
    // Each field that held text emits textChanged here and so runs refresh() in between. The call
    // below shows the final, empty state with the button disabled.
    for (UserFormField* field : {current_, newPassword_, confirm_}) field->input()->clear();
    refresh();
}

}  // namespace quillory::user

#include "moc_user_change_password_page.cpp"

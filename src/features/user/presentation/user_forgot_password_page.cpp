/*
 * Shows one e-mail field with a submit button and sends the reset request through the session.
 * Edits and session changes both lead to refresh(), which derives the format error, the button
 * state, the result line and the session's error from current data. submit() stores the returned
 * message in result_ and refreshes by itself only on success; a failure becomes visible through
 * the session's changed signal.
 */
#include "features/user/presentation/user_forgot_password_page.h"

#include "core/spawn_logged.h"
#include "features/user/application/user_session_notifier.h"
#include "features/user/presentation/user_auth_page_frame.h"
#include "features/user/presentation/user_form_field.h"
#include "features/user/presentation/user_page_support.h"
#include "l10n/localized_text.h"
#include "shared/forms/form_input_rules.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace quillory::user {

// session is not owned and may be null: the form then still checks the address, but submit()
// returns at once.
UserForgotPasswordPage::UserForgotPasswordPage(UserSessionNotifier* session, UserAuthNavigation navigation,
                                               QWidget* parent)
    : QWidget(parent), session_(session), navigation_(std::move(navigation)) {
    const UserAuthPageFrame frame =
        buildUserAuthPageFrame(*this, QStringLiteral("user-forgot-password"),
                               l10n::textOf(QStringLiteral("userForgotPasswordTitle")),
                               [this] { navigation_.popOrGoNamed(QStringLiteral("home")); });
    frame.column->addWidget(
        userAuthLabel(l10n::textOf(QStringLiteral("userForgotPasswordSubtitle")), "bodyMedium", frame.body));
    email_ = new UserFormField(l10n::textOf(QStringLiteral("userEmailLabel")), frame.body);
    email_->input()->setObjectName(QStringLiteral("user-forgot-password-email"));
    email_->input()->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    frame.column->addWidget(email_);
    submit_ = userAuthButton(l10n::textOf(QStringLiteral("userForgotPasswordSubmit")),
                             QStringLiteral("user-forgot-password-submit"), frame.body);
    frame.column->addWidget(submit_);
    resultLabel_ = userAuthLabel(QString(), "bodyMedium", frame.body);
    resultLabel_->setObjectName(QStringLiteral("user-forgot-password-result"));
    frame.column->addWidget(resultLabel_);
    sessionError_ = userAuthErrorLabel(QStringLiteral("user-forgot-password-error"), frame.body);
    frame.column->addWidget(sessionError_);

    connect(email_->input(), &QLineEdit::textChanged, this, [this] { refresh(); });
    connect(submit_, &QPushButton::clicked, this,
            [this] { spawnLogged(submit(), QStringLiteral("[UserForgotPasswordPage] reset: ")); });
    if (session_ != nullptr) connect(session_, &UserSessionNotifier::changed, this, [this] { refresh(); });
    // Sets the first state: the button is disabled for the empty field, and the result line is
    // hidden.
    refresh();
}

bool UserForgotPasswordPage::submittable() const {
    // The same address rule decides the error text in refresh() and the early return in submit(),
    // so the three have to change together.
    return !userSessionBusy(session_) && forms::FormInputRules::isEmail(email_->text());
}

void UserForgotPasswordPage::refresh() {
    const QString email = email_->text();
    // Blank input, such as a few spaces, shows no format error; the message appears only once
    // there is something to judge.
    email_->setErrorText(
        !email.trimmed().isEmpty() && !forms::FormInputRules::isEmail(email)
            ? std::optional<QString>(l10n::textOf(QStringLiteral("userRegisterEmailFormatInvalid")))
            : std::nullopt);
    submit_->setEnabled(submittable());
    // result_ outlives later edits and failed requests, so an earlier result can stand above a
    // newer session error.
    resultLabel_->setText(result_.value_or(QString()));
    resultLabel_->setVisible(result_.has_value());
    showUserAuthError(sessionError_, session_ != nullptr ? session_->state().errorMessage : std::nullopt);
}

QCoro::Task<void> UserForgotPasswordPage::submit() {
    if (session_ == nullptr || !forms::FormInputRules::isEmail(email_->text())) co_return;
    QPointer<UserForgotPasswordPage> self(this);
    // Stays empty when the request throws, which is how the code after the await tells failure
    // from success.
    std::optional<QString> message;
    try {
        // The repository trims the address.
        QCoro::Task<QString> requesting = session_->requestPasswordReset(email_->text());
        message = co_await requesting;
    } catch (...) {
        // The session holds the failure's text, shown under the form.
    }
    // self comes first: the page may have been destroyed during the request, and result_ would
    // then be gone with it.
    if (!self || !message) co_return;
    result_ = *message;
    refresh();
}

}  // namespace quillory::user

#include "moc_user_forgot_password_page.cpp"

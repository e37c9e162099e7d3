/*
 * Provides the security page's binding cards and the two dialogs that bind a phone number or an
 * e-mail address. Both dialogs share a content base that owns the button row and runs the bind;
 * closing the panel with true is what the awaiting show function turns into its result. A card
 * keeps no binding data except the bound value: the page passes it a summary through show() and
 * receives clicks through the callbacks in actions_. Session failures are not displayed by the
 * dialogs, which just become usable again.
 */
#include "features/user/presentation/user_security_bindings.h"

#include "core/text.h"
#include "features/user/application/user_session_notifier.h"
#include "features/user/presentation/user_auth_page_frame.h"
#include "features/user/presentation/user_form_field.h"
#include "l10n/localized_text.h"
#include "shared/appearance/app_theme.h"
#include "shared/forms/form_input_rules.h"
#include "shell/app_panel.h"
#include "shell/app_sheet.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace quillory::user {
namespace {

constexpr double kUserBindDialogMaxWidth = 440;

// The shared part of both dialogs: a column of fields over a row of actions.
class UserBindDialogContent : public QWidget {
public:
    // Prepares the column and the start of the button row. A derived constructor then adds its
    // fields and extra buttons and finally calls finishLayout(), which completes the row.
    UserBindDialogContent(app::AppPanel& panel, UserSessionNotifier* session, const QString& name)
        : panel_(&panel), session_(session) {
        setObjectName(name);
        column_ = new QVBoxLayout(this);
        column_->setContentsMargins(0, 0, 0, 0);
        column_->setSpacing(14);
        actions_ = new QHBoxLayout;
        actions_->addStretch(1);
        cancel_ =
            userAuthTextButton(l10n::textOf(QStringLiteral("cancel")), name + QStringLiteral("-cancel"), this);
        actions_->addWidget(cancel_);
        // The false becomes the dialog's answer and so the result of the show function.
        connect(cancel_, &QPushButton::clicked, this, [this] { panel_->close(false); });
    }

protected:
    // Call once, after the fields: the button row is appended below whatever the column holds by
    // then. Until this call submit_ is null, and setSubmitting() must not run.
    void finishLayout(QPushButton* submit) {
        submit_ = submit;
        actions_->addWidget(submit_);
        column_->addLayout(actions_);
    }
    // Virtual so that a dialog with further buttons can lock them for the same period; an override
    // has to call this version too.
    virtual void setSubmitting(bool submitting) {
        submitting_ = submitting;
        cancel_->setEnabled(!submitting);
        submit_->setEnabled(!submitting);
    }
    // Runs the bind; success closes the dialog, a failure re-enables it with the fields kept.
    QCoro::Task<void> submitWith(std::function<QCoro::Task<bool>()> bind) {
        // Locks the buttons before the bind starts, so a second click cannot start another one.
        setSubmitting(true);
        // The dialog can go away while the bind runs, for example when its owner is destroyed.
        // After the await, self decides whether panel_ and the buttons may still be used.
        QPointer<UserBindDialogContent> self(this);
        bool bound = false;
        try {
            // bind is a by-value parameter and so stays in the coroutine's frame, which keeps the
            // strings it captured alive until the await has finished.
            QCoro::Task<bool> binding = bind();
            bound = co_await binding;
        } catch (...) {
            // The session holds the failure's text; the page shows it.
        }
        if (!self) co_return;
        if (bound) {
            panel_->close(true);
            co_return;
        }
        setSubmitting(false);
    }

    app::AppPanel* panel_;
    UserSessionNotifier* session_;
    QVBoxLayout* column_;
    QHBoxLayout* actions_;
    QPushButton* cancel_;
    QPushButton* submit_ = nullptr;
    bool submitting_ = false;
};

class UserBindPhoneContent final : public UserBindDialogContent {
public:
    UserBindPhoneContent(app::AppPanel& panel, UserSessionNotifier* session)
        : UserBindDialogContent(panel, session, QStringLiteral("user-bind-phone")) {
        phone_ = new UserFormField(l10n::textOf(QStringLiteral("userPhoneLabel")), this);
        phone_->input()->setObjectName(QStringLiteral("user-bind-phone-number"));
        phone_->input()->setInputMethodHints(Qt::ImhDialableCharactersOnly);
        column_->addWidget(phone_);
        code_ = new UserFormField(l10n::textOf(QStringLiteral("userPhoneCodeLabel")), this);
        code_->input()->setObjectName(QStringLiteral("user-bind-phone-code"));
        code_->input()->setInputMethodHints(Qt::ImhDigitsOnly);
        column_->addWidget(code_);
        send_ = userAuthTextButton(l10n::textOf(QStringLiteral("userPhoneSendCode")),
                                   QStringLiteral("user-bind-phone-send"), this);
        // Added between cancel and submit, because finishLayout() appends the submit button last.
        actions_->addWidget(send_);
        finishLayout(userAuthButton(l10n::textOf(QStringLiteral("userSecurityBindSubmit")),
                                    QStringLiteral("user-bind-phone-submit"), this));
        // QCoro starts a coroutine at once and lets it run on when its task object is dropped, so
        // ending this handler does not cancel the sending.
        connect(send_, &QPushButton::clicked, this,
                [this] { [[maybe_unused]] QCoro::Task<void> sending = sendCode(); });
        connect(submit_, &QPushButton::clicked, this, [this] {
            if (submitting_ || session_ == nullptr) return;
            // Surrounding spaces from pasting are removed: " 1234 " is sent as "1234". No format
            // is checked here; the outcome of bindPhone() decides.
            const QString phone = text::trimmed(phone_->text());
            const QString code = text::trimmed(code_->text());
            UserSessionNotifier* notifier = session_;
            // bindPhone() takes the code before the phone number. Both are strings, so swapping
            // them would still compile.
            [[maybe_unused]] QCoro::Task<void> running =
                submitWith([notifier, phone, code] { return notifier->bindPhone(code, phone); });
        });
    }

private:
    void setSubmitting(bool submitting) override {
        UserBindDialogContent::setSubmitting(submitting);
        // Without this override a new code could be requested while the bind is still running.
        send_->setEnabled(!submitting);
    }

    // Not guarded: the author may ask again while a request runs. A failure shows nothing.
    QCoro::Task<void> sendCode() {
        if (session_ == nullptr) co_return;
        QPointer<UserBindPhoneContent> self(this);
        // Remains empty when sending throws, so the line after the await covers both that case and
        // a destroyed dialog.
        std::optional<UserPhoneBindCodeResult> result;
        try {
            QCoro::Task<UserPhoneBindCodeResult> sending =
                session_->sendPhoneBindCode(text::trimmed(phone_->text()));
            result = co_await sending;
        } catch (...) {
        }
        if (!self || !result) co_return;
        QString note = l10n::textOf(QStringLiteral("userPhoneCodeSent"));
        if (result->debugCode && !result->debugCode->isEmpty()) {
            note += u'\n' + l10n::textOf(QStringLiteral("userSecurityDebugCodeLabel")) +
                    QStringLiteral(": ") + *result->debugCode;
        }
        // The note has one line, or two when a debug code follows the line break. With the default
        // limit of one, the second line would be cut off.
        code_->setHelperText(note, 2);
    }

    UserFormField* phone_;
    UserFormField* code_;
    QPushButton* send_;
};

// Checks address and password on submit, not while typing. The two flags hold the verdict of the
// last submit, and editing a field withdraws only that field's verdict.
class UserBindEmailContent final : public UserBindDialogContent {
public:
    UserBindEmailContent(app::AppPanel& panel, UserSessionNotifier* session)
        : UserBindDialogContent(panel, session, QStringLiteral("user-bind-email")) {
        email_ = new UserFormField(l10n::textOf(QStringLiteral("userEmailLabel")), this);
        email_->input()->setObjectName(QStringLiteral("user-bind-email-address"));
        email_->input()->setInputMethodHints(Qt::ImhEmailCharactersOnly);
        column_->addWidget(email_);
        password_ = new UserFormField(l10n::textOf(QStringLiteral("userPasswordLabel")), this);
        password_->input()->setObjectName(QStringLiteral("user-bind-email-password"));
        password_->setObscured();
        password_->setHelperText(l10n::textOf(QStringLiteral("userRegisterPasswordHint")));
        column_->addWidget(password_);
        finishLayout(userAuthButton(l10n::textOf(QStringLiteral("userSecurityBindSubmit")),
                                    QStringLiteral("user-bind-email-submit"), this));
        // textEdited reports changes made by the user, not those set by code. With no error
        // standing there is nothing to redraw.
        connect(email_->input(), &QLineEdit::textEdited, this, [this] {
            if (!emailInvalid_) return;
            emailInvalid_ = false;
            refreshErrors();
        });
        connect(password_->input(), &QLineEdit::textEdited, this, [this] {
            if (!passwordInvalid_) return;
            passwordInvalid_ = false;
            refreshErrors();
        });
        connect(submit_, &QPushButton::clicked, this, [this] { submit(); });
    }

private:
    void submit() {
        // Repeats the busy test, so submit() does not rely on the button being disabled.
        if (submitting_ || session_ == nullptr) return;
        const QString email = text::trimmed(email_->text());
        // Unlike the address, the password is taken exactly as typed, since spaces may be part of
        // it.
        const QString password = password_->text();
        // Both checks at once, so both errors show together.
        emailInvalid_ = !forms::FormInputRules::isEmail(email);
        passwordInvalid_ = password.size() < kUserPasswordMinLength;
        // Runs before the return, so a field that passes this time loses its old error even when
        // the other one fails.
        refreshErrors();
        if (emailInvalid_ || passwordInvalid_) return;
        UserSessionNotifier* notifier = session_;
        [[maybe_unused]] QCoro::Task<void> running =
            submitWith([notifier, email, password] { return notifier->bindEmail(email, password); });
    }

    void refreshErrors() {
        email_->setErrorText(emailInvalid_ ? std::optional<QString>(l10n::textOf(
                                                 QStringLiteral("userRegisterEmailFormatInvalid")))
                                           : std::nullopt);
        password_->setErrorText(passwordInvalid_ ? std::optional<QString>(l10n::textOf(
                                                       QStringLiteral("userPasswordLengthInvalid")))
                                                 : std::nullopt);
    }

    UserFormField* email_;
    UserFormField* password_;
    bool emailInvalid_ = false;
    bool passwordInvalid_ = false;
};

// The names are references, and callers pass temporaries. Both are read before the first await, as
// QCoro runs the body at once up to that point; reading them after it would touch destroyed
// strings.
QCoro::Task<bool> showUserBindDialog(QWidget* anchor, const QString& titleKey, const QString& layerName,
                                     app::AppPanelContent content) {
    const QPointer<QWidget> owner(anchor);
    if (owner.isNull()) co_return false;
    app::AppPanelOptions options;
    options.form = app::AppPanelForm::Dialog;
    options.name = layerName;
    options.contentKey = layerName;
    options.showAlertTitle = true;
    options.title = l10n::textOf(titleKey);
    options.maxWidth = kUserBindDialogMaxWidth;
    options.contentPadding = QMargins(24, 16, 24, 20);
    // With this and the next setting, a click outside or the Escape key does not throw away what
    // has been typed.
    options.barrierDismissible = false;
    options.escapeDismisses = false;
    // Without a current theme the options keep their default palette.
    if (const appearance::AppTheme* theme = appearance::AppTheme::current())
        options.palette = theme->palette();
    const app::AppPanelContent guarded = [content, owner](app::AppPanel& panel) -> QWidget* {
        QWidget* built = content(panel);
        app::AppPanel* handle = &panel;
        // Closes the dialog when the widget that opened it is destroyed. The content is the
        // context object, so the connection ends with it and the panel pointer is not used after
        // that.
        QObject::connect(owner.data(), &QObject::destroyed, built, [handle] { handle->close(); });
        return built;
    };
    QCoro::Task<std::optional<QVariant>> opening =
        app::AppPanel::open(owner.data(), std::move(options), guarded);
    const std::optional<QVariant> answer = co_await opening;
    // Only a real boolean true counts: no answer, a variant of another type such as the number 1,
    // or an owner that is gone all give false.
    co_return answer && answer->typeId() == QMetaType::Bool && answer->toBool() && !owner.isNull();
}

}  // namespace

// The result points into snapshot and is valid only as long as that object lives unchanged. Null
// means either no snapshot or no entry for the provider; with duplicates the first entry wins.
const UserAuthBindingSummary* userBindingSummary(const std::optional<UserAuthBindingsSnapshot>& snapshot,
                                                 const QString& provider) {
    if (!snapshot) return nullptr;
    for (const UserAuthBindingSummary& summary : snapshot->bindings) {
        if (summary.provider == provider) return &summary;
    }
    return nullptr;
}

QString userBindingStatusKey(const UserAuthBindingSummary* summary) {
    // An unbound entry reads as unbound whatever its verification field says.
    if (summary == nullptr || !summary->bound) return QStringLiteral("userSecurityStatusUnbound");
    switch (summary->verification) {
        case BindingVerification::verified:
            return QStringLiteral("userSecurityStatusVerified");
        case BindingVerification::pending:
            return QStringLiteral("userSecurityStatusPending");
        case BindingVerification::unverified:
            return QStringLiteral("userSecurityStatusUnverified");
        case BindingVerification::unknown:
            break;
    }
    // For an unknown verification the timestamp decides: with verifiedAt set the key is the
    // verified one, otherwise the pending one.
    return summary->verifiedAt ? QStringLiteral("userSecurityStatusVerified")
                               : QStringLiteral("userSecurityStatusPending");
}

UserBindingCard::UserBindingCard(const QString& provider, const QString& title, const QString& description,
                                 Actions actions, QWidget* parent)
    : QFrame(parent), actions_(std::move(actions)) {
    // The provider is part of each object name: "phone" gives "user-security-phone-card",
    // "user-security-phone-bind" and so on.
    const QString name = QStringLiteral("user-security-") + provider;
    setObjectName(name + QStringLiteral("-card"));
    setProperty("appRole", QStringLiteral("card"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(6);
    column->addWidget(userAuthLabel(title, "titleMedium", this));
    column->addWidget(userAuthLabel(description, "bodySmall", this));
    value_ = userAuthLabel(QString(), "bodyMedium", this);
    value_->setObjectName(name + QStringLiteral("-value"));
    column->addWidget(value_);
    status_ = userAuthLabel(QString(), "bodySmall", this);
    status_->setObjectName(name + QStringLiteral("-status"));
    column->addWidget(status_);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    // Starts without a caption, and the value and status labels start empty too; show() fills them
    // and has to run before the card is useful.
    bind_ = userAuthButton(QString(), name + QStringLiteral("-bind"), this);
    buttons->addWidget(bind_);
    connect(bind_, &QPushButton::clicked, this, [this] {
        if (actions_.bind) actions_.bind();
    });
    // The resend button exists only for a card given that callback, so resend_ has to be tested
    // for null elsewhere.
    if (actions_.resend) {
        resend_ = userAuthButton(l10n::textOf(QStringLiteral("userSecurityResendVerifyEmail")),
                                 name + QStringLiteral("-resend"), this);
        resend_->setProperty("appButton", QStringLiteral("outlined"));
        buttons->addWidget(resend_);
        // Reads boundValue_ at the moment of the click, so the callback gets the value of the
        // latest show().
        connect(resend_, &QPushButton::clicked, this, [this] { actions_.resend(boundValue_); });
    }
    unbind_ = userAuthButton(l10n::textOf(QStringLiteral("userSecurityUnbindAction")),
                             name + QStringLiteral("-unbind"), this);
    unbind_->setProperty("appButton", QStringLiteral("danger"));
    buttons->addWidget(unbind_);
    buttons->addStretch(1);
    connect(unbind_, &QPushButton::clicked, this, [this] {
        if (actions_.unbind) actions_.unbind();
    });
    column->addLayout(buttons);
}

// Shares its name with QWidget::show() and hides it, but does not make the card visible. The
// summary is read during the call and not kept, so its snapshot may go away afterwards.
void UserBindingCard::show(const UserAuthBindingSummary* summary, bool busy) {
    const bool bound = summary != nullptr && summary->bound;
    boundValue_ = summary != nullptr && summary->value ? *summary->value : QString();
    value_->setText(boundValue_);
    value_->setVisible(!text::isBlank(boundValue_));
    status_->setText(l10n::textOf(userBindingStatusKey(summary)));
    bind_->setText(l10n::textOf(bound ? QStringLiteral("userSecurityRebindAction")
                                      : QStringLiteral("userSecurityBindAction")));
    bind_->setEnabled(!busy && actions_.bind);
    if (resend_ != nullptr) {
        // bound already implies a summary, so the short circuit keeps a null pointer from being
        // read.
        resend_->setVisible(bound && !summary->verifiedAt);
        resend_->setEnabled(!busy && !text::isBlank(boundValue_));
    }
    // An unbound account has nothing to remove, so the button disappears; while busy it stays in
    // place but is disabled.
    unbind_->setVisible(bound);
    unbind_->setEnabled(!busy && actions_.unbind);
}

// True only when bindPhone() returned true and the anchor still exists. A null session opens the
// dialog too, but its send and submit buttons then do nothing.
QCoro::Task<bool> showUserBindPhoneDialog(QWidget* anchor, UserSessionNotifier* session) {
    QCoro::Task<bool> showing = showUserBindDialog(
        anchor, QStringLiteral("userSecurityBindPhoneTitle"), QStringLiteral("user-bind-phone-layer"),
        [session](app::AppPanel& panel) -> QWidget* { return new UserBindPhoneContent(panel, session); });
    co_return co_await showing;
}

// Works like the phone dialog, with bindEmail() deciding the result once the local checks have
// passed.
QCoro::Task<bool> showUserBindEmailDialog(QWidget* anchor, UserSessionNotifier* session) {
    QCoro::Task<bool> showing = showUserBindDialog(
        anchor, QStringLiteral("userSecurityBindEmailTitle"), QStringLiteral("user-bind-email-layer"),
        [session](app::AppPanel& panel) -> QWidget* { return new UserBindEmailContent(panel, session); });
    co_return co_await showing;
}

}  // namespace quillory::user

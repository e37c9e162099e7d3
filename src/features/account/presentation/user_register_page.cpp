/*
 * Runs registration in two stages inside one page: a form that creates the account and, when
 * registration comes back as pending, a step that takes a six-digit code sent by email. Both
 * stages are built at once, and a refresh works out what is visible, enabled or marked as wrong
 * from the field texts and a few state members, so code that changes such a member calls the
 * refresh afterwards. A submission checks the input, asks whether the address is taken, validates
 * an invite code if it can, and then registers. Either stage ends in the same sign-in navigation.
 * The network steps are coroutines that can outlive the page, so they hold a guarded pointer and
 * test it after a wait before touching members.
 */
#include "features/account/presentation/user_register_page.h"

#include "core/app_error.h"
#include "core/json.h"
#include "core/spawn_logged.h"
#include "core/text.h"
#include "features/invite/data/invite_repository.h"
#include "features/invite/data/pending_personal_invite_store.h"
#include "features/invite/domain/invite_models.h"
#include "features/user/application/user_session_notifier.h"
#include "features/user/presentation/user_auth_page_frame.h"
#include "features/user/presentation/user_code_countdown.h"
#include "features/user/presentation/user_form_field.h"
#include "features/user/presentation/user_page_support.h"
#include "l10n/localized_text.h"
#include "shared/controls/app_primary_action_button.h"
#include "shared/controls/shared_agreement_checkbox.h"
#include "shared/forms/form_input_rules.h"
#include "shell/app_toast_service.h"

#include <QBoxLayout>
#include <QDebug>
#include <QEvent>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

namespace quillory::user {
namespace {

QString registerText(const char* key) { return l10n::textOf(QLatin1String(key)); }

// Gives one form for codes from the link, the store and the keyboard, so they can be compared with
// ==: " ab12 " becomes "AB12". An absent code, passed as an empty string, stays empty.
QString registerInviteNormalized(const QString& code) { return text::trimmed(code).toUpper(); }

QLabel* registerSectionTitle(const char* key, QWidget* parent) {
    return userAuthLabel(registerText(key), "titleMedium", parent);
}

// Pending invite codes the store could not forget cost nothing but a later retry.
void registerClearPendingInvite(platform::PreferenceStore& preferences, const QString& code) {
    // A failure is logged and goes no further, so loadPendingInvite() still gets to empty the
    // field after this call.
    try {
        invite::PendingPersonalInviteStore(preferences).clearIfMatches(code);
    } catch (const std::exception& error) {
        qWarning() << "[UserRegisterPage] pending invite not cleared:" << error.what();
    }
}

// The answer comes back through the page's state; nothing else awaits it.
QCoro::Task<void> registerShowAnswer(QCoro::Task<std::optional<bool>> asking) { co_await std::move(asking); }

}  // namespace

UserRegisterPage::UserRegisterPage(UserRegisterPageServices services, UserRegisterPageQuery query,
                                   QWidget* parent)
    : QWidget(parent), services_(std::move(services)), query_(std::move(query)) {
    // Must exist before the first refresh(), which reads the remaining seconds. Its callback
    // refreshes the page so that the resend label follows the countdown.
    cooldown_ = new UserCodeCountdown(
        services_.timers, [this] { refresh(); }, this);
    const UserAuthPageFrame frame =
        buildUserAuthPageFrame(*this, QStringLiteral("user-register"), registerText("userRegisterTitle"),
                               [this] { services_.navigation.popOrGoNamed(QStringLiteral("home")); });
    title_ = frame.title;
    // Both stages have to be built before refresh() runs, since it writes to widgets of the two
    // without null checks.
    form_ = buildForm();
    verify_ = buildVerify();
    frame.column->addWidget(form_);
    frame.column->addWidget(verify_);

    // The session's busy state feeds the buttons, so a change there has to reach refresh(). With
    // the page as context, the connection ends when the page is destroyed.
    if (services_.session != nullptr)
        connect(services_.session, &UserSessionNotifier::changed, this, [this] { refresh(); });
    refresh();
    // A code from the link has already been put in the field by buildForm() and wins over a stored
    // one. The store is read only when the field is still empty.
    if (inviteCode_->text().trimmed().isEmpty() && services_.preferences) {
        spawnLogged(loadPendingInvite(), QStringLiteral("[UserRegisterPage] pending invite: "));
    }
}

// The child widgets are deleted later, by the QWidget destructor, when this class's own members
// are already gone. Without the filter, a focus-out during that teardown no longer comes back to
// this page.
UserRegisterPage::~UserRegisterPage() { email_->input()->removeEventFilter(this); }

// Builds the first stage. Starting texts are set before the textChanged connections near the end,
// because refresh() would otherwise run while the verify stage and its widgets do not exist yet.
QWidget* UserRegisterPage::buildForm() {
    auto* form = new QWidget(this);
    form->setObjectName(QStringLiteral("user-register-form"));
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(userAuthLabel(registerText("userRegisterSubtitle"), "bodyMedium", form));
    column->addWidget(registerSectionTitle("userRegisterSectionAccount", form));

    email_ = new UserFormField(registerText("userEmailLabel"), form);
    email_->input()->setObjectName(QStringLiteral("user-register-email"));
    email_->input()->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    // Leaving this input is what starts the availability check, through eventFilter().
    email_->input()->installEventFilter(this);
    password_ = new UserFormField(registerText("userPasswordLabel"), form);
    password_->input()->setObjectName(QStringLiteral("user-register-password"));
    password_->setObscured();
    password_->setHelperText(registerText("userRegisterPasswordHint"));
    confirm_ = new UserFormField(registerText("userConfirmPasswordLabel"), form);
    confirm_->input()->setObjectName(QStringLiteral("user-register-confirm"));
    confirm_->setObscured();
    column->addWidget(email_);
    column->addWidget(password_);
    column->addWidget(confirm_);

    column->addWidget(registerSectionTitle("userRegisterSectionProfile", form));
    penName_ = new UserFormField(registerText("settingsPenNameTitle"), form);
    penName_->input()->setObjectName(QStringLiteral("user-register-pen-name"));
    penName_->input()->setPlaceholderText(registerText("settingsPenNamePlaceholder"));
    penName_->input()->setText(services_.penName);
    penName_->setHelperText(registerText("userDisplayNameHint"));
    column->addWidget(penName_);

    // Kept without a section too: a code from the link is still sent.
    inviteCode_ = new UserFormField(registerText("userInviteCodeLabel"), form);
    inviteCode_->input()->setObjectName(QStringLiteral("user-register-invite-code"));
    inviteCode_->input()->setInputMethodHints(Qt::ImhUppercaseOnly);
    // The link's code is normalised here because the capitalising handler below reacts to typing,
    // not to setText().
    inviteCode_->input()->setText(registerInviteNormalized(query_.invite.value_or(QString())));
    inviteCode_->setHelperText(registerText("userInviteCodeHint"));
    // Without an invite repository the code cannot be validated, and registerAccount() then skips
    // that step.
    if (services_.invites) {
        auto* section = registerSectionTitle("userRegisterSectionInvite", form);
        section->setObjectName(QStringLiteral("user-register-invite-section"));
        column->addWidget(section);
        column->addWidget(inviteCode_);
        if (services_.showInviteRewards) {
            auto* rewards = new QPushButton(registerText("userRegisterInviteRewardEntry"), form);
            rewards->setObjectName(QStringLiteral("user-register-invite-rewards"));
            rewards->setFlat(true);
            rewards->setCursor(Qt::PointingHandCursor);
            connect(rewards, &QPushButton::clicked, this, [this] { services_.showInviteRewards(this); });
            column->addWidget(rewards, 0, Qt::AlignLeft);
        }
    } else {
        // The hidden field belongs to the form but is in no layout; registerAccount() still reads
        // its text.
        inviteCode_->hide();
    }
    // Letters are capitalised as they are typed.
    connect(inviteCode_->input(), &QLineEdit::textEdited, this, [this](const QString& typed) {
        // textEdited is not emitted by setText(), so the correction below does not call this
        // handler again.
        const QString upper = typed.toUpper();
        if (upper == typed) return;
        // setText() moves the cursor to the end, so the position is saved and put back. Typing x
        // between A and B gives "AxB" with the cursor at 2; the text becomes "AXB" and the cursor
        // stays at 2.
        const int cursor = inviteCode_->input()->cursorPosition();
        inviteCode_->input()->setText(upper);
        inviteCode_->input()->setCursorPosition(cursor);
    });

    // The agreement starts unticked and exists on Android alone. The checks in formSubmittable()
    // and submitForm() test the same platform flag, so elsewhere nobody is held up by a box that
    // is not there.
    if (services_.platform.isAndroid) {
        auto* agreement = new controls::SharedAgreementCheckbox(
            false,
            controls::SharedAgreementTexts{registerText("userRegisterAgreementPrefix"),
                                           registerText("userRegisterAgreementTermsLabel"),
                                           registerText("userRegisterAgreementConnector"),
                                           registerText("userRegisterAgreementPrivacyLabel")},
            form);
        agreement->setObjectName(QStringLiteral("user-register-agreement"));
        const auto openTerms = [this] { services_.navigation.push(QStringLiteral("settings-about-terms")); };
        agreement->setLinkActions(openTerms, openTerms);
        connect(agreement, &controls::SharedAgreementCheckbox::changed, this, [this](bool ticked) {
            agreementAccepted_ = ticked;
            refresh();
        });
        column->addWidget(agreement);
    }

    // Created with an empty action. refresh() hands it a real one while formSubmittable() holds
    // and takes it away again otherwise.
    submit_ = new controls::AppPrimaryActionButton(registerText("userRegisterSubmit"), {},
                                                   controls::AppPrimaryActionButton::kDefaultHeight, form);
    submit_->setObjectName(QStringLiteral("user-register-submit"));
    column->addSpacing(4);
    column->addWidget(submit_);

    // An answer belongs to one address, so an edit drops it. Otherwise "taken" for the old address
    // would go on blocking the new one.
    connect(email_->input(), &QLineEdit::textChanged, this, [this] {
        availability_ = EmailAvailability::unknown;
        refresh();
    });
    for (UserFormField* field : {password_, confirm_, penName_, inviteCode_}) {
        connect(field->input(), &QLineEdit::textChanged, this, [this] { refresh(); });
    }
    // Enter submits too, and a failing check then says why in a snack bar.
    for (UserFormField* field : {email_, password_, confirm_, penName_, inviteCode_}) {
        connect(field->input(), &QLineEdit::returnPressed, this, [this] {
            // isBusy() knows about the session's work alone; a second Enter during this page's own
            // submission is stopped by submitting_ inside submitForm().
            if (!isBusy()) spawnLogged(submitForm(), QStringLiteral("[UserRegisterPage] register: "));
        });
    }
    return form;
}

// Builds the second stage, which stays hidden until registerAccount() receives a pending outcome
// and switches stage_.
QWidget* UserRegisterPage::buildVerify() {
    auto* verify = new QWidget(this);
    verify->setObjectName(QStringLiteral("user-register-verify"));
    auto* column = new QVBoxLayout(verify);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    sentTo_ = userAuthLabel(QString(), "bodyMedium", verify);
    sentTo_->setObjectName(QStringLiteral("user-register-sent-to"));
    column->addWidget(sentTo_);
    inviteHintLabel_ = userAuthLabel(registerText("userRegisterVerifyInviteHint"), "bodySmall", verify);
    inviteHintLabel_->setObjectName(QStringLiteral("user-register-invite-hint"));
    column->addWidget(inviteHintLabel_);
    code_ = new UserFormField(registerText("userRegisterVerifyCodeLabel"), verify);
    code_->input()->setObjectName(QStringLiteral("user-register-code"));
    code_->input()->setInputMethodHints(Qt::ImhDigitsOnly);
    // The digits hint above only advises an input method and does not filter a physical keyboard,
    // so letters can still get in. submitCode() does the strict check.
    code_->input()->setMaxLength(6);
    column->addWidget(code_);
    verifySubmit_ =
        new controls::AppPrimaryActionButton(registerText("userRegisterVerifySubmit"), {},
                                             controls::AppPrimaryActionButton::kDefaultHeight, verify);
    verifySubmit_->setObjectName(QStringLiteral("user-register-verify-submit"));
    column->addSpacing(4);
    column->addWidget(verifySubmit_);
    resend_ = userAuthTextButton(registerText("userRegisterVerifyResend"),
                                 QStringLiteral("user-register-resend"), verify);
    connect(resend_, &QPushButton::clicked, this,
            [this] { spawnLogged(resend(), QStringLiteral("[UserRegisterPage] resend: ")); });
    backToForm_ = userAuthTextButton(registerText("userRegisterVerifyBack"),
                                     QStringLiteral("user-register-back-to-form"), verify);
    // Only the stage changes. The form keeps its texts, pendingEmail_ stays set and a running
    // countdown goes on, so going back does not shorten the wait for another mail.
    connect(backToForm_, &QPushButton::clicked, this, [this] {
        stage_ = RegisterStage::form;
        refresh();
    });
    column->addWidget(resend_);
    column->addWidget(backToForm_);
    connect(code_->input(), &QLineEdit::textChanged, this, [this] { refresh(); });
    return verify;
}

// Turns a known error code into localized text by exact comparison after trimming. "
// invite_required " gives the text for authErrorInviteRequired, while an unlisted value is shown
// trimmed but otherwise as it came.
QString UserRegisterPage::sessionErrorText(const QString& error) {
    static const std::pair<const char*, const char*> known[] = {
        {"user.email_exists", "authErrorEmailExists"},
        {"pen_name_exists", "authErrorPenNameExists"},
        {"user.pen_name_exists", "authErrorPenNameExists"},
        {"auth.password_too_short", "authErrorPasswordTooShort"},
        {"auth.register_rate_limited", "authErrorRegisterRateLimited"},
        {"invite_required", "authErrorInviteRequired"},
        {"invalid_invite_code", "authErrorInvalidInviteCode"}};
    const QString shown = text::trimmed(error);
    for (const auto& [code, key] : known) {
        if (shown == QLatin1String(code)) return registerText(key);
    }
    return shown;
}

int UserRegisterPage::resendCooldownSeconds() const { return cooldown_->remaining(); }

bool UserRegisterPage::isBusy() const {
    return userSessionBusy(services_.session);
}

// Decides whether the submit button has an action. Only a "taken" answer blocks: with "unknown" or
// "checking" the form can still be sent, because registerAccount() asks about the address again.
// The pen name is tested untrimmed, just as it is later sent.
bool UserRegisterPage::formSubmittable() const {
    return !isBusy() && !submitting_ && forms::FormInputRules::isEmail(text::trimmed(email_->text())) &&
           availability_ != EmailAvailability::taken && password_->text().size() >= kUserPasswordMinLength &&
           confirm_->text() == password_->text() && forms::FormInputRules::isPenName(penName_->text()) &&
           (!services_.platform.isAndroid || agreementAccepted_);
}

// Recomputes both stages from current state, so it can be called at any time after construction
// and repeated without harm. It sets no input's text itself, which keeps the textChanged handlers
// from calling it in a loop.
void UserRegisterPage::refresh() {
    const bool busy = isBusy();
    const bool onForm = stage_ == RegisterStage::form;
    title_->setText(registerText(onForm ? "userRegisterTitle" : "userRegisterVerifyTitle"));
    form_->setVisible(onForm);
    verify_->setVisible(!onForm);

    const QString email = text::trimmed(email_->text());
    // "Taken" comes before the format error. The format error waits for emailTouched_, set on the
    // first focus-out or submission, so a half-typed address is not marked while the author is
    // still typing it.
    if (availability_ == EmailAvailability::taken) {
        email_->setErrorText(registerText("userRegisterEmailTaken"));
    } else if (emailTouched_ && !email.isEmpty() && !forms::FormInputRules::isEmail(email)) {
        email_->setErrorText(registerText("userRegisterEmailFormatInvalid"));
    } else {
        email_->setErrorText(std::nullopt);
    }
    switch (availability_) {
        case EmailAvailability::checking:
            email_->setHelperText(registerText("userRegisterEmailChecking"), 2);
            break;
        case EmailAvailability::available:
            email_->setHelperText(registerText("userRegisterEmailAvailable"), 2);
            break;
        case EmailAvailability::unknown:
        case EmailAvailability::taken:
            email_->setHelperText(std::nullopt);
            break;
    }
    const qsizetype passwordLength = password_->text().size();
    // An empty password shows no error, though it still keeps the form from being submittable. The
    // confirmation and the pen name below follow the same rule.
    password_->setErrorText(passwordLength > 0 && passwordLength < kUserPasswordMinLength
                                ? std::optional<QString>(registerText("userPasswordLengthInvalid"))
                                : std::nullopt);
    confirm_->setErrorText(!confirm_->text().isEmpty() && confirm_->text() != password_->text()
                               ? std::optional<QString>(registerText("userPasswordMismatch"))
                               : std::nullopt);
    penName_->setErrorText(!penName_->text().isEmpty() && !forms::FormInputRules::isPenName(penName_->text())
                               ? std::optional<QString>(registerText("userDisplayNameInvalid"))
                               : std::nullopt);
    // An empty std::function stands for "no action". The choice is made anew on every refresh, so
    // the button cannot keep an action from an earlier, valid state of the form.
    submit_->setOnPressed(formSubmittable() ? std::function<void()>([this] {
        spawnLogged(submitForm(), QStringLiteral("[UserRegisterPage] register: "));
    })
                                            : std::function<void()>());

    // Before a pending registration there is no address and the text gets an empty one; the label
    // is hidden at that point.
    sentTo_->setText(l10n::textOf(QStringLiteral("userRegisterVerifySentTo"),
                                  {{QStringLiteral("email"), pendingEmail_.value_or(QString())}}));
    inviteHintLabel_->setVisible(inviteHint_);
    // Only the length is tested here. "12345" leaves the button without an action, while "12a456"
    // gets one and is then turned down with a message in submitCode().
    verifySubmit_->setOnPressed(
        !busy && text::trimmed(code_->text()).size() == 6 ? std::function<void()>([this] {
            spawnLogged(submitCode(), QStringLiteral("[UserRegisterPage] verify: "));
        })
                                                          : std::function<void()>());
    // Zero means that no wait is left: the plain label returns and the button works again. With 42
    // seconds left the label carries "42" and the button is disabled.
    const int cooldown = cooldown_->remaining();
    resend_->setText(cooldown == 0 ? registerText("userRegisterVerifyResend")
                                   : l10n::textOf(QStringLiteral("userRegisterVerifyResendIn"),
                                                  {{QStringLiteral("seconds"), QString::number(cooldown)}}));
    resend_->setEnabled(!busy && cooldown == 0);
    backToForm_->setEnabled(!busy);
}

// Watches the email input lose focus and passes the event on, so the input still does its own
// focus handling.
bool UserRegisterPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == email_->input() && event->type() == QEvent::FocusOut) {
        emailTouched_ = true;
        const QString email = text::trimmed(email_->text());
        // An address that fails the format check is not sent to the session.
        if (forms::FormInputRules::isEmail(email)) {
            spawnLogged(registerShowAnswer(checkAvailability(email)),
                        QStringLiteral("[UserRegisterPage] availability: "));
        }
        // Needed when no check was started: emailTouched_ has just been set, and this is what
        // brings up the format error.
        refresh();
    }
    return QWidget::eventFilter(watched, event);
}

// Returns true if the address already has an account, false if not, and no value without a session
// or a clear answer. The address is taken by value so that the coroutine owns it across the wait.
QCoro::Task<std::optional<bool>> UserRegisterPage::checkAvailability(QString email) {
    if (services_.session == nullptr) co_return std::nullopt;
    // The page can be closed during the wait. The guarded pointer then turns null, and members
    // must not be touched after that.
    QPointer<UserRegisterPage> self(this);
    availability_ = EmailAvailability::checking;
    refresh();
    QCoro::Task<std::optional<bool>> asking = services_.session->checkEmailAvailability(email);
    const std::optional<bool> exists = co_await asking;
    // An answer for an address the field no longer holds is stale.
    if (self && text::trimmed(email_->text()) == email) {
        availability_ = !exists ? EmailAvailability::unknown
                                : (*exists ? EmailAvailability::taken : EmailAvailability::available);
        refresh();
    }
    co_return exists;
}

// Checks the form again instead of relying on the button, because Enter reaches this method even
// when the button has no action. The first failing check picks the one message shown.
QCoro::Task<void> UserRegisterPage::submitForm() {
    if (services_.platform.isAndroid && !agreementAccepted_) {
        snack(registerText("userRegisterAgreementRequired"));
        co_return;
    }
    const QString email = text::trimmed(email_->text());
    // Counts as having touched the field, so the format error also appears beside it when Enter is
    // pressed before focus ever left.
    emailTouched_ = true;
    refresh();
    const char* inputError = nullptr;
    if (!forms::FormInputRules::isEmail(email)) {
        inputError = "userRegisterEmailFormatInvalid";
    } else if (password_->text().size() < kUserPasswordMinLength) {
        inputError = "userPasswordLengthInvalid";
    } else if (confirm_->text() != password_->text()) {
        inputError = "userPasswordMismatch";
    } else if (!forms::FormInputRules::isPenName(penName_->text())) {
        inputError = "userDisplayNameInvalid";
    }
    if (inputError != nullptr) {
        snack(registerText(inputError));
        co_return;
    }
    // Stops a second submission while one is under way. From here until the flag is cleared
    // nothing may return early, or the form would stay locked.
    if (services_.session == nullptr || submitting_) co_return;
    QPointer<UserRegisterPage> self(this);
    submitting_ = true;
    refresh();
    // The exception is held back so that submitting_ is cleared and the button restored first. It
    // is then rethrown for the spawnLogged() call that started the work.
    std::exception_ptr failure;
    try {
        QCoro::Task<void> registering = registerAccount(email);
        co_await registering;
    } catch (...) {
        failure = std::current_exception();
    }
    if (self) {
        submitting_ = false;
        refresh();
    }
    if (failure) std::rethrow_exception(failure);
}

// Does the network part of a submission, in order: address, invite code, registration. Each step
// can end it with a message, and submitForm() clears submitting_ whichever way it ends.
QCoro::Task<void> UserRegisterPage::registerAccount(QString email) {
    QPointer<UserRegisterPage> self(this);
    QCoro::Task<std::optional<bool>> checking = checkAvailability(email);
    const std::optional<bool> taken = co_await checking;
    if (!self) co_return;
    // No answer counts as "not taken": a failed check does not stop registration, which can report
    // the conflict itself through the session error.
    if (taken.value_or(false)) {
        snack(registerText("userRegisterEmailTaken"));
        co_return;
    }
    const QString inviteCode = registerInviteNormalized(inviteCode_->text());
    // An empty code is allowed and skips validation. A code that is present must come back as
    // valid before the account is requested.
    if (services_.invites && !inviteCode.isEmpty()) {
        QCoro::Task<invite::InviteCodeValidationResult> validating =
            services_.invites->validateInviteCode(inviteCode);
        const invite::InviteCodeValidationResult result = co_await validating;
        if (!self) co_return;
        if (!result.valid) {
            // The reason given with the result is preferred; a missing or blank one falls back to
            // the general text.
            const QString message = text::trimmed(result.message.value_or(QString()));
            snack(message.isEmpty() ? registerText("userInviteCodeInvalid") : message);
            co_return;
        }
    }
    UserRegistrationRequest request;
    request.email = email;
    if (!inviteCode.isEmpty()) request.inviteCode = inviteCode;
    // The community comes from the page's query and has no field on the form. It is sent apart
    // from the invite code, so a request can carry both, either or neither.
    const QString communityCode = registerInviteNormalized(query_.communityCode.value_or(QString()));
    if (!communityCode.isEmpty()) {
        const json::Json target =
            invite::InviteTargetContext::community(communityCode, query_.communityName.value_or(QString()))
                .toJson();
        // Goes through compact JSON text to turn the core JSON value into the QVariantMap that the
        // request holds.
        request.inviteContext = QJsonDocument::fromJson(json::dumpCompact(target)).object().toVariantMap();
    }
    request.nickname = penName_->text();
    request.password = password_->text();
    QCoro::Task<std::optional<UserRegisterOutcome>> registering =
        services_.session->registerWithPassword(std::move(request));
    const std::optional<UserRegisterOutcome> outcome = co_await registering;
    if (!self) co_return;
    // No outcome means that registration failed, and the reason is read from the session state. A
    // pending outcome opens the code stage; any other one is treated as signed in.
    if (!outcome) {
        showSessionError();
    } else if (const auto* pending = std::get_if<UserRegisterPendingVerification>(&*outcome)) {
        // Started before the closing refresh(), so the resend button is already disabled when the
        // code stage appears.
        startCooldown();
        stage_ = RegisterStage::verify;
        pendingEmail_ = pending->email;
        code_->input()->clear();
        inviteHint_ = !inviteCode.isEmpty();
        refresh();
    } else {
        finishSignIn();
    }
}

// Verifies against pendingEmail_, the address returned by the registration, and not the email
// field, which may have been edited after going back to the form.
QCoro::Task<void> UserRegisterPage::submitCode() {
    if (!pendingEmail_ || services_.session == nullptr) co_return;
    static const QRegularExpression sixDigits(QStringLiteral("^[0-9]{6}$"));
    const QString code = text::trimmed(code_->text());
    if (!sixDigits.match(code).hasMatch()) {
        snack(registerText("userRegisterVerifyInvalidCode"));
        co_return;
    }
    QPointer<UserRegisterPage> self(this);
    QCoro::Task<bool> verifying = services_.session->verifyEmailCode(code, *pendingEmail_);
    const bool verified = co_await verifying;
    if (!self) co_return;
    if (verified) {
        finishSignIn();
    } else {
        showSessionError();
    }
}

QCoro::Task<void> UserRegisterPage::resend() {
    if (!pendingEmail_ || services_.session == nullptr) co_return;
    QPointer<UserRegisterPage> self(this);
    // Copied so that the request and the message after the wait name the same address, even if
    // pendingEmail_ changes meanwhile.
    const QString email = *pendingEmail_;
    std::optional<QString> failure;
    try {
        QCoro::Task<void> sending = services_.session->resendVerifyEmail(email);
        co_await sending;
    } catch (...) {
        failure = describeException(std::current_exception()).text;
    }
    if (!self) co_return;
    if (failure) {
        snack(*failure);
        co_return;
    }
    // Reached only after a successful send. A failed one starts no wait, so the author can try
    // again at once.
    startCooldown();
    if (services_.toast) {
        services_.toast->showInfo(
            l10n::textOf(QStringLiteral("userRegisterVerifySentTo"), {{QStringLiteral("email"), email}}));
    }
}

// Offers a stored invite code in an empty field and drops it from field and store if it proves
// invalid. If validation throws, the code stays in both places.
QCoro::Task<void> UserRegisterPage::loadPendingInvite() {
    const std::optional<QString> stored = invite::PendingPersonalInviteStore(*services_.preferences).read();
    if (!stored || !inviteCode_->text().trimmed().isEmpty()) co_return;
    const QString code = registerInviteNormalized(*stored);
    inviteCode_->input()->setText(code);
    inviteCode_->input()->setCursorPosition(int(code.size()));
    // Without a repository the code is left in the field unvalidated.
    if (!services_.invites) co_return;
    QPointer<UserRegisterPage> self(this);
    // An own share of the store keeps it alive past the page, so an invalid code is still
    // forgotten when the page closes during the wait.
    const std::shared_ptr<platform::PreferenceStore> preferences = services_.preferences;
    QCoro::Task<invite::InviteCodeValidationResult> validating = services_.invites->validateInviteCode(code);
    const invite::InviteCodeValidationResult result = co_await validating;
    if (result.valid) co_return;
    registerClearPendingInvite(*preferences, code);
    // The field is emptied only if it still holds this code. If the author has typed another one
    // in the meantime, that one stays.
    if (self && registerInviteNormalized(inviteCode_->text()) == code) inviteCode_->input()->clear();
}

void UserRegisterPage::startCooldown() { cooldown_->start(kResendCooldownSeconds); }

// Without a toast service the message is dropped; the errors beside the fields do not depend on
// it.
void UserRegisterPage::snack(const QString& text) {
    if (services_.toast) services_.toast->showError(text);
}

// Stays silent when the session has no message or a blank one.
void UserRegisterPage::showSessionError() {
    if (services_.session == nullptr) return;
    const std::optional<QString>& message = services_.session->state().errorMessage;
    if (message && !text::isBlank(*message)) snack(sessionErrorText(*message));
}

// The shared end of both ways in: a registration that needs no code and a verified code. The
// countdown is stopped first, as nobody needs a resend any more.
void UserRegisterPage::finishSignIn() {
    cooldown_->stop();
    const QString from = query_.from.value_or(QString());
    // A page to return to wins, and the profile is then not opened. A blank value counts as none.
    if (!text::isBlank(from)) {
        services_.navigation.go(from);
        return;
    }
    services_.navigation.go(QStringLiteral("/home"));
    // Pushed after the next frame, and only while the page still exists.
    QTimer::singleShot(0, this, [this] { services_.navigation.push(QStringLiteral("user-profile")); });
}

}  // namespace quillory::user

#include "moc_user_register_page.cpp"

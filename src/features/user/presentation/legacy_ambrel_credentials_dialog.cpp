/*
 * Shows a modal form for an e-mail and a password and resolves to whether the caller's action
 * accepted them. The opening function places the form in a panel and waits for the panel's answer.
 * The form checks the input, runs the action and closes the panel with true on acceptance; on
 * refusal it stays open for another try. While the action runs, a flag and the disabled buttons
 * hold back a second submission or a cancel.
 */
#include "features/user/presentation/legacy_ambrel_credentials_dialog.h"

#include "features/user/presentation/user_form_field.h"
#include "l10n/localized_text.h"
#include "shared/forms/form_input_rules.h"
#include "shell/app_panel.h"
#include "shell/app_popover.h"
#include "shell/app_surface.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace quillory::user {
namespace {

constexpr double kLegacyCredentialsDialogMaxWidth = 440;

class LegacyAmbrelCredentialsContent final : public QWidget {
public:
    LegacyAmbrelCredentialsContent(app::AppPanel& panel, LegacyAmbrelCredentialsSubmit onSubmit)
        : panel_(&panel), onSubmit_(std::move(onSubmit)) {
        setObjectName(QStringLiteral("legacy-credentials-dialog"));
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(14);
        auto* description = new QLabel(l10n::textOf(QStringLiteral("migrationLegacyAccountDialogDescription")), this);
        description->setProperty("appText", QStringLiteral("bodyMedium"));
        description->setWordWrap(true);
        column->addWidget(description);
        email_ = new UserFormField(l10n::textOf(QStringLiteral("userEmailLabel")), this);
        email_->input()->setObjectName(QStringLiteral("legacy-credentials-email"));
        // A hint for input methods such as on-screen keyboards; the address itself is checked in
        // verify.
        email_->input()->setInputMethodHints(Qt::ImhEmailCharactersOnly);
        column->addWidget(email_);
        password_ = new UserFormField(l10n::textOf(QStringLiteral("userPasswordLabel")), this);
        password_->input()->setObjectName(QStringLiteral("legacy-credentials-password"));
        password_->setObscured();
        column->addWidget(password_);
        auto* actions = new QHBoxLayout;
        actions->addStretch(1);
        cancel_ = new QPushButton(l10n::textOf(QStringLiteral("cancel")), this);
        cancel_->setObjectName(QStringLiteral("legacy-credentials-cancel"));
        cancel_->setFlat(true);
        verify_ = new QPushButton(l10n::textOf(QStringLiteral("migrationLegacyAccountVerifyAction")), this);
        verify_->setObjectName(QStringLiteral("legacy-credentials-verify"));
        for (QPushButton* button : {cancel_, verify_}) {
            button->setCursor(Qt::PointingHandCursor);
            actions->addWidget(button);
        }
        column->addLayout(actions);
        connect(cancel_, &QPushButton::clicked, this, [this] { panel_->close(QVariant(false)); });
        connect(verify_, &QPushButton::clicked, this, [this] { verify(); });
        // Return takes the same path as the button, so both meet the same checks.
        connect(password_->input(), &QLineEdit::returnPressed, this, [this] { verify(); });
    }

private:
    void verify() {
        // Disabling the button does not stop Return in the password field, so the flag has to be
        // tested as well.
        if (submitting_) return;
        const QString email = email_->text().trimmed();
        // Unlike the e-mail, the password is not trimmed, since blanks can be part of it.
        const QString password = password_->text();
        // Bad input is ignored silently: the fields speak for themselves.
        if (!forms::FormInputRules::isEmail(email) || password.isEmpty()) return;
        // Dropping the task does not cancel it: a QCoro coroutine starts at once and runs on by
        // itself. The submitting flag is thus set before this call returns.
        [[maybe_unused]] QCoro::Task<void> running = submit(email, password);
    }

    // The texts are taken by value because the coroutine outlives the locals of verify.
    QCoro::Task<void> submit(QString email, QString password) {
        setSubmitting(true);
        QPointer<LegacyAmbrelCredentialsContent> self(this);
        QCoro::Task<bool> answering = onSubmit_(std::move(email), std::move(password));
        // The action must report failure by answering false: the buttons are enabled again just on
        // that path, which an exception would skip.
        const bool accepted = co_await answering;
        // The form can be destroyed while the action runs; after that no member may be touched.
        if (!self) co_return;
        if (accepted) {
            panel_->close(QVariant(true));
            co_return;
        }
        setSubmitting(false);
    }

    // The input fields stay editable during the request, which is harmless to it because submit
    // works on its own copies.
    void setSubmitting(bool submitting) {
        submitting_ = submitting;
        cancel_->setEnabled(!submitting);
        verify_->setEnabled(!submitting);
    }

    app::AppPanel* panel_;
    LegacyAmbrelCredentialsSubmit onSubmit_;
    UserFormField* email_;
    UserFormField* password_;
    QPushButton* cancel_;
    QPushButton* verify_;
    bool submitting_ = false;
};

}  // namespace

QCoro::Task<bool> showLegacyAmbrelCredentialsDialog(QWidget* anchor, LegacyAmbrelCredentialsSubmit onSubmit) {
    const QPointer<QWidget> guard(anchor);
    // Without an anchor nothing is opened, and the caller gets the same answer as for a cancel.
    if (guard.isNull()) co_return false;
    app::AppPopoverConfig config;
    config.title = l10n::textOf(QStringLiteral("migrationLegacyAccountDialogTitle"));
    config.maxWidth = kLegacyCredentialsDialogMaxWidth;
    app::AppPanelOptions options = app::AppPopover::optionsFor(app::AppSurfaceContext::of(guard.data()), config, true);
    options.name = QStringLiteral("legacy-credentials-layer");
    options.contentKey = QStringLiteral("legacyAmbrelCredentials");
    options.barrierDismissible = false;
    // The lambda holds its own copy of the action, and each form it builds receives another.
    const app::AppPanelContent content = [onSubmit](app::AppPanel& panel) -> QWidget* {
        return new LegacyAmbrelCredentialsContent(panel, onSubmit);
    };
    QCoro::Task<std::optional<QVariant>> opening = app::AppPanel::open(guard.data(), std::move(options), content);
    const std::optional<QVariant> answer = co_await opening;
    // A panel closed without a value counts as refused. The type test matters because toBool would
    // also turn other kinds, such as a non-zero integer, into true.
    co_return answer.has_value() && answer->typeId() == QMetaType::Bool && answer->toBool();
}

}  // namespace quillory::user

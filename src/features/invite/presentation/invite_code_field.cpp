/*
 * Puts an optional label, a line edit with an optional scan button and an error line into one
 * column, and hands what happens there to the callbacks kept in params_. Text goes out through
 * onChanged on each change and onSubmitted on Return. Errors come in only through setError(), so
 * typing does not clear one: the owner has to do that.
 */
#include "features/invite/presentation/invite_code_field.h"

#include "features/invite/presentation/invite_page_parts.h"
#include "l10n/localized_text.h"
#include "shared/appearance/app_icon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace quillory::invite {

InviteCodeField::InviteCodeField(InviteCodeFieldParams params, QWidget* parent)
    : QWidget(parent), params_(std::move(params)) {
    setObjectName(QStringLiteral("invite-code-field"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    if (!params_.label.isEmpty()) {
        column->addWidget(inviteLabel(params_.label, "labelMedium", QStringLiteral("invite-code-field-label")));
    }
    auto* line = new QHBoxLayout;
    line->setSpacing(4);
    input_ = new QLineEdit;
    input_->setObjectName(QStringLiteral("invite-code-field-input"));
    input_->setInputMethodHints(Qt::ImhUppercaseOnly | Qt::ImhNoPredictiveText);
    input_->setPlaceholderText(params_.hint);
    input_->setEnabled(params_.enabled);
    line->addWidget(input_, 1);
    if (params_.scan) {
        scan_ = new QToolButton;
        scan_->setObjectName(QStringLiteral("invite-code-field-scan"));
        scan_->setAutoRaise(true);
        scan_->setIcon(appearance::AppIcon::icon(appearance::AppIconRole::camera));
        scan_->setToolTip(l10n::textOf(QStringLiteral("inviteScanAction")));
        scan_->setAccessibleName(scan_->toolTip());
        // Called without a test because the button is only built when scan is set.
        connect(scan_, &QToolButton::clicked, this, [this] { params_.scan(); });
        line->addWidget(scan_);
    }
    column->addLayout(line);
    helper_ = inviteErrorLabel(QString(), QStringLiteral("invite-code-field-error"));
    column->addWidget(helper_);
    // Runs once helper_ sits in the layout and so has a parent; showing a parentless widget would
    // open it as a window.
    setError(params_.error);
    // textChanged also fires when setText() alters the line from code, so an onChanged that calls
    // setText() is entered again.
    connect(input_, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (params_.onChanged) params_.onChanged(text);
    });
    connect(input_, &QLineEdit::returnPressed, this, [this] {
        if (params_.onSubmitted) params_.onSubmitted(input_->text());
    });
    if (params_.autofocus) {
        // Waits for the event loop, when the caller has had time to place the field; with input_
        // as context, the call is dropped if the line is destroyed first.
        QTimer::singleShot(0, input_, [input = input_] { input->setFocus(); });
    }
}

QString InviteCodeField::text() const { return input_->text(); }

void InviteCodeField::setText(const QString& text) { input_->setText(text); }

void InviteCodeField::setError(const QString& error) {
    params_.error = error;
    const bool shown = !error.trimmed().isEmpty();
    helper_->setText(error);
    helper_->setVisible(shown);
}

void InviteCodeField::setFieldEnabled(bool enabled) { input_->setEnabled(enabled); }

}  // namespace quillory::invite

#include "moc_invite_code_field.cpp"

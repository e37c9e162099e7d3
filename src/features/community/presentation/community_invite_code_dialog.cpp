/*
 * Asks for an invite code in a panel and returns it through a coroutine. askCommunityInviteCode()
 * opens the panel and builds the form inside it; the form knows nothing of the panel and reports
 * through its close callback, with a code on confirm and none on cancel. The callback turns that
 * into the panel's result, which the waiting coroutine converts back to an optional string.
 */
#include "features/community/presentation/community_invite_code_dialog.h"

#include "core/uncaught_failure.h"
#include "features/community/domain/community_membership_policy.h"
#include "l10n/app_localizations.h"
#include "shared/appearance/app_theme.h"
#include "shell/app_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace quillory::community {

// close is called without a test, so it has to be set; readClipboard may be empty, and the paste
// button then does nothing.
CommunityInviteCodeDialog::CommunityInviteCodeDialog(const QString& prefill,
                                                     CommunityClipboardReader readClipboard,
                                                     std::function<void(std::optional<QString>)> close,
                                                     CommunityInviteCodeDialogOptions options,
                                                     QWidget* parent)
    : QWidget(parent), readClipboard_(std::move(readClipboard)), close_(std::move(close)) {
    setObjectName(QStringLiteral("community-invite-code-dialog"));
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* label = new QLabel(texts.communityInviteCodeFieldLabel());
    label->setTextFormat(Qt::PlainText);
    label->setProperty("appText", QStringLiteral("bodySmall"));
    column->addWidget(label);
    field_ = new QLineEdit(normalizeInviteCodeInput(prefill));
    field_->setObjectName(QStringLiteral("community-invite-code-field"));
    // Capitals while typing, the caret where it was.
    connect(field_, &QLineEdit::textEdited, this, [this](const QString& typed) {
        // textEdited fires for the user's edits but not for setText(), so the handler doesn't
        // trigger itself. setText() moves the caret to the end: typing b between A and C gives AbC
        // with the caret at 2, setText() puts it at 3, and the next call returns it to 2.
        const QString upper = typed.toUpper();
        if (upper == typed) return;
        const int caret = field_->cursorPosition();
        field_->setText(upper);
        field_->setCursorPosition(caret);
    });
    // The option governs two ways in for Enter, this signal and the default button further down;
    // both have to follow it.
    if (options.enterConfirms)
        connect(field_, &QLineEdit::returnPressed, this, &CommunityInviteCodeDialog::confirm);
    column->addWidget(field_);
    column->addSpacing(12);
    auto* row = new QHBoxLayout;
    auto* paste = new QPushButton(texts.importFromClipboard());
    paste->setObjectName(QStringLiteral("community-invite-code-paste"));
    paste->setProperty("appButton", QStringLiteral("outlined"));
    connect(paste, &QPushButton::clicked, this,
            [this] { spawnReported(importFromClipboard(), QStringLiteral("community-invite-code-paste")); });
    row->addWidget(paste);
    row->addStretch(1);
    auto* cancel = new QPushButton(texts.cancel());
    cancel->setObjectName(QStringLiteral("community-invite-code-cancel"));
    cancel->setProperty("appButton", QStringLiteral("outlined"));
    connect(cancel, &QPushButton::clicked, this, [this] { close_(std::nullopt); });
    row->addWidget(cancel);
    auto* join =
        new QPushButton(options.confirmLabel.isEmpty() ? texts.communityJoinAction() : options.confirmLabel);
    join->setObjectName(QStringLiteral("community-invite-code-join"));
    join->setDefault(options.enterConfirms);
    connect(join, &QPushButton::clicked, this, &CommunityInviteCodeDialog::confirm);
    row->addWidget(join);
    column->addLayout(row);
    // Runs on a later pass of the event loop, when the caller has had the chance to put the form
    // into its window. The field may be deleted before that, hence the guard.
    QTimer::singleShot(0, field_, [field = QPointer<QLineEdit>(field_)] {
        if (field) field->setFocus();
    });
}

QCoro::Task<void> CommunityInviteCodeDialog::importFromClipboard() {
    QPointer<CommunityInviteCodeDialog> self(this);
    if (!readClipboard_) co_return;
    QCoro::Task<std::optional<QString>> reading = readClipboard_();
    const std::optional<QString> pasted = co_await reading;
    if (!self) co_return;
    const QString code = normalizeInviteCodeInput(pasted.value_or(QString()));
    if (code.isEmpty()) co_return;
    // The capitals handler doesn't run for setText(), so the text stands just as
    // normalizeInviteCodeInput() returned it.
    field_->setText(code);
    field_->setCursorPosition(int(code.size()));
}

// An empty field is not held back: it closes with an empty string, which differs from the none
// that cancel sends.
void CommunityInviteCodeDialog::confirm() { close_(normalizeInviteCodeInput(field_->text())); }

// The other parameters are taken by value and live in the coroutine frame across the wait. The
// anchor is only a pointer; a null one ends the call with none before a panel is opened.
QCoro::Task<std::optional<QString>> askCommunityInviteCode(QWidget* anchor, QString prefill,
                                                           CommunityClipboardReader readClipboard,
                                                           CommunityInviteCodeDialogOptions dialogOptions) {
    const QPointer<QWidget> owner(anchor);
    if (owner.isNull()) co_return std::nullopt;
    app::AppPanelOptions options;
    options.form = app::AppPanelForm::Dialog;
    options.name = QStringLiteral("appPopover");
    options.contentKey = QStringLiteral("community-invite-code");
    options.showAlertTitle = true;
    options.title = l10n::AppLocalizations::of().communityInviteCodeTitle();
    options.maxWidth = 440;
    options.contentPadding = QMargins(24, 16, 24, 20);
    if (const appearance::AppTheme* theme = appearance::AppTheme::current())
        options.palette = theme->palette();
    // The factory captures copies, while the form's callback keeps a bare pointer to the panel, so
    // the panel must live as long as the form can still call it.
    const std::function<QWidget*(app::AppPanel&)> content =
        [prefill, readClipboard, dialogOptions](app::AppPanel& panel) -> QWidget* {
        app::AppPanel* handle = &panel;
        return new CommunityInviteCodeDialog(
            prefill, readClipboard,
            [handle](std::optional<QString> code) {
                // A present but empty code still closes with a value; only none closes without
                // one.
                if (code) {
                    handle->close(QVariant(*code));
                } else {
                    handle->close();
                }
            },
            dialogOptions);
    };
    QCoro::Task<std::optional<QVariant>> opening =
        app::AppPanel::open(owner.data(), std::move(options), content);
    const std::optional<QVariant> answer = co_await opening;
    // A panel closed without a value, or with something other than a string, counts as cancelled.
    if (!answer || answer->typeId() != QMetaType::QString) co_return std::nullopt;
    co_return answer->toString();
}

}  // namespace quillory::community

#include "moc_community_invite_code_dialog.cpp"

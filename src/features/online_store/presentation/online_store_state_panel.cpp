/*
 * Shows a centred title and message with an optional action button, and can be given new content
 * at any time. The constructor and the failure variants end in present, which alone decides what
 * is visible. A failure is first reduced to a title, a message and one action, either signing in
 * or trying again.
 */
#include "features/online_store/presentation/online_store_state_panel.h"

#include "features/social_core/domain/social_error_presenter.h"
#include "l10n/app_localizations.h"
#include "shared/controls/app_primary_action_button.h"

#include <QLabel>
#include <QVBoxLayout>

namespace quillory::online_store {

OnlineStoreStatePanel::OnlineStoreStatePanel(const QString& title, const QString& message,
                                             std::optional<QString> actionLabel, std::function<void()> onAction,
                                             QWidget* parent)
    : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(8);
    layout->addStretch(1);
    heading_ = new QLabel(this);
    heading_->setObjectName(QStringLiteral("stateTitle"));
    QFont bold = heading_->font();
    bold.setBold(true);
    heading_->setFont(bold);
    heading_->setAlignment(Qt::AlignCenter);
    heading_->setWordWrap(true);
    layout->addWidget(heading_);
    body_ = new QLabel(this);
    body_->setObjectName(QStringLiteral("stateMessage"));
    body_->setAlignment(Qt::AlignCenter);
    body_->setWordWrap(true);
    layout->addWidget(body_);
    layout->addStretch(1);
    present(title, message, std::move(actionLabel), std::move(onAction));
}

OnlineStoreStatePanel* OnlineStoreStatePanel::forFailure(const social::SocialErrorNotice& notice,
                                                         std::function<void()> retry, std::function<void()> signIn,
                                                         QWidget* parent) {
    // Built empty and filled afterwards, so new and reused panels choose their action by the same
    // code.
    auto* panel = new OnlineStoreStatePanel(QString(), QString(), std::nullopt, nullptr, parent);
    panel->presentFailure(notice, std::move(retry), std::move(signIn));
    return panel;
}

void OnlineStoreStatePanel::present(const QString& title, const QString& message, std::optional<QString> actionLabel,
                                 std::function<void()> onAction) {
    heading_->setText(title);
    // An empty text hides its label, so it takes neither height nor spacing in the column.
    heading_->setVisible(!title.isEmpty());
    body_->setText(message);
    body_->setVisible(!message.isEmpty());
    // A button needs both a label and a callback. One made earlier is hidden, not deleted, and a
    // later call can show it again.
    if (!actionLabel || !onAction) {
        if (action_ != nullptr) action_->hide();
        return;
    }
    // Made the first time there is something to do.
    if (action_ == nullptr) {
        auto* column = static_cast<QVBoxLayout*>(layout());
        action_ = new controls::AppPrimaryActionButton(QString(), nullptr, 44, this);
        action_->setObjectName(QStringLiteral("stateAction"));
        action_->setMaximumWidth(240);
        // The last layout item is the lower stretch, and both inserts go before it. With four
        // items the gap lands at index 3, then the button at 4, and the stretch moves to 5, which
        // keeps the block centred.
        column->insertSpacing(column->count() - 1, 8);
        column->insertWidget(column->count() - 1, action_, 0, Qt::AlignHCenter);
    }
    action_->setText(*actionLabel);
    // Set on each call that shows the button, so a reused one runs the callback belonging to the
    // current content.
    action_->setOnPressed(std::move(onAction));
    action_->show();
}

void OnlineStoreStatePanel::presentFailure(const social::SocialErrorNotice& notice, std::function<void()> retry,
                                        std::function<void()> signIn) {
    const QString message = notice.details.isEmpty() ? notice.advice : notice.advice + u'\n' + notice.details;
    // Signing in is offered only when the notice asks for it and the caller can do it. Otherwise
    // the button is retry, and with an empty retry present shows no button.
    if (notice.action == social::SocialErrorAction::signIn && signIn) {
        present(notice.title, message, notice.actionLabel, std::move(signIn));
        return;
    }
    present(notice.title, message, l10n::AppLocalizations::of().socialErrorRetryAction(), std::move(retry));
}

}  // namespace quillory::online_store

#include "moc_online_store_state_panel.cpp"

/*
 * Builds the body of the reward-rules sheet and the coroutine that opens it. Each run of reload()
 * raises generation_, puts up a spinner and starts load(), which fetches the policy, picks one of
 * four end states and swaps in the matching body through show(). The counter ties a result to the
 * reload that asked for it, so a late answer cannot replace a newer one. showInviteRewardSheet()
 * hands the sheet a factory that creates this widget.
 */
#include "features/invite/presentation/invite_reward_sheet.h"

#include "core/spawn_logged.h"
#include "features/invite/data/invite_repository.h"
#include "features/invite/presentation/invite_page_parts.h"
#include "l10n/app_localizations.h"
#include "shared/controls/app_busy_indicator.h"
#include "shell/app_sheet.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace quillory::invite {

InviteRewardSheetContent::InviteRewardSheetContent(std::shared_ptr<InviteRepository> repository, QWidget* parent)
    : QWidget(parent), repository_(std::move(repository)) {
    setObjectName(QStringLiteral("invite-reward-sheet"));
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(20, 4, 20, 20);
    reload();
}

void InviteRewardSheetContent::reload() {
    state_ = State::loading;
    auto* busy = new QWidget;
    busy->setObjectName(QStringLiteral("invite-reward-sheet-loading"));
    auto* layout = new QVBoxLayout(busy);
    layout->addWidget(new controls::AppBusyIndicator(28), 0, Qt::AlignCenter);
    show(busy);
    // After a second reload generation_ is 2, so a load still carrying 1 leaves without touching
    // the body.
    spawnLogged(load(++generation_), QStringLiteral("[InviteRewardSheet] load failed: "));
}

void InviteRewardSheetContent::show(QWidget* body) {
    if (body_ != nullptr) {
        // Hidden at once because deleteLater() frees it only when control is back in the event
        // loop; until then it would still be seen beside the new body. It cannot be deleted here:
        // the retry button sits in this body, and its click is what leads to this call.
        body_->hide();
        body_->deleteLater();
    }
    body_ = body;
    column_->addWidget(body_);
}

QCoro::Task<void> InviteRewardSheetContent::load(int generation) {
    QPointer<InviteRewardSheetContent> self(this);
    std::optional<InviteRewardPolicy> policy;
    try {
        QCoro::Task<InviteRewardPolicy> loading = repository_->fetchRewardPolicy();
        policy = co_await loading;
    } catch (...) {
        // A throw from the fetch ends up as an empty policy, which is the failed state below.
        policy.reset();
    }
    // The null test has to come first, since generation_ is a member of the widget and the widget
    // may be gone after the await.
    if (self.isNull() || generation != generation_) co_return;
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    if (!policy) {
        state_ = State::failed;
        body->setObjectName(QStringLiteral("invite-reward-sheet-failed"));
        layout->addWidget(inviteErrorLabel(texts.inviteRewardPolicyLoadError(), QStringLiteral("invite-reward-sheet-error")));
        auto* retry = new QPushButton(texts.inviteRetry());
        retry->setObjectName(QStringLiteral("invite-reward-sheet-retry"));
        retry->setFlat(true);
        connect(retry, &QPushButton::clicked, this, [this] { reload(); });
        layout->addWidget(retry, 0, Qt::AlignLeft);
    } else if (!policy->enabled) {
        state_ = State::disabled;
        body->setObjectName(QStringLiteral("invite-reward-sheet-disabled"));
        layout->addWidget(inviteLabel(texts.inviteRewardDisabled(), "bodyMedium", QStringLiteral("invite-reward-sheet-note")));
    } else if (!policy->hasAnyReward()) {
        state_ = State::empty;
        body->setObjectName(QStringLiteral("invite-reward-sheet-empty"));
        layout->addWidget(inviteLabel(texts.inviteRewardEmpty(), "bodyMedium", QStringLiteral("invite-reward-sheet-note")));
    } else {
        state_ = State::rules;
        body->setObjectName(QStringLiteral("invite-reward-sheet-rules"));
        auto* inner = new QWidget;
        auto* rules = new QVBoxLayout(inner);
        rules->setContentsMargins(0, 0, 0, 0);
        rules->setSpacing(10);
        rules->addWidget(inviteLabel(texts.inviteRewardRuleSubtitle(), "bodySmall", QStringLiteral("invite-reward-sheet-subtitle")));
        rules->addWidget(createInviteRewardRuleRows(*policy));
        rules->addWidget(inviteLabel(texts.inviteRewardNotice(), "bodySmall", QStringLiteral("invite-reward-sheet-notice")));
        auto* scroll = new QScrollArea;
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->viewport()->setAutoFillBackground(false);
        scroll->setWidget(inner);
        // Short rules give the area their own height and long ones scroll: a hint of 200 keeps
        // 200, one of 900 is cut to 360.
        scroll->setMinimumHeight(qMin(inner->sizeHint().height(), 360));
        layout->addWidget(scroll);
    }
    show(body);
    Q_EMIT settled();
}

QCoro::Task<void> showInviteRewardSheet(std::shared_ptr<InviteRepository> repository, QWidget* parent) {
    // Returns without opening anything when there is no parent to take the surface from or no
    // repository to load from.
    if (parent == nullptr || !repository) co_return;
    app::AppSheetConfig config;
    config.title = l10n::AppLocalizations::of().inviteRewardRuleTitle();
    config.maxWidth = 640;
    config.contentKey = QStringLiteral("inviteRewardSheet");
    const app::AppPanelContent content = [repository](app::AppPanel&) -> QWidget* {
        return new InviteRewardSheetContent(repository);
    };
    const app::AppSurfaceContext context = app::AppSurfaceContext::of(parent);
    QCoro::Task<std::optional<QVariant>> shown = app::AppSheet::show(context, config, content);
    co_await shown;
}

}  // namespace quillory::invite

#include "moc_invite_reward_sheet.cpp"

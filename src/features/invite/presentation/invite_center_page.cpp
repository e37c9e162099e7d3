/*
 * Shows the invite centre: the reward rules, the user's own code, earnings, the inviter or a field
 * to enter one, and the way to the invited users. The coroutines fetch data, write it to the
 * page's members and call render(), which throws the old cards away and builds new ones from those
 * members. The session listener also calls render(), so signing in or out switches the view, and a
 * sign-in without data queues loadInviteMe(). After each wait a coroutine checks through a
 * QPointer that the page still exists before it touches a member. Only the inviter field outlives
 * a rebuild; it moves in and out of its card.
 */
#include "features/invite/presentation/invite_center_page.h"

#include "core/spawn_logged.h"
#include "core/text.h"
#include "features/invite/application/invite_session.h"
#include "features/invite/application/pending_personal_invite_binder.h"
#include "features/invite/data/invite_repository.h"
#include "features/invite/data/pending_personal_invite_store.h"
#include "features/invite/presentation/invite_code_field.h"
#include "features/wallet/domain/format_credits.h"
#include "l10n/app_localizations.h"
#include "shared/appearance/app_icon.h"
#include "shared/controls/app_busy_indicator.h"
#include "shared/panels/shared_feature_action_tile.h"
#include "shared/panels/shared_feature_page_body.h"
#include "shared/panels/shared_feature_section_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace quillory::invite {
namespace {

using appearance::AppColorScheme;
using appearance::AppIconRole;

// Wrapping is turned off so that a count or amount stays on one line beside the tile's text.
QLabel* boldTrailing(const QString& text, const QString& name) {
    QLabel* label = inviteLabel(text, "titleSmall", name);
    label->setWordWrap(false);
    return label;
}

QPushButton* filledButton(const QString& text, AppIconRole icon, const QString& name) {
    auto* button = new QPushButton(text);
    button->setObjectName(name);
    button->setIcon(appearance::AppIcon::icon(icon, inviteColour(&AppColorScheme::onPrimary), 18));
    button->setMinimumHeight(40);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// Without a trailing widget and onTap the row only informs, as the status tile does; the relations
// tile passes both.
panels::SharedFeatureActionTile* tile(const QString& name, AppIconRole icon, const QString& title,
                                      const QString& subtitle, QWidget* trailing = nullptr,
                                      std::function<void()> onTap = {}) {
    auto* row = new panels::SharedFeatureActionTile(
        {.leading = inviteIcon(icon, inviteColour(&AppColorScheme::primary), 24),
         .title = title,
         .subtitle = subtitle,
         .trailing = trailing,
         .onTap = std::move(onTap)});
    row->setObjectName(name);
    return row;
}

QWidget* card(const QString& name, const QString& title, QList<QWidget*> children) {
    auto* section = new panels::SharedFeatureSectionCard(title, nullptr, std::move(children));
    section->setObjectName(name);
    return section;
}

}  // namespace

// The order matters: render() uses refresh_, sections_ and inviterField_, so all three must exist
// before the listener is added and the first load starts.
InviteCenterPage::InviteCenterPage(InvitePageServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
    setObjectName(QStringLiteral("invite-center-page"));
    setProperty("appRole", QStringLiteral("page"));
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(createInviteAppBar(QStringLiteral("invite-center"), texts.inviteCenterTitle(),
                                         services_.navigator, &refresh_));
    refresh_->setToolTip(texts.inviteRetry());
    // Reloads the user's data only. The reward policy is not asked for again directly, but
    // loadInviteMe() starts the fallback, which fills in a policy that is still absent.
    connect(refresh_, &QToolButton::clicked, this, [this] { start(loadInviteMe()); });

    auto* content = new QWidget;
    sections_ = new QVBoxLayout(content);
    sections_->setContentsMargins(16, 16, 16, 24);
    sections_->setSpacing(16);
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("invite-center-scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto* centred = new panels::SharedFeaturePageBody(content);
    centred->setProperty("appRole", QStringLiteral("page"));
    scroll->setWidget(centred);
    column->addWidget(scroll, 1);

    // Made once: what is typed survives every rebuild of the cards.
    inviterField_ = new InviteCodeField({.label = texts.userInviteCodeLabel(),
                                         .hint = texts.inviteBackfillHint(),
                                         .onChanged = [this](const QString&) {
                                             // Runs on edits, so it returns early unless an error
                                             // is showing. The field is updated directly, since
                                             // render() would pull it out of its card while the
                                             // user types.
                                             if (inviterError_.isEmpty()) return;
                                             inviterError_.clear();
                                             inviterField_->setError(QString());
                                         }});
    inviterField_->setObjectName(QStringLiteral("invite-center-inviter-field"));
    inviterField_->hide();

    listener_ = services_.session->addListener([this] { render(); });
    // A QCoro task runs at once up to its first wait, so policyLoading_ is already set when
    // render() below builds the rule card. The policy needs no token and is therefore loaded for
    // signed-out visitors too.
    start(loadRewardPolicy());
    if (services_.session->isAuthenticated()) start(loadInviteMe());
    render();
}

InviteCenterPage::~InviteCenterPage() {
    // The listener captures this, so it has to go before the page does.
    services_.session->removeListener(listener_);
    // The field belongs to no card once the page goes.
    if (inviterField_->parent() == nullptr) delete inviterField_;
}

// Runs a task that nobody waits for. An exception the task doesn't catch itself, such as one from
// loadRewardSummary(), ends up in spawnLogged with this prefix.
void InviteCenterPage::start(QCoro::Task<void> task) {
    spawnLogged(std::move(task), QStringLiteral("[InviteCenterPage] failed: "));
}

// Fetches the user's invite data, then tries to bind an inviter code left pending by a deep link,
// and last starts the two reward reads. The token is read once and used for all of these calls.
QCoro::Task<void> InviteCenterPage::loadInviteMe() {
    QPointer<InviteCenterPage> self(this);
    const std::optional<QString> token = services_.session->usableToken();
    if (!token) {
        loadError_.reset();
        me_.reset();
        loading_ = false;
        render();
        co_return;
    }
    loading_ = true;
    loadError_.reset();
    render();
    try {
        QCoro::Task<InviteMeData> fetching = services_.repository->fetchInviteMe(*token);
        InviteMeData data = co_await fetching;
        if (self.isNull()) co_return;
        // The pending code is looked at only after the fetch, because the reply tells whether an
        // inviter exists already. If one does, the code has no more use and is cleared without a
        // call to the server.
        if (const std::optional<QString> pending = services_.pending->read()) {
            if (!data.inviter) {
                // An inner try of its own: a failed binding must not turn the data that was just
                // loaded into a load error. data then keeps the first reply.
                try {
                    QCoro::Task<InviteMeData> binding =
                        services_.repository->setInviter(*token, *pending, QStringLiteral("deep_link"));
                    InviteMeData bound = co_await binding;
                    if (self.isNull()) co_return;
                    // The reply to the binding replaces the first one, so the page shows the new
                    // inviter without another fetch.
                    data = bound;
                    services_.pending->clearIfMatches(*pending);
                } catch (...) {
                    if (self.isNull()) co_return;
                    // Only a final failure drops the code. After any other, such as one that
                    // isFinalInviterFailure() doesn't recognise, it stays stored and the next
                    // load, say from the refresh button, tries it again.
                    if (isFinalInviterFailure(inviteFailureText(std::current_exception()))) {
                        services_.pending->clearIfMatches(*pending);
                    }
                }
            } else {
                services_.pending->clearIfMatches(*pending);
            }
        }
        me_ = data;
        // Kept apart from me_ because bindInviter() updates the inviter alone; render() picks the
        // card by inviter_, not by me_->inviter.
        inviter_ = data.inviter;
        // Both run on their own and render when they have something, so neither a slow nor a
        // failed reward read holds back the main cards.
        start(loadRewardPolicyFallback(*token));
        start(loadRewardSummary(*token));
    } catch (...) {
        if (self.isNull()) co_return;
        // The error card appears only while me_ is empty. If a refresh fails after an earlier
        // success, me_ is untouched and the cards stay with the data they had.
        loadError_ = l10n::AppLocalizations::of().inviteLoadError();
    }
    loading_ = false;
    render();
}

QCoro::Task<void> InviteCenterPage::loadRewardSummary(QString token) {
    QPointer<InviteCenterPage> self(this);
    QCoro::Task<std::optional<InviteRewardSummary>> fetching = services_.repository->fetchRewardSummary(token);
    const std::optional<InviteRewardSummary> summary = co_await fetching;
    // An empty reply leaves an earlier summary in place. Without one, render() leaves out the
    // summary card.
    if (self.isNull() || !summary) co_return;
    summary_ = summary;
    render();
}

QCoro::Task<void> InviteCenterPage::loadRewardPolicy() {
    QPointer<InviteCenterPage> self(this);
    policyLoading_ = true;
    policyError_.reset();
    try {
        QCoro::Task<InviteRewardPolicy> fetching = services_.repository->fetchRewardPolicy();
        const InviteRewardPolicy policy = co_await fetching;
        if (self.isNull()) co_return;
        // Written without a look at the old value, so the public policy also replaces one that the
        // fallback delivered first.
        policy_ = policy;
    } catch (...) {
        if (self.isNull()) co_return;
        // Just a marker: ruleCard() tests whether it is set and shows a localized text instead.
        // loadError_, by contrast, holds the text that is displayed.
        policyError_ = QStringLiteral("policy_load_failed");
    }
    policyLoading_ = false;
    render();
}

// Takes the policy from the user's reward progress in case the public read has brought none.
QCoro::Task<void> InviteCenterPage::loadRewardPolicyFallback(QString token) {
    QPointer<InviteCenterPage> self(this);
    try {
        QCoro::Task<InviteRewardProgressData> fetching = services_.repository->fetchRewardProgress(token);
        const InviteRewardProgressData progress = co_await fetching;
        // policy_ is tested after the wait, since the public read may have finished meanwhile; its
        // policy then stays. A policyError_ left from that read does no harm, as ruleCard() shows
        // an error only without a policy.
        if (self.isNull() || policy_) co_return;
        policy_ = progress.rewardPolicy;
        render();
    } catch (...) {
        // The public policy or its error stays.
    }
}

// Binds the code typed by the user. Success swaps the backfill card for the inviter card; failure
// leaves the typed code in the field with an error under it, so it can be corrected.
QCoro::Task<void> InviteCenterPage::bindInviter() {
    QPointer<InviteCenterPage> self(this);
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    const QString code = text::trimmed(inviterField_->text());
    if (code.isEmpty()) {
        // Blank input, including spaces alone, gets the same message as an unknown code and never
        // reaches the repository.
        inviterError_ = texts.inviterNotFound();
        render();
        co_return;
    }
    const std::optional<QString> token = services_.session->usableToken();
    if (!token) co_return;
    // Set before render(), so the rebuilt card has a disabled field and a button without a click
    // handler; a second binding can't be started from it during the wait.
    binding_ = true;
    inviterError_.clear();
    render();
    try {
        // No source is given for a typed code, whereas loadInviteMe() names the deep link.
        QCoro::Task<InviteMeData> binding = services_.repository->setInviter(*token, code, std::nullopt);
        const InviteMeData reply = co_await binding;
        if (self.isNull()) co_return;
        inviter_ = reply.inviter;
        // Binding and reward payment are separate results: the inviter can be linked while the
        // reward is still pending, which the inviter card marks with a warning icon.
        rewardPending_ = reply.rewardSettlementStatus == u"pending";
        binding_ = false;
        inviterError_.clear();
        // The field lives on outside its card, so without this the old code would be there again
        // if the backfill card came back.
        inviterField_->setText(QString());
        render();
        if (services_.snack) {
            services_.snack(rewardPending_
                                ? inviteText(inviteLanguageIsZh(),
                                             QStringLiteral("Inviter linked. Rewards are pending; tap Check rewards to retry."),
                                             QStringLiteral("邀请人绑定成功，奖励尚未到账，可点击检查奖励重试。"))
                                : texts.inviteBackfillSuccess());
        }
    } catch (...) {
        if (self.isNull()) co_return;
        binding_ = false;
        inviterError_ = mapInviterError(inviteFailureText(std::current_exception()));
        render();
    }
}

// Asks the server to settle the invite rewards once more and reports the outcome in a snack. A
// failure changes only the message: rewardPending_ keeps its value, and the button is usable
// again.
QCoro::Task<void> InviteCenterPage::retryInviteRewards() {
    QPointer<InviteCenterPage> self(this);
    const std::optional<QString> token = services_.session->usableToken();
    // Checks retrying_ as well as the disabled button, so a second call ends here while the first
    // one waits.
    if (!token || retrying_) co_return;
    retrying_ = true;
    render();
    // Read before the wait, so the message has the language the user had when tapping.
    const bool zh = inviteLanguageIsZh();
    QString message;
    try {
        QCoro::Task<QString> retrying = services_.repository->retryInviteRewardSettlement(*token);
        const QString result = co_await retrying;
        if (self.isNull()) co_return;
        rewardPending_ = result == u"pending";
        message = result == u"settled"
                      ? inviteText(zh, QStringLiteral("Invite rewards settled. Check your credits."),
                                   QStringLiteral("邀请奖励已结算，请查看羽点账本"))
                      : inviteText(zh, QStringLiteral("Rewards are still pending. Try again later."),
                                   QStringLiteral("奖励仍在等待结算，请稍后重试"));
    } catch (...) {
        if (self.isNull()) co_return;
        message = inviteText(zh, QStringLiteral("Reward settlement is unavailable. Try again later."),
                             QStringLiteral("奖励结算暂不可用，请稍后重试"));
    }
    retrying_ = false;
    render();
    if (services_.snack) services_.snack(message);
}

// Rebuilds the whole body from the members. The session state is tested first, so data still held
// in me_ is not shown after signing out; then come loading, error and the cards. Loading and error
// take over the body only while me_ is empty, so a refresh keeps the cards on screen.
void InviteCenterPage::render() {
    const bool signedIn = services_.session->isAuthenticated();
    refresh_->setVisible(signedIn);
    refresh_->setEnabled(!loading_);
    // The field is kept; only its card goes.
    inviterField_->setParent(nullptr);
    inviterField_->hide();
    // The field must be out by now: deleting content_ would delete it along with its card.
    if (content_ != nullptr) {
        // Later: the button whose click led here may still be in its signal.
        content_->hide();
        // Detached at once, so the layout doesn't hold the old cards beside the new ones until the
        // deferred delete runs.
        content_->setParent(nullptr);
        content_->deleteLater();
        content_ = nullptr;
    }
    content_ = new QWidget;
    content_->setObjectName(QStringLiteral("invite-center-content"));
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    if (!signedIn) {
        column->addWidget(ruleCard());
        column->addWidget(signedOutCard());
    } else if (!me_ && loading_) {
        auto* busy = new QWidget;
        busy->setObjectName(QStringLiteral("invite-center-loading"));
        auto* layout = new QVBoxLayout(busy);
        layout->setContentsMargins(0, 48, 0, 48);
        layout->addWidget(new controls::AppBusyIndicator(32), 0, Qt::AlignCenter);
        column->addWidget(busy);
    } else if (!me_ && loadError_) {
        column->addWidget(errorCard());
    } else if (!me_) {
        // Signed in while the page was open: the data loads after this frame.
        if (!loadScheduled_) {
            // Several renders may come before the timer fires; the flag lets them share one queued
            // load.
            loadScheduled_ = true;
            QTimer::singleShot(0, this, [this] {
                loadScheduled_ = false;
                // Checked again because the state may have changed since the timer was set: the
                // user may have signed out or another load begun. With this as context, the
                // timer's call is dropped if the page is destroyed first.
                if (!me_ && !loading_ && !loadError_ && services_.session->isAuthenticated()) start(loadInviteMe());
            });
        }
    } else {
        column->addWidget(ruleCard());
        column->addWidget(invitationCard());
        if (summary_) column->addWidget(summaryCard());
        // Exactly one of the two: a user with an inviter gets no field to enter another.
        column->addWidget(inviter_ ? inviterCard() : backfillCard());
        column->addWidget(relationsCard());
    }
    column->addStretch(1);
    sections_->addWidget(content_);
    // Comes last, when the new cards are in the layout and can be found by their object names.
    Q_EMIT rendered();
}

// A known policy wins over loading and error, so its rows stay while it is read again. With no
// policy, no error and no read running, the card holds the subtitle alone.
QWidget* InviteCenterPage::ruleCard() {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    QList<QWidget*> children{inviteLabel(texts.inviteRewardRuleSubtitle(), "bodySmall", QStringLiteral("invite-rule-subtitle"))};
    if (!policy_ && policyLoading_) {
        auto* busy = new controls::AppBusyIndicator(24);
        busy->setObjectName(QStringLiteral("invite-rule-loading"));
        children << busy;
    } else if (!policy_ && policyError_) {
        children << inviteErrorLabel(texts.inviteRewardPolicyLoadError(), QStringLiteral("invite-rule-error"));
        auto* retry = new QPushButton(texts.inviteRetry());
        retry->setObjectName(QStringLiteral("invite-rule-retry"));
        retry->setFlat(true);
        connect(retry, &QPushButton::clicked, this, [this] { start(loadRewardPolicy()); });
        children << retry;
    } else if (policy_ && !policy_->enabled) {
        // Tested before hasAnyReward(), so a disabled policy shows this note even if it lists
        // rewards.
        children << inviteLabel(texts.inviteRewardDisabled(), "bodyMedium", QStringLiteral("invite-rule-note"));
    } else if (policy_ && !policy_->hasAnyReward()) {
        children << inviteLabel(texts.inviteRewardEmpty(), "bodyMedium", QStringLiteral("invite-rule-note"));
    } else if (policy_) {
        children << createInviteRewardRuleRows(*policy_);
        children << inviteLabel(texts.inviteRewardNotice(), "bodySmall", QStringLiteral("invite-rule-notice"));
    }
    return card(QStringLiteral("invite-rule-card"), texts.inviteRewardRuleTitle(), children);
}

// Needs me_ to be set, which render() ensures by calling it only in its last branch.
QWidget* InviteCenterPage::invitationCard() {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    const InviteMeData& me = *me_;
    const bool active = me.status == InviteCodeStatus::active;
    // A link made of blanks counts as none. The disabled status is tested first, so a disabled
    // code with a link still reads as disabled.
    const bool withLink = me.inviteUrl && !text::trimmed(*me.inviteUrl).isEmpty();
    const QString status = !active   ? texts.inviteStatusDisabled()
                           : withLink ? texts.inviteStatusActiveWithLink()
                                      : texts.inviteStatusActiveNoLink();
    QString code = me.code;
    // The note goes on a second line of the subtitle: a code AB12 becomes AB12, a line break and
    // the disabled text.
    if (!active) code += QStringLiteral("\n") + texts.inviteCodeDisabled();
    QPushButton* share = filledButton(texts.settingsShareWithFriends(), AppIconRole::share, QStringLiteral("invite-share-button"));
    share->setEnabled(active);
    connect(share, &QPushButton::clicked, this, [this] {
        // push may be empty; the tap then does nothing. The other handlers on this page that
        // navigate test it in the same way.
        if (services_.push) services_.push(QStringLiteral("invite-share"), {}, {});
    });
    return card(QStringLiteral("invite-code-card"), texts.inviteCenterTitle(),
                {inviteLabel(texts.inviteCenterSubtitle(), "bodySmall", QStringLiteral("invite-center-subtitle")),
                 tile(QStringLiteral("invite-status-tile"), active ? AppIconRole::verified : AppIconRole::pauseCircle,
                      texts.inviteStatusLabel(), status),
                 tile(QStringLiteral("invite-code-tile"), AppIconRole::password, texts.inviteMyCode(), code,
                      boldTrailing(texts.inviteInvitedCount(static_cast<int>(me.invitedCount)),
                                   QStringLiteral("invite-invited-count"))),
                 share});
}

QWidget* InviteCenterPage::summaryCard() {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    const InviteRewardSummary& summary = *summary_;
    // With 3 pending users the line is the pending text followed directly by 3, with no separator
    // added; with 0 it falls back to the currency name.
    const QString pendingLine = summary.pendingInvitedCount > 0
                                    ? texts.invitePartnerPending() + QString::number(summary.pendingInvitedCount)
                                    : texts.walletCurrencyName();
    return card(QStringLiteral("invite-summary-card"), texts.invitePartnerTitle(),
                {tile(QStringLiteral("invite-earned-tile"), AppIconRole::coins, texts.invitePartnerEarned(),
                      texts.walletCurrencyName(),
                      boldTrailing(wallet::formatCredits(summary.earned), QStringLiteral("invite-earned"))),
                 tile(QStringLiteral("invite-effective-tile"), AppIconRole::verifiedUser,
                      texts.invitePartnerEffectiveInvited(), pendingLine,
                      boldTrailing(QString::number(summary.effectiveInvitedCount), QStringLiteral("invite-effective")))});
}

QWidget* InviteCenterPage::backfillCard() {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    // The field isn't rebuilt with the card, so its error and enabled state are set again from the
    // page's members each time.
    inviterField_->setError(inviterError_);
    inviterField_->setFieldEnabled(!binding_);
    inviterField_->show();
    bindButton_ = new QPushButton;
    bindButton_->setObjectName(QStringLiteral("invite-backfill-bind"));
    bindButton_->setMinimumHeight(40);
    if (binding_) {
        bindButton_->setEnabled(false);
        // While binding, the button has no text and holds a spinner in a layout of its own; the
        // next render() after the reply makes a fresh button.
        auto* inside = new QHBoxLayout(bindButton_);
        inside->setContentsMargins(0, 0, 0, 0);
        inside->addWidget(new controls::AppBusyIndicator(18), 0, Qt::AlignCenter);
    } else {
        bindButton_->setText(texts.inviteBackfillAction());
        connect(bindButton_, &QPushButton::clicked, this, [this] { start(bindInviter()); });
    }
    return card(QStringLiteral("invite-backfill-card"), texts.inviteBackfillTitle(),
                {inviteLabel(texts.inviteBackfillSubtitle(), "bodySmall", QStringLiteral("invite-backfill-subtitle")),
                 inviterField_, bindButton_});
}

// Needs inviter_ to be set. The tile's handler keeps its own copy of the id, so it doesn't depend
// on inviter_ when tapped.
QWidget* InviteCenterPage::inviterCard() {
    const bool zh = inviteLanguageIsZh();
    const InviterInfo inviter = *inviter_;
    auto* chevron = inviteIcon(AppIconRole::chevronRight, inviteColour(&AppColorScheme::onSurfaceVariant), 20);
    auto* row = new panels::SharedFeatureActionTile(
        {.leading = inviteIcon(AppIconRole::personFilled, inviteColour(&AppColorScheme::primary), 32),
         .title = inviter.displayName(),
         .trailing = chevron,
         .onTap = [this, id = inviter.userId] {
             if (services_.push) {
                 services_.push(QStringLiteral("community-author-profile"), {{QStringLiteral("authorId"), id}},
                                {{QStringLiteral("returnTo"), QStringLiteral("/invite")}});
             }
         }});
    row->setObjectName(QStringLiteral("invite-inviter-tile"));
    auto* check = new QPushButton(inviteText(zh, QStringLiteral("Check invite rewards"), QStringLiteral("检查邀请奖励")));
    check->setObjectName(QStringLiteral("invite-settlement-retry"));
    check->setFlat(true);
    check->setEnabled(!retrying_);
    // Busy goes before pending: during a retry the hourglass shows even if rewardPending_ is true.
    // The property names the same state that the icon below shows.
    check->setProperty("inviteIcon", retrying_ ? QStringLiteral("busy") : rewardPending_ ? QStringLiteral("warning")
                                                                                         : QStringLiteral("refresh"));
    if (retrying_) {
        check->setIcon(appearance::AppIcon::icon(AppIconRole::hourglassEmpty));
    } else {
        check->setIcon(appearance::AppIcon::icon(rewardPending_ ? AppIconRole::warning : AppIconRole::refresh));
    }
    connect(check, &QPushButton::clicked, this, [this] { start(retryInviteRewards()); });
    auto* checkRow = new QWidget;
    auto* checkLayout = new QHBoxLayout(checkRow);
    checkLayout->setContentsMargins(0, 0, 0, 0);
    checkLayout->addStretch(1);
    checkLayout->addWidget(check);
    return card(QStringLiteral("invite-inviter-card"), inviteText(zh, QStringLiteral("My inviter"), QStringLiteral("我的邀请人")),
                {row, checkRow});
}

// Reads the count from me_, like the invited count on the invitation card, so both change together
// on a reload.
QWidget* InviteCenterPage::relationsCard() {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    return card(QStringLiteral("invite-relations-card"), texts.inviteOpenRelations(),
                {tile(QStringLiteral("invite-relations-tile"), AppIconRole::groups, texts.inviteOpenRelations(),
                      texts.inviteInvitedCount(static_cast<int>(me_->invitedCount)),
                      inviteIcon(AppIconRole::chevronRight, inviteColour(&AppColorScheme::onSurfaceVariant), 20),
                      [this] {
                          if (services_.push) services_.push(QStringLiteral("invite-relations"), {}, {});
                      })});
}

QWidget* InviteCenterPage::signedOutCard() {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    QPushButton* login = filledButton(texts.userGoToLogin(), AppIconRole::login, QStringLiteral("invite-center-login"));
    connect(login, &QPushButton::clicked, this, [this] {
        // Hands the login page this page's path in the from parameter.
        if (services_.push) services_.push(QStringLiteral("user-login"), {}, {{QStringLiteral("from"), QStringLiteral("/invite")}});
    });
    return card(QStringLiteral("invite-center-signed-out"), texts.inviteCenterTitle(),
                {inviteLabel(texts.inviteCenterSubtitle(), "bodySmall"), login});
}

QWidget* InviteCenterPage::errorCard() {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    QPushButton* retry = filledButton(texts.inviteRetry(), AppIconRole::refresh, QStringLiteral("invite-center-retry"));
    // loadInviteMe() renders before its first wait, which removes this very button during its
    // click; render() copes by deleting the old cards later.
    connect(retry, &QPushButton::clicked, this, [this] { start(loadInviteMe()); });
    // Dereferences loadError_, so it may be called only while an error is set, as in its branch of
    // render().
    return card(QStringLiteral("invite-center-error"), texts.inviteCenterTitle(),
                {inviteErrorLabel(*loadError_, QStringLiteral("invite-center-error-text")), retry});
}

}  // namespace quillory::invite

#include "moc_invite_center_page.cpp"

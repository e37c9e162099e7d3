/*
 * Shows owners and staff how a community presents itself for cooperation: its shareable link,
 * promotion figures, copyable texts, benefits and settlement policy. reload() lets one load run at
 * a time, and load() reads in two waves, since the second needs the invite code and the access
 * decision from the first. Its exits on a living page pass through finishLoad(), which clears the
 * flags before showState() picks one of four views. buildContent() then needs community_, data_
 * and summary_ to be filled, and replaces the scroll area's whole widget at its end. The preview
 * sheet works from its own copy of the loaded data.
 */
#include "features/community/presentation/community_cooperation_console_page.h"

#include "core/both_awaited.h"
#include "core/text.h"
#include "core/uncaught_failure.h"
#include "features/social_core/domain/social_error_presenter.h"
#include "features/community/data/community_cooperation_repository.h"
#include "features/community/data/community_repository.h"
#include "features/community/domain/community_cooperation_link.h"
#include "features/community/domain/community_money_format.h"
#include "features/community/presentation/community_copy_text.h"
#include "l10n/app_localizations.h"
#include "l10n/money_format.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/controls/app_busy_indicator.h"
#include "shared/controls/flow_layout.h"
#include "shared/controls/pull_to_refresh_watcher.h"
#include "shared/panels/shared_feature_action_tile.h"
#include "shared/panels/shared_feature_page_body.h"
#include "shared/panels/shared_feature_section_card.h"
#include "shell/app_clipboard_service.h"
#include "shell/app_sheet.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace quillory::community {
namespace {

using appearance::AppIconRole;

l10n::AppLocalizations cooperationTexts() { return l10n::AppLocalizations::of(); }

// This and the next three wrappers take their arguments by value, so the coroutine holds the
// repository and the id for as long as the read is suspended, even if the page is closed
// meanwhile. Being coroutines, they also keep an exception thrown while starting a read inside the
// task, where it surfaces on awaiting.
QCoro::Task<CommunityListItem> consoleCommunity(std::shared_ptr<CommunityRepository> repository, QString id) {
    QCoro::Task<CommunityListItem> reading = repository->getCommunity(id);
    CommunityListItem academy = co_await reading;
    co_return academy;
}

QCoro::Task<social::CommunityPolicySnapshot> consoleSnapshot(std::shared_ptr<CommunityRepository> repository,
                                                             QString id) {
    QCoro::Task<social::CommunityPolicySnapshot> reading = repository->getCommunityPolicySnapshot(id);
    social::CommunityPolicySnapshot snapshot = co_await reading;
    co_return snapshot;
}

// Looked up by invite code, unlike the other three reads, which go by community id. load() passes
// the code trimmed and never empty.
QCoro::Task<CommunityCooperationData> consolePage(std::shared_ptr<CommunityCooperationRepository> repository,
                                                  QString code) {
    QCoro::Task<CommunityCooperationData> reading = repository->fetchCooperationPage(code);
    CommunityCooperationData data = co_await reading;
    co_return data;
}

// Runs beside consolePage() in the second wave; it needs only the id, but is held back until the
// user has been found to be allowed.
QCoro::Task<CommunityPromotionSummary> consoleSummary(std::shared_ptr<CommunityCooperationRepository> repository,
                                                      QString id) {
    QCoro::Task<CommunityPromotionSummary> reading = repository->fetchPromotionSummary(id);
    CommunityPromotionSummary summary = co_await reading;
    co_return summary;
}

// The text takes all the spare width, and the icon is aligned to the top so that it stays beside
// the first line when the text wraps.
QWidget* consoleIconRow(AppIconRole role, const QString& text) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(communityIconLabel(role), 0, Qt::AlignTop);
    layout->addWidget(communityTextLabel(text, "bodyMedium"), 1);
    return row;
}

// A metric: its label in small type over its value in bold, 145 wide.
QWidget* consoleMetricTile(const QString& label, const QString& value, const QString& key) {
    auto* tile = new QWidget;
    tile->setObjectName(QStringLiteral("community-cooperation-metric-") + key);
    // One width for every metric, so that the tiles form even columns wherever the flow layout
    // breaks the line, however long a label or amount is.
    tile->setFixedWidth(145);
    auto* column = new QVBoxLayout(tile);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(communityMuted(communityTextLabel(label, "bodySmall")));
    QLabel* shown = communityTextLabel(value, "titleMedium", QStringLiteral("community-cooperation-metric-value"));
    QFont bold = shown->font();
    bold.setBold(true);
    shown->setFont(bold);
    column->addWidget(shown);
    return tile;
}

// A text the user can copy, with its title. An empty text marks a material that cannot be offered,
// and buildContent() skips it.
struct ConsoleMaterial {
    QString title;
    QString text;
};

// Maps a material code from the server to its localized title and text. The first four texts have
// the community's name worked into them, the last three are the same for everyone.
ConsoleMaterial consoleMaterialOf(const QString& code, const QString& name) {
    const l10n::AppLocalizations texts = cooperationTexts();
    if (code == u"alliance_intro") {
        return {texts.communityCooperationConsoleMaterialIntro(), texts.communityCooperationConsoleMaterialIntroText(name)};
    }
    if (code == u"author_recruit") {
        return {texts.communityCooperationConsoleMaterialAuthorRecruit(),
                texts.communityCooperationConsoleMaterialAuthorRecruitText(name)};
    }
    if (code == u"community_recruit") {
        return {texts.communityCooperationConsoleMaterialCommunityRecruit(),
                texts.communityCooperationConsoleMaterialCommunityRecruitText(name)};
    }
    if (code == u"social_post") {
        return {texts.communityCooperationConsoleMaterialSocialPost(),
                texts.communityCooperationConsoleMaterialSocialPostText(name)};
    }
    if (code == u"rights") {
        return {texts.communityCooperationConsoleMaterialRights(), texts.communityCooperationConsoleMaterialRightsText()};
    }
    if (code == u"refund_settlement") {
        return {texts.communityCooperationConsoleMaterialRefund(), texts.communityCooperationConsoleMaterialRefundText()};
    }
    if (code == u"faq") {
        return {texts.communityCooperationConsoleMaterialFaq(), texts.communityCooperationConsoleMaterialFaqText()};
    }
    // An unknown code comes back as its own title with no text. A code such as "poster" gives
    // {"poster", ""}, which buildContent() drops, so a new server code stays invisible until it
    // gets a branch here.
    return {code, QString()};
}

// An unknown code gives an empty string, which buildContent() takes as a sign to leave the benefit
// out. The raw code is thus never shown to the user.
QString consoleBenefitOf(const QString& code) {
    const l10n::AppLocalizations texts = cooperationTexts();
    if (code == u"community_content") return texts.communityCooperationConsoleBenefitContent();
    if (code == u"submission_review") return texts.communityCooperationConsoleBenefitReview();
    if (code == u"creator_growth") return texts.communityCooperationConsoleBenefitGrowth();
    if (code == u"revenue_share") return texts.communityCooperationConsoleBenefitRevenue();
    return {};
}

}  // namespace

// Creates the app bar and the four views of the stack once. The busy, forbidden and failure views
// are kept for the page's lifetime; only the widget inside the content view is replaced by later
// loads.
CommunityCooperationConsolePage::CommunityCooperationConsolePage(CommunityCooperationConsoleServices services,
                                                                 QString communityId, QWidget* parent)
    : QWidget(parent), services_(std::move(services)), communityId_(std::move(communityId)) {
    setObjectName(QStringLiteral("community-cooperation-console-page"));
    setProperty("appRole", QStringLiteral("page"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const l10n::AppLocalizations texts = cooperationTexts();
    column->addWidget(new CommunityAppBar(texts.communityConsoleCooperation(), services_.page.navigator));
    stack_ = new QStackedWidget;
    busy_ = new QWidget;
    busy_->setObjectName(QStringLiteral("community-cooperation-loading"));
    (new QVBoxLayout(busy_))->addWidget(new controls::AppBusyIndicator(36), 0, Qt::AlignCenter);
    stack_->addWidget(busy_);

    forbiddenView_ = new QWidget;
    forbiddenView_->setObjectName(QStringLiteral("community-cooperation-forbidden"));
    auto* forbiddenColumn = new QVBoxLayout(forbiddenView_);
    forbiddenColumn->setContentsMargins(24, 24, 24, 24);
    QLabel* refusal = communityTextLabel(texts.communityCooperationConsoleForbidden(), "bodyMedium",
                                         QStringLiteral("community-cooperation-forbidden-text"));
    refusal->setAlignment(Qt::AlignCenter);
    forbiddenColumn->addWidget(refusal, 0, Qt::AlignCenter);
    stack_->addWidget(forbiddenView_);

    // Starts empty because its text depends on the failure; showState() fills it in just before
    // this view is brought forward.
    failureText_ = communityTextLabel(QString(), "bodyMedium", QStringLiteral("community-cooperation-error"));
    QPushButton* retry = communityIconButton(texts.communityRetryAction(), AppIconRole::refresh,
                                             QStringLiteral("community-cooperation-retry"));
    // Retry and the pull gesture below both go through reload(), never straight to load(), so that
    // the guard against overlapping loads covers them.
    connect(retry, &QPushButton::clicked, this, &CommunityCooperationConsolePage::reload);
    auto* failureCard =
        new panels::SharedFeatureSectionCard(texts.communityConsoleCooperation(), nullptr, {failureText_, retry});
    auto* failureHolder = new QWidget;
    auto* failureColumn = new QVBoxLayout(failureHolder);
    failureColumn->setContentsMargins(16, 16, 16, 16);
    failureColumn->addWidget(new panels::SharedFeaturePageBody(failureCard));
    failureColumn->addStretch(1);
    failureView_ = failureHolder;
    failureView_->setObjectName(QStringLiteral("community-cooperation-failure"));
    stack_->addWidget(failureView_);

    content_ = new QScrollArea;
    content_->setObjectName(QStringLiteral("community-cooperation-content"));
    content_->setWidgetResizable(true);
    content_->setFrameShape(QFrame::NoFrame);
    content_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* pull = new controls::PullToRefreshWatcher(content_);
    connect(pull, &controls::PullToRefreshWatcher::pulled, this, &CommunityCooperationConsolePage::reload);
    stack_->addWidget(content_);
    column->addWidget(stack_, 1);
    showState();
    reload();
}

// Reads the stack rather than the flags, so it names the view that is really in front. The busy
// view has no test of its own and is what remains as "loading".
QString CommunityCooperationConsolePage::shownState() const {
    if (stack_->currentWidget() == forbiddenView_) return QStringLiteral("forbidden");
    if (stack_->currentWidget() == failureView_) return QStringLiteral("failure");
    if (stack_->currentWidget() == content_) return QStringLiteral("content");
    return QStringLiteral("loading");
}

void CommunityCooperationConsolePage::reload() {
    // The body is the indicator while a load runs, so nothing can start a second one.
    if (running_) return;
    // Set before load() is called, because the coroutine starts running at once and could reach
    // finishLoad() before returning. Setting it afterwards would then leave it true for good, and
    // every later reload would be turned away.
    running_ = true;
    spawnReported(load(), QStringLiteral("community-cooperation-load"));
}

// Goes through access, invite code and figures in that order, and stops at the first that fails.
// After each wait it checks that the page still exists, and leaves without touching a member if it
// doesn't.
QCoro::Task<void> CommunityCooperationConsolePage::load() {
    QPointer<CommunityCooperationConsolePage> self(this);
    loading_ = true;
    // Only the two outcomes are reset. The community and figures of an earlier load stay stored,
    // which is why showState() looks at the refusal and the error before it looks at them.
    forbidden_ = false;
    error_.reset();
    showState();
    // Local copies keep the repositories and the id available to the coroutine between waits,
    // without going through the page.
    const std::shared_ptr<CommunityRepository> repository = services_.repository;
    const std::shared_ptr<CommunityCooperationRepository> cooperation = services_.cooperation;
    const QString id = communityId_;
    try {
        QCoro::Task<CommunityListItem> academyReading = consoleCommunity(repository, id);
        QCoro::Task<social::CommunityPolicySnapshot> snapshotReading = consoleSnapshot(repository, id);
        QCoro::Task<std::pair<CommunityListItem, social::CommunityPolicySnapshot>> reading =
            bothAwaited(std::move(academyReading), std::move(snapshotReading));
        const std::pair<CommunityListItem, social::CommunityPolicySnapshot> read = co_await reading;
        if (!self) co_return;
        const CommunityListItem& academy = read.first;
        const social::CommunityPolicySnapshot& snapshot = read.second;
        // Stored before the access decision, so it is filled after a refusal too. It therefore
        // says nothing about whether the user may see the content.
        community_ = academy;
        const social::CommunityActorSnapshot& actor = snapshot.actor;
        // The same test as ownership or staff standing in communityConsoleGroups(), which decides
        // whether the cooperation tile is shown. Both should change together: if this one were
        // stricter, the tile would lead some users to a refusal. It is needed here as well because
        // the page is reached by a route and not only from that tile.
        const bool allowed = (!academy.ownerId.isEmpty() && actor.userId && academy.ownerId == *actor.userId) ||
                             actor.communityRole == u"owner" || actor.isGlobalAdmin || actor.isElder;
        if (!allowed) {
            // A refusal is a state of its own and not an error: its view has no retry button. It
            // also ends the load before the cooperation data is requested.
            forbidden_ = true;
            finishLoad();
            co_return;
        }
        // A missing code and one made only of spaces are treated alike: both become empty and end
        // in the message below. A code such as " AB12 " is sent on as "AB12".
        const QString code = text::trimmed(academy.inviteCode.value_or(QString()));
        if (code.isEmpty()) {
            error_ = cooperationTexts().communityCooperationConsoleNoInviteCode();
            finishLoad();
            co_return;
        }
        // The second pair starts together, as the first did. If either read fails, the catch below
        // turns the whole load into a failure, so figures are never shown without the page data or
        // the other way round.
        QCoro::Task<CommunityCooperationData> pageReading = consolePage(cooperation, code);
        QCoro::Task<CommunityPromotionSummary> summaryReading = consoleSummary(cooperation, id);
        QCoro::Task<std::pair<CommunityCooperationData, CommunityPromotionSummary>> figures =
            bothAwaited(std::move(pageReading), std::move(summaryReading));
        const std::pair<CommunityCooperationData, CommunityPromotionSummary> figured = co_await figures;
        if (!self) co_return;
        // Both members must be set before buildContent(), which dereferences them without a test
        // of its own.
        data_ = figured.first;
        summary_ = figured.second;
        // Called inside the try block, so an exception while the cards are built also ends in the
        // failure view.
        buildContent();
    } catch (...) {
        // The failure may arrive after the page was closed, so the check is repeated here before
        // error_ is written.
        if (!self) co_return;
        error_ = social::SocialErrorPresenter::line(std::current_exception());
    }
    // Reached after success and after a caught failure. The refusal and the missing invite code
    // return earlier and call finishLoad() themselves; a new early exit must do the same, or
    // running_ stays true and blocks later loads.
    finishLoad();
}

// Both flags are cleared before the signal goes out, so a listener on settled sees the final view
// and may call reload() straight away.
void CommunityCooperationConsolePage::finishLoad() {
    loading_ = false;
    running_ = false;
    showState();
    Q_EMIT settled();
}

// Chooses by priority. After a good load followed by a failed refresh, data_ and summary_ still
// hold the older figures, but error_ is set, so the failure view is shown rather than outdated
// content.
void CommunityCooperationConsolePage::showState() {
    if (loading_) {
        stack_->setCurrentWidget(busy_);
    } else if (forbidden_) {
        stack_->setCurrentWidget(forbiddenView_);
    } else if (!error_ && community_ && data_ && summary_) {
        stack_->setCurrentWidget(content_);
    } else {
        // An error with an empty text falls back to the general message, as does the case where no
        // error is set but one of the three records is missing. The card is thus never blank.
        failureText_->setText(error_ && !error_->isEmpty() ? *error_ : cooperationTexts().communityCooperationConsoleLoadFailed());
        stack_->setCurrentWidget(failureView_);
    }
}

// Share figures appear only for a published policy. Otherwise the sentence says that it is
// unpublished, and the values in settlementPolicy are not shown as if they applied.
QString CommunityCooperationConsolePage::policySentence(const CommunityCooperationData& data) {
    const l10n::AppLocalizations texts = cooperationTexts();
    if (!communityPolicyPublished(data)) return texts.communityCooperationConsolePolicyUnpublished();
    const CommunityShareFigures shares = communityShareFigures(data.settlementPolicy);
    return texts.communityCooperationConsolePolicy(shares.pool, shares.dean, shares.mentor, shares.mentors,
                                                   shares.master);
}

// The withdrawal minimum is held in fen, a hundredth of a yuan, and goes through the money
// formatter; the hold period is a plain number of days. Unlike the sentence above, this one does
// not depend on the policy being published.
QString CommunityCooperationConsolePage::refundSentence(const CommunitySettlementPolicy& policy) {
    return cooperationTexts().communityCooperationConsoleRefund(QString::number(policy.refundHoldDays),
                                                            l10n::formatMoneyFen(policy.minWithdrawFen));
}

// Builds a complete new column of cards apart from the visible one and swaps it in at the end. The
// references below point into data_ and summary_, which the next load overwrites, so click
// handlers must capture copies and not these references.
void CommunityCooperationConsolePage::buildContent() {
    const CommunityCooperationData& data = *data_;
    const CommunityPromotionSummary& summary = *summary_;
    const l10n::AppLocalizations texts = cooperationTexts();
    auto* column = new QWidget;
    column->setProperty("appRole", QStringLiteral("page"));
    auto* cards = new QVBoxLayout(column);
    cards->setContentsMargins(0, 0, 0, 0);
    cards->setSpacing(16);

    // Overview.
    {
        QList<QWidget*> children{communityTextLabel(texts.communityCooperationConsoleOverviewIntro(), "bodyMedium")};
        children.append(communityTextLabel(data.name, "titleMedium", QStringLiteral("community-cooperation-name")));
        // Trimming is only for the test: a description of nothing but spaces gets no label, while
        // any other is shown exactly as it arrived.
        if (!text::trimmed(data.description).isEmpty()) {
            children.append(communityMuted(communityTextLabel(data.description, "bodyMedium")));
        }
        children.append(consoleIconRow(AppIconRole::groups, texts.communityCooperationConsoleGatherWriters()));
        children.append(consoleIconRow(AppIconRole::rateReview, texts.communityCooperationConsoleReviewSubmissions()));
        children.append(consoleIconRow(AppIconRole::autoAwesome, texts.communityCooperationConsoleFeatureWorks()));
        auto* card =
            new panels::SharedFeatureSectionCard(texts.communityCooperationConsoleOverviewTitle(), nullptr, children);
        card->setObjectName(QStringLiteral("community-cooperation-overview"));
        cards->addWidget(card);
    }

    // The shareable page.
    {
        // Built from the code in the loaded page data, not from the invite code that was used to
        // request it.
        const QString link = buildCommunityCooperationLink(data.code);
        QLabel* shown = communityTextLabel(link, "bodyMedium", QStringLiteral("community-cooperation-link"));
        // Lets the user select the link by hand as well, with mouse or keyboard, besides using the
        // copy button.
        shown->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        QPushButton* copyLink = communityIconButton(texts.communityCooperationConsoleCopyLink(), AppIconRole::copy,
                                                    QStringLiteral("community-cooperation-copy-link"));
        // The link is captured by value, since the local string is gone by the time of a click.
        // The clipboard, the snack and the confirmation text are looked up when the button is
        // pressed.
        connect(copyLink, &QPushButton::clicked, this, [this, link] {
            spawnReported(communityCopyText(this, services_.clipboard, link, services_.page.snack,
                                            cooperationTexts().communityCooperationConsoleLinkCopied()),
                          QStringLiteral("community-cooperation-copy"));
        });
        QPushButton* previewButton = communityIconButton(texts.communityCooperationConsolePreview(), AppIconRole::visibility,
                                                         QStringLiteral("community-cooperation-preview"));
        connect(previewButton, &QPushButton::clicked, this, &CommunityCooperationConsolePage::showPreview);
        auto* buttons = new QWidget;
        auto* row = new QHBoxLayout(buttons);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(12);
        // Equal stretch factors give the two buttons the same share of the row, whatever the
        // length of their labels.
        row->addWidget(copyLink, 1);
        row->addWidget(previewButton, 1);
        QLabel* note = communityMuted(communityTextLabel(texts.communityCooperationConsoleLinkNote(), "bodySmall"));
        cards->addWidget(new panels::SharedFeatureSectionCard(texts.communityCooperationConsoleLinkTitle(), nullptr,
                                                              {shown, buttons, note}));
    }

    // Metrics.
    {
        auto* tiles = new QWidget;
        auto* flow = new controls::FlowLayout(12, tiles);
        flow->setContentsMargins(0, 0, 0, 0);
        const auto count = [](qint64 value) { return QString::number(value); };
        // Takes whole fen, so amounts must not be divided beforehand. The counts use the other
        // helper; swapping the two would show a number of orders as money.
        const auto yuan = [](qint64 fen) { return l10n::formatMoneyFen(fen); };
        // The key becomes the tail of the tile's object name, so "gmv" is found as
        // "community-cooperation-metric-gmv". The order of the rows is the order on screen.
        const struct {
            const char* key;
            QString label;
            QString value;
        } metrics[] = {
            {"views", texts.communityCooperationConsoleMetricViews(), count(summary.pageViews)},
            {"invite-clicks", texts.communityCooperationConsoleMetricInviteClicks(), count(summary.inviteClicks)},
            {"joins", texts.communityCooperationConsoleMetricJoins(), count(summary.joins)},
            {"attributions", texts.communityCooperationConsoleMetricAttributions(), count(summary.newAttributions)},
            {"paid-users", texts.communityCooperationConsoleMetricPaidUsers(), count(summary.paidUsers)},
            {"paid-orders", texts.communityCooperationConsoleMetricPaidOrders(), count(summary.paidOrders)},
            {"gmv", texts.communityCooperationConsoleMetricGmv(), yuan(summary.grossFen)},
            {"pending", texts.communityCooperationConsoleMetricPending(), yuan(summary.pendingRevenueFen)},
            {"settled", texts.communityCooperationConsoleMetricSettled(), yuan(summary.settledRevenueFen)},
            {"refunded", texts.communityCooperationConsoleMetricRefunded(), yuan(summary.refundGrossFen)},
            {"refund-adjustments", texts.communityCooperationConsoleMetricRefundAdjustments(),
             yuan(summary.refundAdjustmentFen)},
        };
        for (const auto& metric : metrics) {
            flow->addWidget(consoleMetricTile(metric.label, metric.value, QString::fromLatin1(metric.key)));
        }
        // Only this exact value earns the stronger wording. Anything else, an empty basis
        // included, is presented as unmarked, so an unfamiliar value never claims more than the
        // server said.
        const bool truth = summary.attributionBasis == u"business_truth";
        QLabel* basis = communityMuted(communityTextLabel(truth ? texts.communityCooperationConsoleBasisBusinessTruth()
                                                                : texts.communityCooperationConsoleBasisUnmarked(),
                                                          "bodySmall", QStringLiteral("community-cooperation-basis")));
        // The title names the number of days the summary covers, taken from the response itself
        // rather than from a period fixed here.
        auto* card = new panels::SharedFeatureSectionCard(texts.communityCooperationConsoleResultsTitle(summary.days),
                                                          nullptr, {tiles, basis});
        card->setObjectName(QStringLiteral("community-cooperation-metrics"));
        cards->addWidget(card);
    }

    // Growth guide.
    {
        QList<QWidget*> children{communityTextLabel(texts.communityCooperationConsoleGrowthIntro(), "bodyMedium")};
        const struct {
            const char* number;
            QString title;
            QString text;
        } steps[] = {
            {"01", texts.communityCooperationConsoleStepDiscover(), texts.communityCooperationConsoleStepDiscoverHint()},
            {"02", texts.communityCooperationConsoleStepRelate(), texts.communityCooperationConsoleStepRelateHint()},
            {"03", texts.communityCooperationConsoleStepSettle(), texts.communityCooperationConsoleStepSettleHint()},
        };
        // The hints can wrap over several lines, so the badge is aligned to the top to stay level
        // with the step's title.
        for (const auto& step : steps) {
            auto* row = new QWidget;
            auto* line = new QHBoxLayout(row);
            line->setContentsMargins(0, 0, 0, 0);
            line->setSpacing(12);
            auto* number = new CommunityNumberBadge(QString::fromLatin1(step.number), 28);
            number->setObjectName(QStringLiteral("community-cooperation-step-number"));
            line->addWidget(number, 0, Qt::AlignTop);
            auto* stepTexts = new QVBoxLayout;
            stepTexts->setSpacing(2);
            QLabel* stepTitle = communityTextLabel(step.title, "bodyMedium");
            QFont strong = stepTitle->font();
            strong.setBold(true);
            stepTitle->setFont(strong);
            stepTexts->addWidget(stepTitle);
            stepTexts->addWidget(communityMuted(communityTextLabel(step.text, "bodySmall")));
            line->addLayout(stepTexts, 1);
            children.append(row);
        }
        children.append(communityDivider());
        children.append(communityMuted(communityTextLabel(texts.communityCooperationConsoleRulesNote(), "bodySmall")));
        cards->addWidget(
            new panels::SharedFeatureSectionCard(texts.communityCooperationConsoleGrowthTitle(), nullptr, children));
    }

    // Materials.
    {
        // A dash stands in for a missing version, so that the sentence around it doesn't end in a
        // gap.
        const QString version = data.copyVersion.isEmpty() ? QStringLiteral("—") : data.copyVersion;
        QList<QWidget*> children{communityTextLabel(texts.communityCooperationConsoleCopyVersion(version), "bodySmall",
                                                    QStringLiteral("community-cooperation-copy-version"))};
        // The server chooses which materials appear and in what order; a code listed twice gives
        // two tiles.
        for (const QString& code : data.materialCodes) {
            const ConsoleMaterial material = consoleMaterialOf(code, data.name);
            if (text::trimmed(material.text).isEmpty()) continue;
            auto* copyButton = new QToolButton;
            // Each copy button has this same name, as do the tiles, so looking one up by name
            // finds the first and not a particular material.
            copyButton->setObjectName(QStringLiteral("community-cooperation-copy-material"));
            copyButton->setAutoRaise(true);
            copyButton->setIcon(appearance::AppIcon::icon(AppIconRole::copy));
            copyButton->setToolTip(texts.copy());
            // The material is local to this turn of the loop, so the handler captures its own copy
            // of the text, with the community's name already filled in.
            const QString textToCopy = material.text;
            connect(copyButton, &QToolButton::clicked, this, [this, textToCopy] {
                spawnReported(communityCopyText(this, services_.clipboard, textToCopy, services_.page.snack,
                                                cooperationTexts().communityCooperationConsoleMaterialCopied()),
                              QStringLiteral("community-cooperation-copy"));
            });
            auto* tile = new panels::SharedFeatureActionTile({.leading = communityIconLabel(AppIconRole::copy),
                                                              .title = material.title,
                                                              .subtitle = material.text,
                                                              .trailing = copyButton});
            // Long titles wrap rather than widen the page.
            tile->titleLabel()->setWordWrap(true);
            tile->setObjectName(QStringLiteral("community-cooperation-material"));
            children.append(tile);
        }
        auto* card =
            new panels::SharedFeatureSectionCard(texts.communityCooperationConsoleMaterialsTitle(), nullptr, children);
        card->setObjectName(QStringLiteral("community-cooperation-materials"));
        cards->addWidget(card);
    }

    // Benefits and the policy.
    {
        QList<QWidget*> children;
        // As with the materials, the list and its order come from the server, and codes without a
        // label are passed over. If none is known, the card still shows the policy, the refund
        // rule and the disclaimer.
        for (const QString& code : data.benefitCodes) {
            const QString label = consoleBenefitOf(code);
            if (label.isEmpty()) continue;
            auto* tile = new panels::SharedFeatureActionTile(
                {.leading = communityIconLabel(AppIconRole::checkCircleOutline), .title = label});
            // Long titles wrap rather than widen the page.
            tile->titleLabel()->setWordWrap(true);
            tile->setObjectName(QStringLiteral("community-cooperation-benefit"));
            children.append(tile);
        }
        children.append(communityDivider());
        // The policy is worded by policySentence() from the same data as the benefits, so both
        // always belong to the same load.
        children.append(
            communityTextLabel(policySentence(data), "bodyMedium", QStringLiteral("community-cooperation-policy")));
        children.append(communityTextLabel(refundSentence(data.settlementPolicy), "bodyMedium",
                                           QStringLiteral("community-cooperation-refund")));
        children.append(
            communityMuted(communityTextLabel(texts.communityCooperationConsolePolicyDisclaimer(), "bodySmall")));
        auto* card =
            new panels::SharedFeatureSectionCard(texts.communityCooperationConsoleBenefitsTitle(), nullptr, children);
        card->setObjectName(QStringLiteral("community-cooperation-benefits"));
        cards->addWidget(card);
    }

    // Invitations stay on the invite page.
    {
        QPushButton* open = communityIconButton(texts.communityCooperationConsoleOpenInvites(), AppIconRole::personAdd,
                                                QStringLiteral("community-cooperation-open-invites"));
        // Copied for the click handler, so the invite page gets the id and name that belong to the
        // cards on screen.
        const CommunityListItem academy = *community_;
        connect(open, &QPushButton::clicked, this, [this, academy] {
            // Without a route function the button does nothing. The path parameters stay empty,
            // because the community's id and name travel in the query.
            if (services_.page.openRoute) {
                services_.page.openRoute(QStringLiteral("invite-share"), {},
                                         {{QStringLiteral("communityId"), academy.id},
                                          {QStringLiteral("communityName"), academy.name}});
            }
        });
        cards->addWidget(new panels::SharedFeatureSectionCard(
            texts.communityCooperationConsoleInvitesTitle(), nullptr,
            {communityTextLabel(texts.communityCooperationConsoleInvitesNote(), "bodyMedium"), open}));
    }
    cards->addStretch(1);

    // An outer holder carries the page margins, while SharedFeaturePageBody wraps the column of
    // cards inside it, as it does for the failure card.
    auto* holder = new QWidget;
    holder->setProperty("appRole", QStringLiteral("page"));
    auto* margins = new QVBoxLayout(holder);
    margins->setContentsMargins(16, 16, 16, 16);
    margins->addWidget(new panels::SharedFeaturePageBody(column));
    // takeWidget() returns ownership, so the previous cards are deleted here together with their
    // buttons. It gives null on the first build, and deleting null does nothing. By now the new
    // column is complete, so the area is empty only for a moment.
    delete content_->takeWidget();
    content_->setWidget(holder);
}

void CommunityCooperationConsolePage::showPreview() {
    // Guards the dereference at the start of preview(), which makes no test of its own.
    if (!data_) return;
    spawnReported(preview(), QStringLiteral("community-cooperation-preview"));
}

QCoro::Task<void> CommunityCooperationConsolePage::preview() {
    // A copy held by the coroutine: a load finishing while the sheet is open may replace data_,
    // and the sheet must not depend on that.
    const CommunityCooperationData data = *data_;
    app::AppSheetConfig config;
    config.title = cooperationTexts().communityCooperationConsolePreviewTitle();
    config.maxWidth = 640;
    config.showDragHandle = true;
    config.isDismissible = true;
    config.enableDrag = true;
    // Captures the data by value too, so the builder can run at any time without reaching back to
    // the page. The sheet shows the values from the moment it was opened and does not follow later
    // loads.
    const app::AppPanelContent content = [data](app::AppPanel&) -> QWidget* {
        auto* sheet = new QWidget;
        sheet->setObjectName(QStringLiteral("community-cooperation-preview-sheet"));
        auto* column = new QVBoxLayout(sheet);
        column->setContentsMargins(0, 0, 0, 8);
        column->setSpacing(10);
        column->addWidget(communityTextLabel(data.name, "headlineMedium", QStringLiteral("community-preview-name")));
        if (!text::trimmed(data.description).isEmpty()) {
            column->addWidget(communityMuted(communityTextLabel(data.description, "bodyMedium")));
        }
        const l10n::AppLocalizations texts = cooperationTexts();
        column->addWidget(
            communityTextLabel(texts.communityCooperationConsolePreviewOwner(communityCooperationOwnerName(data.owner)),
                               "bodyMedium", QStringLiteral("community-preview-owner")));
        column->addWidget(
            communityTextLabel(texts.communityCooperationConsolePreviewCounts(data.memberCount, data.articleCount),
                               "bodyMedium", QStringLiteral("community-preview-counts")));
        return sheet;
    };
    QCoro::Task<std::optional<QVariant>> showing = app::AppSheet::show(app::AppSurfaceContext::of(this), config, content);
    // Whatever the sheet returns is ignored, since the preview only displays. Nothing after this
    // wait touches the page, so no check that it still exists is needed; code added below would
    // need one.
    co_await showing;
}

}  // namespace quillory::community

#include "moc_community_cooperation_console_page.cpp"

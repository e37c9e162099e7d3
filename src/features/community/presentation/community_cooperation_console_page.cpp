#include "features/community/presentation/community_cooperation_console_page.h"

#include "core/text.h"
#include "core/uncaught_failure.h"
#include "features/social_core/domain/social_error_presenter.h"
#include "features/community/data/community_cooperation_repository.h"
#include "features/community/data/community_repository.h"
#include "features/community/domain/community_cooperation_link.h"
#include "features/community/domain/community_money_format.h"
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

QString consolePair(const char* inChinese, const char* inEnglish) { return communityInline(inChinese, inEnglish); }

bool consoleChinese() { return consolePair("zh", "en") == u"zh"; }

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

QCoro::Task<CommunityCooperationData> consolePage(std::shared_ptr<CommunityCooperationRepository> repository,
                                                  QString code) {
    QCoro::Task<CommunityCooperationData> reading = repository->fetchCooperationPage(code);
    CommunityCooperationData data = co_await reading;
    co_return data;
}

QCoro::Task<CommunityPromotionSummary> consoleSummary(std::shared_ptr<CommunityCooperationRepository> repository,
                                                      QString id) {
    QCoro::Task<CommunityPromotionSummary> reading = repository->fetchPromotionSummary(id);
    CommunityPromotionSummary summary = co_await reading;
    co_return summary;
}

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

struct ConsoleMaterial {
    QString title;
    QString text;
};

ConsoleMaterial consoleMaterialOf(const QString& code, const QString& name) {
    const auto both = [&](const char* title, const char* titleEn, const QString& chinese, const QString& english) {
        return ConsoleMaterial{consolePair(title, titleEn), consoleChinese() ? chinese : english};
    };
    if (code == u"alliance_intro") {
        return both("30 秒书院介绍", "30-second intro",
                    QStringLiteral("《") + name + QStringLiteral("》面向认真创作与持续成长的作者，提供作品交流、投稿精选、社群协作与符合规则的收益分账。"),
                    name + QStringLiteral(" is for writers focused on sustained creation and growth, with work exchange, "
                                          "submissions, community collaboration, and eligible revenue sharing."));
    }
    if (code == u"author_recruit") {
        return both("作者招募话术", "Author recruitment",
                    QStringLiteral("正在认真写作？欢迎加入《") + name +
                        QStringLiteral("》。在这里可以交流作品、参与投稿与精选运营，并与同路作者一起成长。"),
                    QStringLiteral("Writing seriously? Join ") + name +
                        QStringLiteral(" to exchange work, participate in submissions and featuring, and grow with "
                                       "fellow writers."));
    }
    if (code == u"community_recruit") {
        return both("社群招募话术", "Community recruitment",
                    QStringLiteral("《") + name + QStringLiteral("》持续招募创作者与读者伙伴。加入后可参与书院内容、作品讨论和社群活动。"),
                    name + QStringLiteral(" is welcoming creators and readers to participate in academy content, work "
                                          "discussions, and community activities."));
    }
    if (code == u"social_post") {
        return both("社媒短文案", "Social post",
                    QStringLiteral("找到一个适合长期创作的书院：《") + name +
                        QStringLiteral("》。想找同路作者、作品反馈与持续运营，可以来看看。"),
                    QStringLiteral("A home for long-term writing: ") + name +
                        QStringLiteral(". If you want fellow writers, work feedback, and ongoing community operations, "
                                       "take a look."));
    }
    if (code == u"rights") {
        return both("权益说明", "Benefits",
                    QStringLiteral("书院权益以当前产品规则与服务端配置为准，包括内容协作、投稿运营、创作者成长与符合条件的收益分账。"),
                    QStringLiteral("Academy benefits follow current product rules and server configuration, including "
                                   "content collaboration, submission operations, creator growth, and eligible revenue "
                                   "sharing."));
    }
    if (code == u"refund_settlement") {
        return both("结算退款说明", "Settlement & refunds",
                    QStringLiteral("收益先经过退款观察期再进入现金钱包；退款可能形成后续收益抵扣调整。最终金额与状态以钱包和服务端账本为准。"),
                    QStringLiteral("Earnings pass a refund hold before entering the cash wallet. Refunds may create "
                                   "adjustments offset against future earnings. Final amounts and status follow the "
                                   "server ledger."));
    }
    if (code == u"faq") {
        return both("常见问题", "FAQ",
                    QStringLiteral("Q：加入是否自动产生收益？A：不会。只有符合归因与分账规则的真实订单才进入收益计算。"),
                    QStringLiteral("Q: Does joining automatically create earnings? A: No. Only real orders meeting "
                                   "attribution and sharing rules are included."));
    }
    return {code, QString()};
}

QString consoleBenefitOf(const QString& code) {
    if (code == u"community_content") return consolePair("共建书院内容与作品展示", "Co-create academy content and showcases");
    if (code == u"submission_review") {
        return consolePair("参与投稿、审核与精选运营", "Participate in submissions, review, and featuring");
    }
    if (code == u"creator_growth") {
        return consolePair("通过社群与作品运营积累创作者影响力", "Grow creator reach through community and work operations");
    }
    if (code == u"revenue_share") {
        return consolePair("符合规则的归因订单参与书院收益分账",
                    "Eligible attributed orders participate in alliance revenue sharing");
    }
    return {};
}

}  // namespace

CommunityCooperationConsolePage::CommunityCooperationConsolePage(CommunityCooperationConsoleServices services,
                                                                 QString communityId, QWidget* parent)
    : QWidget(parent), services_(std::move(services)), communityId_(std::move(communityId)) {
    setObjectName(QStringLiteral("community-cooperation-console-page"));
    setProperty("appRole", QStringLiteral("page"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new CommunityAppBar(consolePair("推广与合作", "Promotion & cooperation"), services_.page.navigator));
    stack_ = new QStackedWidget;
    busy_ = new QWidget;
    busy_->setObjectName(QStringLiteral("community-cooperation-loading"));
    (new QVBoxLayout(busy_))->addWidget(new controls::AppBusyIndicator(36), 0, Qt::AlignCenter);
    stack_->addWidget(busy_);

    forbiddenView_ = new QWidget;
    forbiddenView_->setObjectName(QStringLiteral("community-cooperation-forbidden"));
    auto* forbiddenColumn = new QVBoxLayout(forbiddenView_);
    forbiddenColumn->setContentsMargins(24, 24, 24, 24);
    QLabel* refusal =
        communityTextLabel(consolePair("你没有查看书院经营数据的权限。", "You do not have access to academy business data."),
                           "bodyMedium", QStringLiteral("community-cooperation-forbidden-text"));
    refusal->setAlignment(Qt::AlignCenter);
    forbiddenColumn->addWidget(refusal, 0, Qt::AlignCenter);
    stack_->addWidget(forbiddenView_);

    failureText_ = communityTextLabel(QString(), "bodyMedium", QStringLiteral("community-cooperation-error"));
    QPushButton* retry = communityIconButton(consolePair("重试", "Retry"), AppIconRole::refresh, QStringLiteral("community-cooperation-retry"));
    connect(retry, &QPushButton::clicked, this, &CommunityCooperationConsolePage::reload);
    auto* failureCard =
        new panels::SharedFeatureSectionCard(consolePair("推广与合作", "Promotion & cooperation"), nullptr, {failureText_, retry});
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

QString CommunityCooperationConsolePage::shownState() const {
    if (stack_->currentWidget() == forbiddenView_) return QStringLiteral("forbidden");
    if (stack_->currentWidget() == failureView_) return QStringLiteral("failure");
    if (stack_->currentWidget() == content_) return QStringLiteral("content");
    return QStringLiteral("loading");
}

void CommunityCooperationConsolePage::reload() {
    // The body is the indicator while a load runs, so nothing can start a second one.
    if (running_) return;
    running_ = true;
    spawnReported(load(), QStringLiteral("community-cooperation-load"));
}

QCoro::Task<void> CommunityCooperationConsolePage::load() {
    QPointer<CommunityCooperationConsolePage> self(this);
    loading_ = true;
    forbidden_ = false;
    error_.reset();
    showState();
    const std::shared_ptr<CommunityRepository> repository = services_.repository;
    const std::shared_ptr<CommunityCooperationRepository> cooperation = services_.cooperation;
    const QString id = communityId_;
    try {
        // Both at once; both are awaited before a failure counts, so none is left running.
        QCoro::Task<CommunityListItem> academyReading = consoleCommunity(repository, id);
        QCoro::Task<social::CommunityPolicySnapshot> snapshotReading = consoleSnapshot(repository, id);
        std::exception_ptr failure;
        CommunityListItem academy;
        social::CommunityPolicySnapshot snapshot;
        try {
            academy = co_await academyReading;
        } catch (...) {
            failure = std::current_exception();
        }
        try {
            snapshot = co_await snapshotReading;
        } catch (...) {
            if (!failure) failure = std::current_exception();
        }
        if (failure) std::rethrow_exception(failure);
        if (!self) co_return;
        community_ = academy;
        const social::CommunityActorSnapshot& actor = snapshot.actor;
        const bool allowed = (!academy.ownerId.isEmpty() && actor.userId && academy.ownerId == *actor.userId) ||
                             actor.communityRole == u"owner" || actor.isGlobalAdmin || actor.isElder;
        if (!allowed) {
            forbidden_ = true;
            finishLoad();
            co_return;
        }
        const QString code = text::trimmed(academy.inviteCode.value_or(QString()));
        if (code.isEmpty()) {
            error_ = consolePair("当前书院尚无可用邀请码。", "This alliance has no active invite code yet.");
            finishLoad();
            co_return;
        }
        QCoro::Task<CommunityCooperationData> pageReading = consolePage(cooperation, code);
        QCoro::Task<CommunityPromotionSummary> summaryReading = consoleSummary(cooperation, id);
        CommunityCooperationData data;
        CommunityPromotionSummary summary;
        try {
            data = co_await pageReading;
        } catch (...) {
            failure = std::current_exception();
        }
        try {
            summary = co_await summaryReading;
        } catch (...) {
            if (!failure) failure = std::current_exception();
        }
        if (failure) std::rethrow_exception(failure);
        if (!self) co_return;
        data_ = data;
        summary_ = summary;
        buildContent();
    } catch (...) {
        if (!self) co_return;
        error_ = social::SocialErrorPresenter::line(std::current_exception());
    }
    finishLoad();
}

void CommunityCooperationConsolePage::finishLoad() {
    loading_ = false;
    running_ = false;
    showState();
    Q_EMIT settled();
}

void CommunityCooperationConsolePage::showState() {
    if (loading_) {
        stack_->setCurrentWidget(busy_);
    } else if (forbidden_) {
        stack_->setCurrentWidget(forbiddenView_);
    } else if (!error_ && community_ && data_ && summary_) {
        stack_->setCurrentWidget(content_);
    } else {
        failureText_->setText(error_ && !error_->isEmpty() ? *error_ : consolePair("加载失败。", "Unable to load."));
        stack_->setCurrentWidget(failureView_);
    }
}

QString CommunityCooperationConsolePage::policySentence(const CommunityCooperationData& data) {
    if (!data.copyVersion.startsWith(u"academy-cooperation-")) {
        return consolePair("实际分成比例请以当前公布的书院收益政策为准。",
                    "Revenue shares are subject to the current published academy policy.");
    }
    const CommunitySettlementPolicy& policy = data.settlementPolicy;
    return consolePair("书院收益池：", "Academy pool: ") + communityPercent(policy.communityShareRate) +
           consolePair("；院长实际分成：", "; dean: ") + communityPercent(policy.ownerShareRate * policy.communityShareRate) +
           consolePair("；导师每席：", "; each mentor: ") + communityPercent(policy.communityShareRate * policy.mentorSeatRate) +
           consolePair("（最多", " (up to ") + QString::number(policy.maxMentors) +
           consolePair("席）；符合资格的掌院额外分成：", "); eligible master: additional ") +
           communityPercent(policy.masterShareRate) + consolePair("。", ".");
}

QString CommunityCooperationConsolePage::refundSentence(const CommunitySettlementPolicy& policy) {
    const QString days = QString::number(policy.refundHoldDays);
    const QString minimum = l10n::formatMoneyFen(policy.minWithdrawFen);
    if (consoleChinese()) {
        return QStringLiteral("退款观察期 ") + days + QStringLiteral(" 天；最低提现 ") + minimum +
               QStringLiteral("。退款后的负向调整由后续收益抵扣。");
    }
    return days + QStringLiteral("-day refund hold; minimum withdrawal ") + minimum +
           QStringLiteral(". Refund adjustments are offset against future earnings.");
}

void CommunityCooperationConsolePage::buildContent() {
    const CommunityCooperationData& data = *data_;
    const CommunityPromotionSummary& summary = *summary_;
    auto* column = new QWidget;
    column->setProperty("appRole", QStringLiteral("page"));
    auto* cards = new QVBoxLayout(column);
    cards->setContentsMargins(0, 0, 0, 0);
    cards->setSpacing(16);

    // Overview.
    {
        QList<QWidget*> children{communityTextLabel(
            consolePair("书院围绕明确的创作方向，把交流、投稿、审核、展示与推荐串成一条成长路径。你负责定位与经营，Quillory提供工具。",
                 "An academy brings writers together around a clear creative focus. Quillory connects discussion, "
                 "submission, review, display and featuring; you set the direction."),
            "bodyMedium")};
        children.append(communityTextLabel(data.name, "titleMedium", QStringLiteral("community-cooperation-name")));
        if (!text::trimmed(data.description).isEmpty()) {
            children.append(communityMuted(communityTextLabel(data.description, "bodyMedium")));
        }
        children.append(consoleIconRow(AppIconRole::groups, consolePair("聚集同路作者", "Find writers who share your focus")));
        children.append(consoleIconRow(AppIconRole::rateReview, consolePair("投稿、审核与反馈",
                                                             "Review published submissions and give clear decisions")));
        children.append(
            consoleIconRow(AppIconRole::autoAwesome, consolePair("推荐真正值得读的作品", "Feature promising work after approval")));
        auto* card = new panels::SharedFeatureSectionCard(consolePair("让好故事不再独行", "Help great stories grow together"),
                                                          nullptr, children);
        card->setObjectName(QStringLiteral("community-cooperation-overview"));
        cards->addWidget(card);
    }

    // The shareable page.
    {
        const QString link = buildCommunityCooperationLink(data.code);
        QLabel* shown = communityTextLabel(link, "bodyMedium", QStringLiteral("community-cooperation-link"));
        shown->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        QPushButton* copyLink = communityIconButton(consolePair("复制链接", "Copy link"), AppIconRole::copy,
                                           QStringLiteral("community-cooperation-copy-link"));
        connect(copyLink, &QPushButton::clicked, this, [this, link] {
            spawnReported(copy(link, consolePair("链接已复制", "Link copied")), QStringLiteral("community-cooperation-copy"));
        });
        QPushButton* previewButton = communityIconButton(consolePair("预览", "Preview"), AppIconRole::visibility,
                                                QStringLiteral("community-cooperation-preview"));
        connect(previewButton, &QPushButton::clicked, this, &CommunityCooperationConsolePage::showPreview);
        auto* buttons = new QWidget;
        auto* row = new QHBoxLayout(buttons);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(12);
        row->addWidget(copyLink, 1);
        row->addWidget(previewButton, 1);
        QLabel* note = communityMuted(communityTextLabel(
            consolePair("这是一份可分享的书院合作介绍页，不代表书院公开。进入私密书院仍需有效邀请码；访问合作页不会自动产生归因或收益。",
                 "This shareable cooperation page does not make the academy public. A valid invitation is still "
                 "required to join, and viewing the page does not create attribution or earnings."),
            "bodySmall"));
        cards->addWidget(new panels::SharedFeatureSectionCard(consolePair("书院合作主页", "Academy cooperation page"), nullptr,
                                                              {shown, buttons, note}));
    }

    // Metrics.
    {
        auto* tiles = new QWidget;
        auto* flow = new controls::FlowLayout(12, tiles);
        flow->setContentsMargins(0, 0, 0, 0);
        const auto count = [](qint64 value) { return QString::number(value); };
        const auto yuan = [](qint64 fen) { return l10n::formatMoneyFen(fen); };
        const struct {
            const char* key;
            const char* zh;
            const char* en;
            QString value;
        } metrics[] = {
            {"views", "访问", "Views", count(summary.pageViews)},
            {"invite-clicks", "邀请点击", "Invite clicks", count(summary.inviteClicks)},
            {"joins", "加入", "Joins", count(summary.joins)},
            {"attributions", "新增归因", "New attributions", count(summary.newAttributions)},
            {"paid-users", "付费用户", "Paying users", count(summary.paidUsers)},
            {"paid-orders", "付费订单", "Paid orders", count(summary.paidOrders)},
            {"gmv", "GMV", "GMV", yuan(summary.grossFen)},
            {"pending", "待结算", "Pending", yuan(summary.pendingRevenueFen)},
            {"settled", "已结算", "Settled", yuan(summary.settledRevenueFen)},
            {"refunded", "退款金额", "Refunded", yuan(summary.refundGrossFen)},
            {"refund-adjustments", "退款调整", "Refund adjustments", yuan(summary.refundAdjustmentFen)},
        };
        for (const auto& metric : metrics) {
            flow->addWidget(consoleMetricTile(consolePair(metric.zh, metric.en), metric.value, QString::fromLatin1(metric.key)));
        }
        const bool truth = summary.attributionBasis == u"business_truth";
        QLabel* basis = communityMuted(communityTextLabel(
            truth ? consolePair("加入、归因、付费和收益均来自服务端真实业务账本，不由访问埋点推断。",
                         "Joins, attribution, payments, and earnings come from server business records, not "
                         "traffic-event inference.")
                  : consolePair("当前统计口径尚未标记为真实业务账本，请以服务端最终账务为准。",
                         "This summary is not marked as business-truth attribution; use the server ledger as the "
                         "final source."),
            "bodySmall", QStringLiteral("community-cooperation-basis")));
        const QString days = QString::number(summary.days);
        auto* card = new panels::SharedFeatureSectionCard(
            consolePair("推广效果（近 ", "Promotion results (") + days + consolePair(" 天）", " days)"), nullptr, {tiles, basis});
        card->setObjectName(QStringLiteral("community-cooperation-metrics"));
        cards->addWidget(card);
    }

    // Growth guide.
    {
        QList<QWidget*> children{communityTextLabel(
            consolePair("先说清书院适合谁、能提供什么，再到创作者聚集的地方分享有价值的原创经验。",
                 "Explain who your academy helps and what it offers. Share useful original advice where writers "
                 "already gather."),
            "bodyMedium")};
        const struct {
            const char* number;
            const char* titleZh;
            const char* titleEn;
            const char* textZh;
            const char* textEn;
        } steps[] = {
            {"01", "让更多人发现", "Help people discover your academy", "分享合作页或邀请码，观察访问与邀请点击。",
             "Share the cooperation page or invitation; review visits and clicks."},
            {"02", "建立有效关系", "Build verified relationships", "加入与归因按服务端规则确认，浏览并不自动产生收入。",
             "Joins and attribution require server confirmation; a page view generates no earnings."},
            {"03", "按真实业务结算", "Settle eligible business", "仅合格的真实付费订单参与结算；退款可能调整最终金额。",
             "Only qualifying paid orders enter settlement; refunds can change final amounts."},
        };
        for (const auto& step : steps) {
            auto* row = new QWidget;
            auto* line = new QHBoxLayout(row);
            line->setContentsMargins(0, 0, 0, 0);
            line->setSpacing(12);
            auto* number = new CommunityNumberBadge(QString::fromLatin1(step.number), 28);
            number->setObjectName(QStringLiteral("community-cooperation-step-number"));
            line->addWidget(number, 0, Qt::AlignTop);
            auto* texts = new QVBoxLayout;
            texts->setSpacing(2);
            QLabel* stepTitle = communityTextLabel(consolePair(step.titleZh, step.titleEn), "bodyMedium");
            QFont strong = stepTitle->font();
            strong.setBold(true);
            stepTitle->setFont(strong);
            texts->addWidget(stepTitle);
            texts->addWidget(communityMuted(communityTextLabel(consolePair(step.textZh, step.textEn), "bodySmall")));
            line->addLayout(texts, 1);
            children.append(row);
        }
        children.append(communityDivider());
        children.append(communityMuted(communityTextLabel(
            consolePair("请遵守各平台规则，优先公开分享原创经验；只在对方愿意交流时发送邀请链接，不抓取名单或群发私信。",
                 "Follow platform rules: share useful original content publicly, offer links when requested, and "
                 "avoid scraped lists or unsolicited mass messages."),
            "bodySmall")));
        cards->addWidget(new panels::SharedFeatureSectionCard(consolePair("从邀请到真实回报", "From invitations to real returns"),
                                                              nullptr, children));
    }

    // Materials.
    {
        const QString version = data.copyVersion.isEmpty() ? QStringLiteral("—") : data.copyVersion;
        QList<QWidget*> children{communityTextLabel(consolePair("资料版本：", "Copy version: ") + version, "bodySmall",
                                                    QStringLiteral("community-cooperation-copy-version"))};
        for (const QString& code : data.materialCodes) {
            const ConsoleMaterial material = consoleMaterialOf(code, data.name);
            if (text::trimmed(material.text).isEmpty()) continue;
            auto* copyButton = new QToolButton;
            copyButton->setObjectName(QStringLiteral("community-cooperation-copy-material"));
            copyButton->setAutoRaise(true);
            copyButton->setIcon(appearance::AppIcon::icon(AppIconRole::copy));
            copyButton->setToolTip(consolePair("复制", "Copy"));
            const QString textToCopy = material.text;
            connect(copyButton, &QToolButton::clicked, this, [this, textToCopy] {
                spawnReported(copy(textToCopy, consolePair("话术已复制", "Copy copied")),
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
        auto* card = new panels::SharedFeatureSectionCard(consolePair("推广资料", "Promotion materials"), nullptr, children);
        card->setObjectName(QStringLiteral("community-cooperation-materials"));
        cards->addWidget(card);
    }

    // Benefits and the policy.
    {
        QList<QWidget*> children;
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
        children.append(
            communityTextLabel(policySentence(data), "bodyMedium", QStringLiteral("community-cooperation-policy")));
        children.append(communityTextLabel(refundSentence(data.settlementPolicy), "bodyMedium",
                                           QStringLiteral("community-cooperation-refund")));
        children.append(communityMuted(communityTextLabel(
            consolePair("以上为当前服务端规则参数，并非收入承诺。具体资格、比例、到账和提现以实际有效业务及应用内当时公示规则为准。",
                 "These are current server policy parameters, not an income promise. Eligibility, rates, settlement "
                 "and withdrawals depend on qualifying business and the rules published in-app at that time."),
            "bodySmall")));
        auto* card = new panels::SharedFeatureSectionCard(consolePair("合作权益", "Cooperation benefits"), nullptr, children);
        card->setObjectName(QStringLiteral("community-cooperation-benefits"));
        cards->addWidget(card);
    }

    // Invitations stay on the invite page.
    {
        QPushButton* open = communityIconButton(consolePair("前往邀请页", "Open invite page"), AppIconRole::personAdd,
                                       QStringLiteral("community-cooperation-open-invites"));
        const CommunityListItem academy = *community_;
        connect(open, &QPushButton::clicked, this, [this, academy] {
            if (services_.page.openRoute) {
                services_.page.openRoute(QStringLiteral("invite-share"), {},
                                         {{QStringLiteral("communityId"), academy.id},
                                          {QStringLiteral("communityName"), academy.name}});
            }
        });
        cards->addWidget(new panels::SharedFeatureSectionCard(
            consolePair("邀请管理", "Invite management"), nullptr,
            {communityTextLabel(consolePair("邀请码、邀请记录和成员邀请仍由现有邀请页统一管理，这里不重复生成或维护。",
                                     "Invite codes, invite records, and member invitations remain managed by the "
                                     "existing invite page."),
                                "bodyMedium"),
             open}));
    }
    cards->addStretch(1);

    auto* holder = new QWidget;
    holder->setProperty("appRole", QStringLiteral("page"));
    auto* margins = new QVBoxLayout(holder);
    margins->setContentsMargins(16, 16, 16, 16);
    margins->addWidget(new panels::SharedFeaturePageBody(column));
    delete content_->takeWidget();
    content_->setWidget(holder);
}

QCoro::Task<void> CommunityCooperationConsolePage::copy(QString text, QString done) {
    QPointer<CommunityCooperationConsolePage> self(this);
    const std::shared_ptr<app::AppClipboardService> clipboard = services_.clipboard;
    if (!clipboard) co_return;
    try {
        QCoro::Task<void> writing = clipboard->copyText(text);
        co_await writing;
    } catch (...) {
        // A copy that did not reach the clipboard says nothing.
        co_return;
    }
    if (self && services_.page.snack) services_.page.snack(done);
}

void CommunityCooperationConsolePage::showPreview() {
    if (!data_) return;
    spawnReported(preview(), QStringLiteral("community-cooperation-preview"));
}

QCoro::Task<void> CommunityCooperationConsolePage::preview() {
    const CommunityCooperationData data = *data_;
    app::AppSheetConfig config;
    config.title = consolePair("合作页预览", "Cooperation preview");
    config.maxWidth = 640;
    config.showDragHandle = true;
    config.isDismissible = true;
    config.enableDrag = true;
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
        column->addWidget(communityTextLabel(consolePair("院长：", "Owner: ") + communityCooperationOwnerName(data.owner),
                                             "bodyMedium", QStringLiteral("community-preview-owner")));
        column->addWidget(communityTextLabel(
            consolePair("成员 ", "") + QString::number(data.memberCount) + consolePair(" · 内容 ", " members · ") +
                QString::number(data.articleCount) + consolePair("", " posts"),
            "bodyMedium", QStringLiteral("community-preview-counts")));
        return sheet;
    };
    QCoro::Task<std::optional<QVariant>> showing = app::AppSheet::show(app::AppSurfaceContext::of(this), config, content);
    co_await showing;
}

}  // namespace quillory::community

#include "moc_community_cooperation_console_page.cpp"

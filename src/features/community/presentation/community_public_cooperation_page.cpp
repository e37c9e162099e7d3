/*
 * Shows the page a visitor reaches with an invite code and sends them on to join. A load fetches
 * the cooperation data, rebuilds the content widgets from it and lets showState() pick one of
 * three stacked views: busy, unavailable or content. The content buttons then work on the last
 * data loaded: both join buttons report the click and open the detail route, work tiles open their
 * own route, and material cards copy their text. Network work runs in coroutines that may outlive
 * the page, so they check a QPointer before touching members after a wait. Promotion reports never
 * change what the page shows.
 */
#include "features/community/presentation/community_public_cooperation_page.h"

#include "core/text.h"
#include "core/uncaught_failure.h"
#include "features/community/data/community_cooperation_repository.h"
#include "features/community/domain/community_money_format.h"
#include "features/community/presentation/community_copy_text.h"
#include "l10n/localized_text.h"
#include "l10n/money_format.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/user_avatar.h"
#include "shared/controls/app_busy_indicator.h"
#include "shared/controls/app_chips.h"
#include "shared/controls/pull_to_refresh_watcher.h"
#include "shared/images/image_loader.h"
#include "shared/panels/shared_feature_action_tile.h"
#include "shared/panels/shared_feature_page_body.h"
#include "shared/panels/shared_feature_section_card.h"
#include "shell/app_clipboard_service.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace quillory::community {
namespace {

using appearance::AppIconRole;

// Width over height. A cover 640 wide is 640 / (16 / 7) = 280 high, which is also the size hint.
constexpr double kPublicCoverAspect = 16.0 / 7.0;

// Keys are plain Latin-1 literals, so tables such as the one in publicMaterialOf() can hold them
// as const char* and look them up only when needed.
QString publicText(const char* name, const l10n::TextArgs& args = {}) { return l10n::textOf(QString::fromLatin1(name), args); }

// Falls back to a default-built scheme when no theme is current, so building or painting a widget
// never dereferences a null theme.
appearance::AppColorScheme publicScheme() {
    if (const appearance::AppTheme* theme = appearance::AppTheme::current()) return theme->scheme();
    return {};
}

// Changes the label's font and hands the same label back, so calls can be nested inside
// addWidget(). The font is copied, altered and set again because QLabel gives no way to edit it in
// place.
QLabel* publicBold(QLabel* label) {
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

// One promotional text ready for display. The same text is shown on the card and put on the
// clipboard by its copy button.
struct PublicMaterial {
    QString title;
    QString text;
};

// Finds a material by exact, case-sensitive code. The name is passed to every body as the
// "community" argument. An unlisted code is not dropped: "new_kit" gives a card whose title and
// text both read "new_kit", and that is also what its copy button copies. A new code needs a row
// here together with its two text keys.
PublicMaterial publicMaterialOf(const QString& code, const QString& name) {
    static const struct {
        const char* code;
        const char* title;
        const char* body;
    } known[] = {
        {"alliance_intro", "communityPublicCooperationMaterialIntroTitle", "communityPublicCooperationMaterialIntroBody"},
        {"author_recruit", "communityPublicCooperationMaterialAuthorTitle", "communityPublicCooperationMaterialAuthorBody"},
        {"community_recruit", "communityPublicCooperationMaterialCommunityTitle",
         "communityPublicCooperationMaterialCommunityBody"},
        {"social_post", "communityPublicCooperationMaterialSocialTitle", "communityPublicCooperationMaterialSocialBody"},
        {"rights", "communityPublicCooperationMaterialRightsTitle", "communityPublicCooperationMaterialRightsBody"},
        {"refund_settlement", "communityPublicCooperationMaterialRefundTitle",
         "communityPublicCooperationMaterialRefundBody"},
        {"faq", "communityPublicCooperationMaterialFaqTitle", "communityPublicCooperationMaterialFaqBody"},
    };
    for (const auto& material : known) {
        if (code == QLatin1String(material.code)) {
            return {publicText(material.title), publicText(material.body, {{QStringLiteral("community"), name}})};
        }
    }
    return {code, code};
}

// Turns a benefit code into its label. As with materials, an unlisted code is shown as it came, so
// a new kind of benefit still gets a row, though without translated words.
QString publicBenefitOf(const QString& code) {
    if (code == u"community_content") return publicText("communityPublicCooperationBenefitContent");
    if (code == u"submission_review") return publicText("communityPublicCooperationBenefitReview");
    if (code == u"creator_growth") return publicText("communityPublicCooperationBenefitGrowth");
    if (code == u"revenue_share") return publicText("communityPublicCooperationBenefitRevenue");
    return code;
}

// A settlement step: its number in a small circle beside its title over its text.
QWidget* publicSettlementStep(const QString& number, const QString& title, const QString& body) {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("community-public-settlement-step"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(12);
    auto* circle = new CommunityNumberBadge(number, 24);
    line->addWidget(circle, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(publicBold(communityTextLabel(title, "bodyMedium")));
    texts->addWidget(communityTextLabel(body, "bodySmall", QStringLiteral("community-public-settlement-body")));
    line->addLayout(texts, 1);
    return row;
}

// Sends one promotion event and drops any failure, whether it is thrown when the call starts or
// while it is awaited. The parameters are taken by value because they live in the coroutine frame:
// the shared pointer keeps the repository alive and the strings stay valid even if the page is
// destroyed before the send ends.
QCoro::Task<void> sendQuietly(std::shared_ptr<CommunityCooperationRepository> repository, QString code, QString type) {
    try {
        QCoro::Task<void> sending = repository->recordPromotionEvent(code, type);
        co_await sending;
    } catch (...) {
        // Swallowed by design.
    }
}

// The poster panel in the primary container colours.
class PublicVisualPanel final : public QWidget {
public:
    explicit PublicVisualPanel(QWidget* parent = nullptr) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 18, 18);
        painter.fillPath(path, publicScheme().primaryContainer);
    }
};

// Recolours a label for use on PublicVisualPanel, which paints itself in primaryContainer. The
// default text colour is meant for the page background, so every label placed on that panel goes
// through here.
QLabel* publicOnContainer(QLabel* label) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, publicScheme().onPrimaryContainer);
    label->setPalette(palette);
    return label;
}

}  // namespace

// Starts loading the picture at once. Without a loader nothing is started and the cover stays a
// plain box, so callers may pass null.
CommunityCooperationCover::CommunityCooperationCover(const QString& address, images::ImageLoader* loader,
                                                     QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("community-public-cover"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    if (loader != nullptr) spawnReported(load(loader, address), QStringLiteral("community-public-cover"));
}

// Keeps the cover at 16 to 7 for a given width, rounded to the nearest pixel: 400 wide gives 175
// high.
int CommunityCooperationCover::heightForWidth(int width) const { return int(std::lround(width / kPublicCoverAspect)); }

QSize CommunityCooperationCover::sizeHint() const { return {640, heightForWidth(640)}; }

// Fetches the picture and repaints when it arrives. The address is a by-value parameter so that it
// survives the wait. The cover may be deleted meanwhile, for instance when a reload rebuilds the
// content, so self is checked before picture_ is touched. The catch block uses no members and
// therefore needs no such check.
QCoro::Task<void> CommunityCooperationCover::load(images::ImageLoader* loader, QString address) {
    QPointer<CommunityCooperationCover> self(this);
    try {
        QCoro::Task<QImage> loading = loader->load(address);
        QImage picture = co_await loading;
        if (!self) co_return;
        picture_ = picture;
        update();
    } catch (...) {
        // The plain box stays.
    }
}

void CommunityCooperationCover::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The box is filled first, so it shows while the picture is loading, after a failed load and
    // behind any transparent parts of the picture.
    painter.fillRect(rect(), publicScheme().surfaceContainerHigh);
    if (picture_.isNull()) return;
    // Scales the picture until it covers the whole box, then centres it so that the surplus is cut
    // equally on both sides. A 1000 by 1000 picture in a 640 by 280 box becomes 640 by 640 and is
    // drawn from y = (280 - 640) / 2 = -180, which hides 180 pixels above and 180 below.
    const QSize filled = picture_.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
    const QRect target(QPoint((width() - filled.width()) / 2, (height() - filled.height()) / 2), filled);
    painter.setClipRect(rect());
    painter.drawImage(target, picture_);
}

// Builds the three views once and then starts the first load. All three must be in the stack
// before showState() and reload() run, because both switch between them. Only the inside of
// content_ is replaced later; the busy and unavailable views last as long as the page.
CommunityPublicCooperationPage::CommunityPublicCooperationPage(CommunityPublicCooperationServices services,
                                                               QString inviteCode, QWidget* parent)
    : QWidget(parent), services_(std::move(services)), inviteCode_(std::move(inviteCode)) {
    setObjectName(QStringLiteral("community-public-cooperation-page"));
    setProperty("appRole", QStringLiteral("page"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    stack_ = new QStackedWidget;
    busy_ = new QWidget;
    busy_->setObjectName(QStringLiteral("community-public-loading"));
    (new QVBoxLayout(busy_))->addWidget(new controls::AppBusyIndicator(36), 0, Qt::AlignCenter);
    stack_->addWidget(busy_);

    unavailable_ = new QWidget;
    unavailable_->setObjectName(QStringLiteral("community-public-unavailable"));
    auto* unavailableColumn = new QVBoxLayout(unavailable_);
    unavailableColumn->setContentsMargins(24, 48, 24, 24);
    unavailableColumn->setSpacing(12);
    unavailableColumn->addWidget(communityIconLabel(AppIconRole::brokenImage, publicScheme().onSurfaceVariant, 56), 0,
                                 Qt::AlignHCenter);
    QLabel* title = communityTextLabel(publicText("communityPublicCooperationUnavailableTitle"), "headlineMedium");
    title->setAlignment(Qt::AlignCenter);
    unavailableColumn->addWidget(title);
    unavailableText_ = communityTextLabel(QString(), "bodyMedium", QStringLiteral("community-public-unavailable-text"));
    unavailableText_->setAlignment(Qt::AlignCenter);
    unavailableColumn->addWidget(unavailableText_);
    QPushButton* retry = communityIconButton(publicText("communityPublicCooperationRetry"), AppIconRole::refresh,
                                    QStringLiteral("community-public-retry"));
    connect(retry, &QPushButton::clicked, this, &CommunityPublicCooperationPage::reload);
    unavailableColumn->addWidget(retry, 0, Qt::AlignHCenter);
    unavailableColumn->addStretch(1);
    stack_->addWidget(unavailable_);

    content_ = new QScrollArea;
    content_->setObjectName(QStringLiteral("community-public-content"));
    content_->setWidgetResizable(true);
    content_->setFrameShape(QFrame::NoFrame);
    content_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Pulling the content and pressing retry on the unavailable view lead to the same reload(), so
    // both are held to one load at a time by running_.
    auto* pull = new controls::PullToRefreshWatcher(content_);
    connect(pull, &controls::PullToRefreshWatcher::pulled, this, &CommunityPublicCooperationPage::reload);
    stack_->addWidget(content_);
    column->addWidget(stack_, 1);
    showState();
    reload();
}

// Reads the answer from the stack itself rather than from the flags, so it names the view that is
// really on show. Whatever is neither unavailable nor content counts as loading.
QString CommunityPublicCooperationPage::shownState() const {
    if (stack_->currentWidget() == unavailable_) return QStringLiteral("unavailable");
    if (stack_->currentWidget() == content_) return QStringLiteral("content");
    return QStringLiteral("loading");
}

// Ignores the call while a load is under way. running_ is set before load() is started because the
// coroutine begins running straight away, up to its first wait, and may even finish before this
// method returns.
void CommunityPublicCooperationPage::reload() {
    if (running_) return;
    running_ = true;
    spawnReported(load(), QStringLiteral("community-public-load"));
}

// Fetches the page data and moves to content or unavailable. The old data_ is kept during the wait
// but hidden behind the busy view, and it is dropped only if the load fails. buildContent() runs
// inside the try block, so an exception while building the widgets also ends in the unavailable
// view instead of a half-made page.
QCoro::Task<void> CommunityPublicCooperationPage::load() {
    QPointer<CommunityPublicCooperationPage> self(this);
    loading_ = true;
    error_.reset();
    showState();
    const std::shared_ptr<CommunityCooperationRepository> cooperation = services_.cooperation;
    try {
        QCoro::Task<CommunityCooperationData> reading = cooperation->fetchCooperationPage(inviteCode_);
        CommunityCooperationData data = co_await reading;
        // The page may have been deleted during the wait. From here on members are used, so
        // leaving at once is the only valid step; the catch block makes the same check for the
        // same reason.
        if (!self) co_return;
        data_ = data;
        loading_ = false;
        buildContent();
        // Counts one view per page object, however often it is reloaded. The flag is set only
        // after a successful load, so if the first try fails and the retry works, the view is
        // reported on the retry. It is raised before sending, so a failed report is not repeated
        // by a later reload.
        if (!pageViewRecorded_) {
            pageViewRecorded_ = true;
            record(QStringLiteral("page_view"));
        }
    } catch (...) {
        if (!self) co_return;
        data_.reset();
        loading_ = false;
        error_ = publicText("communityPublicCooperationUnavailableBody");
    }
    // running_ is cleared before settled() is emitted so that a slot may call reload() directly.
    // In the other order that call would be ignored.
    running_ = false;
    showState();
    Q_EMIT settled();
}

// Copies the repository pointer and the code out of the page before starting the send, so the
// report can finish after the page is gone. The caller does not wait for it, unlike runJoin(),
// which holds back its own report until it is done.
void CommunityPublicCooperationPage::record(const QString& eventType) {
    const std::shared_ptr<CommunityCooperationRepository> cooperation = services_.cooperation;
    const QString code = inviteCode_;
    // In the background: a report never shows and never stops the page.
    spawnReported(sendQuietly(cooperation, code, eventType), QStringLiteral("community-public-event"));
}

// Does nothing until data has loaded, or when the community has no id, since the detail route
// needs one. The check also protects runJoin(), which dereferences data_ without testing it.
void CommunityPublicCooperationPage::join() {
    if (!data_ || data_->id.isEmpty()) return;
    spawnReported(runJoin(), QStringLiteral("community-public-join"));
}

// Reports the click, waits for that to end, well or badly, and then opens the community's page.
// The data is copied before the wait because a reload in between may replace data_ or reset it.
QCoro::Task<void> CommunityPublicCooperationPage::runJoin() {
    QPointer<CommunityPublicCooperationPage> self(this);
    const CommunityCooperationData data = *data_;
    const std::shared_ptr<CommunityCooperationRepository> cooperation = services_.cooperation;
    // A count rather than a flag, because join() does not turn away a second call while the first
    // is waiting. Two overlapping joins take it to 2, and it is back at 0 only when both have
    // ended.
    ++joining_;
    try {
        QCoro::Task<void> sending = cooperation->recordPromotionEvent(inviteCode_, QStringLiteral("invite_click"));
        co_await sending;
    } catch (...) {
        // The visitor moves on whatever the report did.
    }
    if (!self) co_return;
    --joining_;
    // The report above uses the code the page was opened with, while the route carries the code
    // and id found in the loaded data. openRoute is optional; without it the click is still
    // reported and settled() is still emitted.
    if (services_.page.openRoute) {
        services_.page.openRoute(QStringLiteral("community-detail"), {{QStringLiteral("id"), data.id}},
                                 {{QStringLiteral("inviteCode"), data.code}});
    }
    Q_EMIT settled();
}

// Loading wins over everything else, so a reload hides content that is still held in data_. After
// that the presence of data decides, not error_, which only supplies the sentence and has a
// default. Call this after changing loading_ or data_, since nothing else switches the view.
void CommunityPublicCooperationPage::showState() {
    if (loading_) {
        stack_->setCurrentWidget(busy_);
    } else if (!data_) {
        unavailableText_->setText(error_.value_or(publicText("communityPublicCooperationUnavailableBody")));
        stack_->setCurrentWidget(unavailable_);
    } else {
        stack_->setCurrentWidget(content_);
    }
}

// Gives the revenue shares as one sentence, or a fixed notice when the policy is not published.
// The publication check comes first so that the figures of an unpublished policy are never worked
// into the sentence.
QString CommunityPublicCooperationPage::policySentence(const CommunityCooperationData& data) {
    if (!communityPolicyPublished(data)) return publicText("communityPublicCooperationPolicyUnpublished");
    const CommunityShareFigures shares = communityShareFigures(data.settlementPolicy);
    return publicText("communityPublicCooperationPolicy", {{QStringLiteral("pool"), shares.pool},
                                                           {QStringLiteral("dean"), shares.dean},
                                                           {QStringLiteral("mentor"), shares.mentor},
                                                           {QStringLiteral("mentors"), shares.mentors},
                                                           {QStringLiteral("master"), shares.master}});
}

// Builds a complete new widget tree from data_ and swaps it in at the end. data_ must hold a
// value. The reference to it is good only while this method runs, as a later load replaces data_;
// click handlers must therefore capture copies of what they need. The owner and works cards are
// left out when there is nothing to show, while benefits, settlement and materials always appear,
// if only with their introduction or fixed steps.
void CommunityPublicCooperationPage::buildContent() {
    const CommunityCooperationData& data = *data_;
    auto* column = new QWidget;
    column->setProperty("appRole", QStringLiteral("page"));
    auto* sections = new QVBoxLayout(column);
    sections->setContentsMargins(0, 0, 0, 0);
    sections->setSpacing(16);

    // The hero.
    {
        auto* hero = new QWidget;
        hero->setObjectName(QStringLiteral("community-public-hero"));
        auto* heroColumn = new QVBoxLayout(hero);
        heroColumn->setContentsMargins(0, 0, 0, 0);
        heroColumn->setSpacing(10);
        // An address made only of spaces counts as none, so no empty cover box is added. The
        // description below is tested in the same way but shown untrimmed.
        const QString cover = text::trimmed(data.coverUrl.value_or(QString()));
        if (!cover.isEmpty()) heroColumn->addWidget(new CommunityCooperationCover(cover, services_.images.get()));
        auto* nameRow = new QHBoxLayout;
        nameRow->setSpacing(8);
        nameRow->addWidget(publicBold(communityTextLabel(data.name, "headlineMedium", QStringLiteral("community-public-name"))), 1);
        // The status is optional, so it is tested before being read. Only the exact value
        // "verified" earns the badge; an absent or different status shows nothing.
        if (data.verificationStatus && *data.verificationStatus == u"verified") {
            auto* badge = new QWidget;
            badge->setObjectName(QStringLiteral("community-public-verified"));
            auto* badgeRow = new QHBoxLayout(badge);
            badgeRow->setContentsMargins(0, 0, 0, 0);
            badgeRow->setSpacing(4);
            badgeRow->addWidget(communityIconLabel(AppIconRole::verified, publicScheme().primary, 18));
            auto* pill = new controls::AppPillLabel(publicText("communityPublicCooperationVerified"));
            QColor fill = publicScheme().primary;
            fill.setAlphaF(0.14);
            pill->setColours(fill, publicScheme().primary);
            badgeRow->addWidget(pill);
            nameRow->addWidget(badge, 0, Qt::AlignVCenter);
        }
        heroColumn->addLayout(nameRow);
        if (!text::trimmed(data.description).isEmpty()) {
            heroColumn->addWidget(communityTextLabel(data.description, "bodyMedium", QStringLiteral("community-public-description")));
        }
        auto* counts = new QHBoxLayout;
        counts->setSpacing(16);
        counts->addWidget(communityMuted(communityTextLabel(
            publicText("communityPublicCooperationMemberCount", {{QStringLiteral("count"), QString::number(data.memberCount)}}),
            "bodySmall", QStringLiteral("community-public-members"))));
        counts->addWidget(communityMuted(communityTextLabel(
            publicText("communityPublicCooperationContentCount", {{QStringLiteral("count"), QString::number(data.articleCount)}}),
            "bodySmall", QStringLiteral("community-public-contents"))));
        counts->addStretch(1);
        heroColumn->addLayout(counts);
        QPushButton* heroJoin = communityIconButton(publicText("communityPublicCooperationJoinAction"), AppIconRole::chevronRight,
                                           QStringLiteral("community-public-hero-join"));
        heroJoin->setProperty("appRole", QStringLiteral("filled"));
        connect(heroJoin, &QPushButton::clicked, this, &CommunityPublicCooperationPage::join);
        heroColumn->addWidget(heroJoin, 0, Qt::AlignLeft);
        sections->addWidget(hero);
    }

    if (data.owner) {
        const CommunityCooperationOwner& owner = *data.owner;
        const QString name = communityCooperationOwnerName(data.owner);
        const QString avatarUrl = text::trimmed(owner.avatarUrl.value_or(QString()));
        auto* row = new QWidget;
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(12);
        line->addWidget(cards::createUserCircleAvatar(name, avatarUrl, 22, appearance::AppIcon::icon(AppIconRole::person),
                                                      services_.images.get()),
                        0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(communityTextLabel(name, "titleMedium", QStringLiteral("community-public-owner-name")));
        const QString bio = owner.bio.value_or(QString());
        if (!text::trimmed(bio).isEmpty()) texts->addWidget(communityMuted(communityTextLabel(bio, "bodySmall")));
        line->addLayout(texts, 1);
        auto* card = new panels::SharedFeatureSectionCard(publicText("communityPublicCooperationOwnerTitle"), nullptr, {row});
        card->setObjectName(QStringLiteral("community-public-owner"));
        sections->addWidget(card);
    }

    if (!data.representativeWorks.isEmpty()) {
        QList<QWidget*> rows;
        for (const CommunityCooperationWork& work : data.representativeWorks) {
            const QString title = work.title.isEmpty() ? publicText("communityPublicCooperationUntitledWork") : work.title;
            const QString subtitle = text::trimmed(work.summary).isEmpty() ? QString() : work.summary;
            // Stays empty for a work without an id. Such a tile is still listed, but has no
            // chevron and no tap action, and its "tappable" property is false.
            std::function<void()> open;
            QWidget* chevron = nullptr;
            if (!work.id.isEmpty()) {
                const QString id = work.id;
                // The id is captured by value because the work it comes from belongs to data_.
                // openRoute is looked up on the tap, not while building.
                open = [this, id] {
                    if (services_.page.openRoute) {
                        services_.page.openRoute(QStringLiteral("online-work-detail"), {{QStringLiteral("storeItemId"), id}}, {});
                    }
                };
                chevron = communityIconLabel(AppIconRole::chevronRight, publicScheme().onSurfaceVariant);
            }
            auto* tile = new panels::SharedFeatureActionTile({.leading = communityIconLabel(AppIconRole::book),
                                                              .title = title,
                                                              .subtitle = subtitle,
                                                              .trailing = chevron,
                                                              .onTap = open});
            // Long titles wrap rather than widen the page.
            tile->titleLabel()->setWordWrap(true);
            tile->setObjectName(QStringLiteral("community-public-work"));
            // Reads open after it was passed to the tile, which works because it was copied there.
            // Moving it into the tile would leave this property unreliable.
            tile->setProperty("tappable", bool(open));
            rows.append(tile);
        }
        auto* card = new panels::SharedFeatureSectionCard(publicText("communityPublicCooperationWorksTitle"), nullptr, rows);
        card->setObjectName(QStringLiteral("community-public-works"));
        sections->addWidget(card);
    }

    {
        QList<QWidget*> rows{communityMuted(communityTextLabel(publicText("communityPublicCooperationBenefitsIntro"), "bodySmall"))};
        for (const QString& code : data.benefitCodes) {
            auto* tile = new panels::SharedFeatureActionTile(
                {.leading = communityIconLabel(AppIconRole::checkCircleOutline), .title = publicBenefitOf(code)});
            // Long titles wrap rather than widen the page.
            tile->titleLabel()->setWordWrap(true);
            tile->setObjectName(QStringLiteral("community-public-benefit"));
            rows.append(tile);
        }
        auto* card = new panels::SharedFeatureSectionCard(publicText("communityPublicCooperationBenefitsTitle"), nullptr, rows);
        card->setObjectName(QStringLiteral("community-public-benefits"));
        sections->addWidget(card);
    }

    {
        // The hold period and the minimum withdrawal are filled in from the policy whether or not
        // it is published; only the closing sentence from policySentence() depends on that. The
        // minimum is an amount in fen, a hundredth of a yuan, so it goes through the money
        // formatter and not QString::number().
        const CommunitySettlementPolicy& policy = data.settlementPolicy;
        QList<QWidget*> rows{
            publicSettlementStep(QStringLiteral("1"), publicText("communityPublicCooperationSettlementStep1Title"),
                           publicText("communityPublicCooperationSettlementStep1Body",
                               {{QStringLiteral("days"), QString::number(policy.refundHoldDays)}})),
            publicSettlementStep(QStringLiteral("2"), publicText("communityPublicCooperationSettlementStep2Title"),
                           publicText("communityPublicCooperationSettlementStep2Body",
                               {{QStringLiteral("minimum"), l10n::formatMoneyFen(policy.minWithdrawFen)}})),
            publicSettlementStep(QStringLiteral("3"), publicText("communityPublicCooperationSettlementStep3Title"),
                           publicText("communityPublicCooperationSettlementStep3Body")),
            communityDivider(),
            communityMuted(communityTextLabel(policySentence(data), "bodySmall", QStringLiteral("community-public-policy")))};
        auto* card = new panels::SharedFeatureSectionCard(publicText("communityPublicCooperationSettlementTitle"), nullptr, rows);
        card->setObjectName(QStringLiteral("community-public-settlement"));
        sections->addWidget(card);
    }

    {
        QList<QWidget*> rows{communityMuted(communityTextLabel(publicText("communityPublicCooperationMaterialsIntro"), "bodySmall"))};
        for (const QString& code : data.materialCodes) {
            const PublicMaterial material = publicMaterialOf(code, data.name);
            auto* card = new QFrame;
            card->setObjectName(QStringLiteral("community-public-material"));
            card->setProperty("appRole", QStringLiteral("card"));
            auto* cardColumn = new QVBoxLayout(card);
            cardColumn->setContentsMargins(14, 10, 14, 12);
            cardColumn->setSpacing(6);
            auto* head = new QHBoxLayout;
            head->addWidget(publicBold(communityTextLabel(material.title, "bodyMedium", QStringLiteral("community-public-material-title"))), 1);
            auto* copyButton = new QPushButton(appearance::AppIcon::icon(AppIconRole::copy),
                                               publicText("communityPublicCooperationCopy"));
            copyButton->setObjectName(QStringLiteral("community-public-material-copy"));
            copyButton->setFlat(true);
            // The material is a local of this loop pass, so the button keeps its own copy of the
            // text. With the page as context object, the connection ends when the page is
            // destroyed.
            const QString textToCopy = material.text;
            connect(copyButton, &QPushButton::clicked, this,
                    [this, textToCopy] {
                        spawnReported(communityCopyText(this, services_.clipboard, textToCopy, services_.page.snack,
                                                        publicText("communityPublicCooperationCopied")),
                                      QStringLiteral("community-public-copy"));
                    });
            head->addWidget(copyButton, 0, Qt::AlignTop);
            cardColumn->addLayout(head);
            cardColumn->addWidget(communityTextLabel(material.text, "bodySmall", QStringLiteral("community-public-material-text")));
            rows.append(card);
        }
        auto* card = new panels::SharedFeatureSectionCard(publicText("communityPublicCooperationMaterialsTitle"), nullptr, rows);
        card->setObjectName(QStringLiteral("community-public-materials"));
        sections->addWidget(card);
    }

    {
        auto* panel = new PublicVisualPanel;
        panel->setObjectName(QStringLiteral("community-public-visual-panel"));
        auto* panelColumn = new QVBoxLayout(panel);
        panelColumn->setContentsMargins(20, 20, 20, 20);
        panelColumn->setSpacing(8);
        panelColumn->addWidget(publicOnContainer(publicBold(communityTextLabel(data.name, "headlineMedium"))));
        QLabel* description = publicOnContainer(communityTextLabel(QString(), "bodyMedium"));
        // At most four lines, the last one cut with an ellipsis.
        const QFontMetrics metrics(description->font());
        description->setMaximumHeight(metrics.lineSpacing() * 4);
        description->setText(data.description);
        panelColumn->addWidget(description);
        panelColumn->addWidget(publicOnContainer(communityTextLabel(publicText("communityPublicCooperationVisualCaption"), "bodySmall")));
        auto* card = new panels::SharedFeatureSectionCard(
            publicText("communityPublicCooperationVisualTitle"), nullptr,
            {panel, communityMuted(communityTextLabel(publicText("communityPublicCooperationVisualHint"), "bodySmall"))});
        card->setObjectName(QStringLiteral("community-public-visual"));
        sections->addWidget(card);
    }

    QPushButton* joinButton = communityIconButton(publicText("communityPublicCooperationJoinAction"), AppIconRole::groups,
                                         QStringLiteral("community-public-join"));
    joinButton->setProperty("appRole", QStringLiteral("filled"));
    // Goes through the same join() as the button in the hero, so both follow the same checks,
    // report and route.
    connect(joinButton, &QPushButton::clicked, this, &CommunityPublicCooperationPage::join);
    sections->addWidget(joinButton);
    QLabel* hint = communityMuted(communityTextLabel(publicText("communityPublicCooperationJoinHint"), "bodySmall"));
    hint->setAlignment(Qt::AlignCenter);
    sections->addWidget(hint);
    sections->addStretch(1);

    auto* holder = new QWidget;
    holder->setProperty("appRole", QStringLiteral("page"));
    auto* margins = new QVBoxLayout(holder);
    margins->setContentsMargins(16, 16, 16, 24);
    margins->addWidget(new panels::SharedFeaturePageBody(column));
    // takeWidget() hands the old tree back to the caller, who must delete it. On the first load
    // there is none, and deleting the null pointer does nothing. Deleting the tree also removes
    // its covers, whose unfinished picture loads then stop at their own self check.
    delete content_->takeWidget();
    content_->setWidget(holder);
}

}  // namespace quillory::community

#include "moc_community_public_cooperation_page.cpp"

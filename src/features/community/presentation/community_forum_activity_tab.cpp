/*
 * Loads an academy's first forum and shows it as pinned tiles, filter chips and article cards,
 * with the actions the viewer may take on an article. Data enters through loadData, which fills
 * forum_, articles_ and pinned_; the filter then picks from articles_ into the list model, and
 * showState chooses the one page of the stack that fits the outcome. Clicks on cards go through
 * the delegate's hit test to a route, a menu or the article page, and most changes end in a fresh
 * load. The coroutines can outlive the tab, so after each wait they check a QPointer before
 * touching a member. A card's height is cached twice, by the delegate for the card and by the list
 * in its sum, so a change of content has to clear both.
 */
#include "features/community/presentation/community_forum_activity_tab.h"

#include "core/clock.h"
#include "core/uncaught_failure.h"
#include "features/community/application/forum_comment_counts.h"
#include "features/community/data/forum_repository.h"
#include "features/community/presentation/forum_article_card_delegate.h"
#include "features/social_core/domain/social_api_exception.h"
#include "features/social_core/domain/social_error_presenter.h"
#include "l10n/app_localizations.h"
#include "l10n/localized_text.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_icon_role.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_tap_surface.h"
#include "shared/cards/card_theme.h"
#include "shared/cards/elided_label.h"
#include "shared/controls/app_busy_indicator.h"
#include "shared/controls/app_chips.h"
#include "shared/images/avatar_picture_cache.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace quillory::community {
namespace {

// A list view as tall as its cards: the academy page's outer scroll moves it.
// Its height is summed once per change of the cards or the width, from the
// delegate's cached card heights: the page's layout asks for it many times.
// Only the model's shown rows are cards; a paint that comes near the list's
// end shows the next page, so scrolling down reveals them as it goes.
class ForumCardList final : public QListView {
public:
    explicit ForumCardList(ForumArticleListModel* model) : model_(model) { setModel(model); }

    QSize sizeHint() const override { return {QListView::sizeHint().width(), contentHeight()}; }
    // The zero width lets the page shrink the list freely, while the height stays that of the
    // cards, so no card is squeezed out of view.
    QSize minimumSizeHint() const override { return {0, contentHeight()}; }

    // Adds up the delegate's height for each shown row at the current width, so three cards of
    // 120, 90 and 150 give 360. It is const because the size hints call it, hence the mutable
    // cache. With no model the height is 0.
    int contentHeight() const {
        if (model() == nullptr) return 0;
        // Before the viewport has a width the list's own width stands in; once the real one is
        // known it differs from the cached key and the sum is taken again.
        const int width = viewport()->width() > 0 ? viewport()->width() : this->width();
        // A new width or row count is noticed by itself. A change that keeps both, such as an
        // edited title that wraps to one more line, is seen only through heightStale_.
        if (heightWidth_ == width && heightRows_ == model()->rowCount() && !heightStale_) return height_;
        int height = 0;
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, width, 0);
        for (int row = 0; row < model()->rowCount(); ++row) {
            height += itemDelegate()->sizeHint(option, model()->index(row, 0)).height();
        }
        height_ = height;
        heightWidth_ = width;
        heightRows_ = model()->rowCount();
        heightStale_ = false;
        return height_;
    }

    // The cards were set or one of them changed: the rows move to their new heights.
    void cardsChanged() {
        // The flag must be set before the geometry update, or the next size hint would answer with
        // the old sum.
        heightStale_ = true;
        scheduleDelayedItemsLayout();
        updateGeometry();
    }

    // Receives the release point in viewport coordinates, which is what indexAt and visualRect
    // work with.
    std::function<void(const QPoint&)> onClick;

protected:
    void paintEvent(QPaintEvent* event) override {
        QListView::paintEvent(event);
        // Several paints can come before the timer fires; without the flag each would queue a page
        // of its own.
        if (revealing_ || !model_->hasUnshown()) return;
        // The cards' end, not the list's height: the list takes the height of new rows only later.
        if (event->region().boundingRect().bottom() + kRevealReach < contentHeight()) return;
        // Not within the paint: the new rows change the geometry being painted.
        revealing_ = true;
        // The list is the timer's context, so a pending call is dropped when the list is
        // destroyed. The flag is cleared first, so that a paint of the new rows can ask for a
        // further page if the end is still near.
        QTimer::singleShot(0, this, [this] {
            revealing_ = false;
            model_->showNextPage();
            cardsChanged();
        });
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        QListView::mouseReleaseEvent(event);
        if (event->button() == Qt::LeftButton && onClick) onClick(event->position().toPoint());
    }
    void changeEvent(QEvent* event) override {
        QListView::changeEvent(event);
        // The cards are drawn in the application's font: a new one changes every height.
        if (event->type() != QEvent::FontChange) return;
        // The delegate's heights go first: marking only the sum stale would add up the same old
        // card heights again. The cast relies on the tab having set a ForumArticleCardDelegate on
        // this list.
        static_cast<ForumArticleCardDelegate*>(itemDelegate())->forgetHeights();
        cardsChanged();
    }
    void resizeEvent(QResizeEvent* event) override {
        QListView::resizeEvent(event);
        // Heights follow the width (the wrapped titles and contents), not the list's own height.
        if (event->size().width() == event->oldSize().width()) return;
        // heightStale_ need not be set here, as the width is part of the cache key. Leaving early
        // on a pure height change matters because the list's own growth also arrives as a resize
        // and would start another layout.
        scheduleDelayedItemsLayout();
        updateGeometry();
    }

private:
    // How far below the painted part the next cards are wanted: about a screen.
    static constexpr int kRevealReach = 900;

    // Kept with its own type because model() returns the abstract model, which lacks hasUnshown
    // and showNextPage.
    ForumArticleListModel* model_;
    // True from the paint that asks for a page until the timer delivers it.
    bool revealing_ = false;
    mutable int height_ = 0;
    // The width and row count that height_ was summed for; -1 matches no real value.
    mutable int heightWidth_ = -1;
    mutable int heightRows_ = -1;
    mutable bool heightStale_ = true;
};

}  // namespace

// Uses whole divisions, so a unit changes only when it is full: 59 seconds is "just now", 60 is 1
// minute, 3599 is 59 minutes, 3600 is 1 hour, 86399 is 23 hours, and 86400 falls through to the
// date. A creation time ahead of nowMs gives a negative span, which also reads as "just now".
QString forumRelativeTimeLabel(const QDateTime& createdAt, qint64 nowMs) {
    const qint64 elapsedSeconds = (nowMs - createdAt.toMSecsSinceEpoch()) / 1000;
    const qint64 minutes = elapsedSeconds / 60;
    if (elapsedSeconds < 60) return l10n::textOf(QStringLiteral("communityTimeJustNow"));
    if (minutes < 60) {
        return l10n::textOf(QStringLiteral("communityTimeMinutesAgo"), {{QStringLiteral("count"), QString::number(minutes)}});
    }
    if (minutes / 60 < 24) {
        return l10n::textOf(QStringLiteral("communityTimeHoursAgo"),
                            {{QStringLiteral("count"), QString::number(minutes / 60)}});
    }
    // As the time was received, without the year.
    return createdAt.toString(QStringLiteral("MM-dd"));
}

// Builds a widget for every state up front, then starts the first load. The permissions are copied
// here, so the rights stay as they were at construction for the life of the tab.
CommunityForumActivityTab::CommunityForumActivityTab(CommunityForumTabServices services, QString communityId,
                                                     QString communityName, social::CommunityPermissionSet permissions,
                                                     QWidget* parent)
    : QWidget(parent),
      services_(std::move(services)),
      communityId_(std::move(communityId)),
      communityName_(std::move(communityName)),
      permissions_(permissions) {
    setObjectName(QStringLiteral("community-forum-tab"));
    // The time labels call the clock without a check, so one must be present before the delegate's
    // inputs are set up.
    if (!services_.clock) services_.clock = std::make_shared<SystemClock>();
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    stack_ = new QStackedWidget;
    auto* busy = new QWidget;
    busy->setObjectName(QStringLiteral("community-forum-loading"));
    auto* busyColumn = new QVBoxLayout(busy);
    busyColumn->setContentsMargins(0, 48, 0, 48);
    busyColumn->addWidget(new controls::AppBusyIndicator(32), 0, Qt::AlignHCenter | Qt::AlignTop);
    // This page has to be added first, because showState selects it by index 0; the other pages
    // are selected by pointer.
    stack_->addWidget(busy);
    retry_ = new CommunityStatePanel(QStringLiteral("community-forum-retry"));
    unavailable_ = new CommunityStatePanel(QStringLiteral("community-forum-unavailable"));
    unavailable_->show(texts.communityForumUnavailableTitle(), texts.communityForumUnavailableBody());
    empty_ = new CommunityStatePanel(QStringLiteral("community-forum-empty"));
    empty_->show(texts.communityForumEmptyTitle(), texts.communityForumEmptyBody());
    for (QWidget* panel : {static_cast<QWidget*>(retry_), static_cast<QWidget*>(unavailable_),
                           static_cast<QWidget*>(empty_)}) {
        stack_->addWidget(panel);
    }

    list_ = new QWidget;
    list_->setObjectName(QStringLiteral("community-forum-list"));
    auto* listColumn = new QVBoxLayout(list_);
    listColumn->setContentsMargins(0, 12, 0, 12);
    listColumn->setSpacing(12);
    // The filters stand above every state of the list, so an empty filter can be left again.
    filters_ = new QWidget;
    filters_->setObjectName(QStringLiteral("community-forum-filters"));
    auto* chipRow = new QHBoxLayout(filters_);
    chipRow->setContentsMargins(16, 12, 16, 0);
    chipRow->setSpacing(8);
    // A QButtonGroup is exclusive by default, so checking one chip unchecks the one before it.
    auto* group = new QButtonGroup(this);
    // The order must follow the enum (recommended 0, latest 1, following 2), since setFilter finds
    // the chip to check by comparing its index with the filter's number.
    const std::pair<QString, ForumFeedFilter> filters[] = {{texts.communityFeedRecommended(), ForumFeedFilter::recommended},
                                                           {texts.communityFeedLatest(), ForumFeedFilter::latest},
                                                           {texts.communityFeedFollowing(), ForumFeedFilter::following}};
    for (const auto& [label, value] : filters) {
        auto* chip = new controls::AppChip(controls::AppChipKind::Choice, label);
        chip->setObjectName(QStringLiteral("community-forum-filter-%1").arg(int(value)));
        chip->setChecked(value == filter_);
        group->addButton(chip);
        connect(chip, &QAbstractButton::clicked, this, [this, value = value] { setFilter(value); });
        chipRow->addWidget(chip);
        chips_.append(chip);
    }
    chipRow->addStretch(1);
    pinnedSection_ = new QWidget;
    pinnedSection_->setObjectName(QStringLiteral("community-forum-pinned-section"));
    pinnedColumn_ = new QVBoxLayout(pinnedSection_);
    pinnedColumn_->setContentsMargins(16, 0, 16, 0);
    pinnedColumn_->setSpacing(8);
    listColumn->addWidget(pinnedSection_);

    model_ = new ForumArticleListModel(this);
    ForumArticleCardDelegate::Inputs inputs;
    inputs.communityName = communityName_;
    // The label function holds its own share of the clock rather than reaching through the tab.
    const std::shared_ptr<const Clock> clock = services_.clock;
    inputs.timeLabel = [clock](const QDateTime& createdAt) { return forumRelativeTimeLabel(createdAt, clock->nowMs()); };
    // Asks the same function that fills the menu, so the card's menu button and the menu's entries
    // follow one rule.
    inputs.hasMenu = [this](const ForumArticleItem& article) { return !menuOf(article).isEmpty(); };
    avatars_ = new images::AvatarPictureCache(services_.imageLoader.get(), this);
    inputs.avatars = avatars_;
    delegate_ = new ForumArticleCardDelegate(std::move(inputs), this);
    auto* cards = new ForumCardList(model_);
    cards->setObjectName(QStringLiteral("community-forum-cards"));
    cards->setItemDelegate(delegate_);
    cards->setFrameShape(QFrame::NoFrame);
    cards->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    cards->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    cards->setSelectionMode(QAbstractItemView::NoSelection);
    cards->setUniformItemSizes(false);
    cards->setMouseTracking(true);
    cards->viewport()->setAutoFillBackground(false);
    // With a fixed vertical policy the layout gives the list exactly its size hint. Together with
    // the hidden scroll bars this leaves the scrolling to the page outside.
    cards->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    cards->onClick = [this](const QPoint& point) { onCardClicked(point); };
    // cards_ is declared as a plain QListView, but updateCards and runMenuAction cast it back to
    // ForumCardList, so it must point to one.
    cards_ = cards;
    // An arriving picture repaints the cards of its author only.
    connect(avatars_, &images::AvatarPictureCache::pictureArrived, this, [this](const QString& address) {
        const QList<ForumArticleItem>& articles = model_->articles();
        // A row number is also the article's position in articles(). The loop stops at the row
        // count because only shown rows have a card to repaint.
        for (int row = 0; row < model_->rowCount(); ++row) {
            if (ForumArticleCardDelegate::avatarAddressOf(articles.at(row)) == address)
                cards_->update(model_->index(row));
        }
    });
    if (services_.commentCounts) {
        connect(services_.commentCounts.get(), &ForumCommentCounts::counted, this, &CommunityForumActivityTab::takeCommentCount);
    }
    listColumn->addWidget(cards_);
    listColumn->addStretch(1);
    stack_->addWidget(list_);
    // A state panel keeps room for its title and text however the page sizes the tab.
    empty_->setMinimumHeight(empty_->sizeHint().height());
    column->addWidget(filters_);
    column->addWidget(stack_);
    // loading_ starts as true, so this puts up the busy page before the load is started.
    showState();
    reload();
}

CommunityForumActivityTab::~CommunityForumActivityTab() = default;

// Writes the count into articles_ as well as the model, because a change of filter rebuilds the
// model from articles_ and would otherwise bring the old number back. Unlike after an edit, no
// height is forgotten here.
void CommunityForumActivityTab::takeCommentCount(const QString& articleId, qint64 count) {
    for (ForumArticleItem& article : articles_) {
        if (article.id != articleId) continue;
        article.commentCount = count;
        model_->replaceArticle(article);
    }
}

// Starts a load without waiting for it. Calls may overlap; generation_ in loadData decides which
// one counts.
void CommunityForumActivityTab::reload() { spawnReported(loadData(), QStringLiteral("community-forum-load")); }

// Either right is enough, and both give the same menu entries and the same article listing.
bool CommunityForumActivityTab::canManageForum() const {
    return permissions_.canManageForum || permissions_.canModerate;
}

bool CommunityForumActivityTab::canEditArticle(const ForumArticleItem& article) const {
    // The user is asked for on each call rather than stored, so a later sign-in or sign-out is
    // taken into account. Without the function the viewer counts as signed out.
    const std::optional<QString> user = services_.userId ? services_.userId() : std::nullopt;
    return article.isOwnedBy(user) || canManageForum();
}

// A manager gets edit, pin, status, delete; an author without those rights gets edit and delete;
// anyone else gets an empty list. The same strings choose the label in onCardClicked and the
// branch in runMenuAction, so a new value has to be added in all three places.
QStringList CommunityForumActivityTab::menuOf(const ForumArticleItem& article) const {
    QStringList values;
    const bool editor = canEditArticle(article);
    if (editor) values.append(QStringLiteral("edit"));
    if (canManageForum()) values << QStringLiteral("pin") << QStringLiteral("status");
    if (editor) values.append(QStringLiteral("delete"));
    return values;
}

// Read from the stack itself rather than from the flags, so it tells what is really on screen. The
// busy page is what remains when no other page matches.
QString CommunityForumActivityTab::shownState() const {
    if (stack_->currentWidget() == list_) return QStringLiteral("list");
    if (stack_->currentWidget() == retry_) return QStringLiteral("error");
    if (stack_->currentWidget() == unavailable_) return QStringLiteral("unavailable");
    if (stack_->currentWidget() == empty_) return QStringLiteral("empty");
    return QStringLiteral("loading");
}

// Works on a copy and leaves articles_ in the order it was loaded, which is what lets the
// recommended filter bring that order back after the others were used.
QList<ForumArticleItem> CommunityForumActivityTab::visibleArticles() const {
    switch (filter_) {
        case ForumFeedFilter::recommended:
            return articles_;
        case ForumFeedFilter::latest: {
            QList<ForumArticleItem> sorted = articles_;
            // The sort is stable: two articles created in the same millisecond keep their loaded
            // order instead of swapping places between rebuilds.
            std::stable_sort(sorted.begin(), sorted.end(), [](const ForumArticleItem& a, const ForumArticleItem& b) {
                return a.createdAt.toMSecsSinceEpoch() > b.createdAt.toMSecsSinceEpoch();
            });
            return sorted;
        }
        case ForumFeedFilter::following: {
            QList<ForumArticleItem> followed;
            for (const ForumArticleItem& article : articles_) {
                if (article.authorIsFollowed) followed.append(article);
            }
            return followed;
        }
    }
    // Reached only for a value outside the enum; it then behaves like recommended.
    return articles_;
}

// Filters what is already loaded and asks the server for nothing. The cards are set without
// keepShown, so the new selection does not carry over how many were shown before.
void CommunityForumActivityTab::setFilter(ForumFeedFilter filter) {
    filter_ = filter;
    for (qsizetype index = 0; index < chips_.size(); ++index) {
        static_cast<QAbstractButton*>(chips_[index])->setChecked(int(index) == int(filter));
    }
    updateCards();
    showState();
}

// Fetches into locals first and touches the members only after the last wait, so a load that was
// overtaken or whose tab has gone leaves no trace. Repository failures end up in error_ and on the
// retry page, not with the caller.
QCoro::Task<void> CommunityForumActivityTab::loadData() {
    QPointer<CommunityForumActivityTab> self(this);
    // If load 1 is still waiting when load 2 starts, generation_ becomes 2; load 1 then finds 1 !=
    // 2 and leaves without changing anything or emitting settled.
    const int generation = ++generation_;
    loading_ = true;
    error_ = nullptr;
    showState();
    // Copied into the coroutine because the second and third requests may start after the tab was
    // destroyed; the shared pointer also keeps the repository alive until then.
    const std::shared_ptr<ForumRepository> repository = services_.repository;
    const QString communityId = communityId_;
    const bool manager = canManageForum();
    std::optional<ForumSummary> forum;
    QList<ForumArticleItem> articles;
    // Only remembered here, since storing it in error_ needs the tab and that check comes after
    // the pinned request.
    std::exception_ptr failure;
    try {
        QCoro::Task<QList<ForumSummary>> listing = repository->listForums(communityId);
        const QList<ForumSummary> forums = co_await listing;
        // Only the first forum is used. An academy without one is not a failure: forum stays empty
        // and showState picks the unavailable page.
        if (!forums.isEmpty()) forum = forums.constFirst();
        if (forum) {
            QCoro::Task<QList<ForumArticleItem>> reading = repository->listArticles(forum->id, !manager, manager);
            articles = co_await reading;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    QList<ForumPinnedArticle> pinned;
    // Skipped after a failure, as the retry page would hide the pinned articles anyway.
    if (!failure) {
        try {
            QCoro::Task<QList<ForumPinnedArticle>> pins = repository->listPinnedArticles(communityId);
            pinned = co_await pins;
        } catch (const std::exception&) {
            // The pinned list fails silently to empty.
            pinned.clear();
        }
    }
    // This one check covers all the waits above; up to here nothing after the first wait has used
    // a member.
    if (!self || generation != generation_) co_return;
    if (failure) {
        // The forum and articles of the last good load stay in place, hidden behind the retry page
        // because showState tests error_ first.
        error_ = failure;
    } else {
        forum_ = forum;
        // Counts already seen in the threads are put over the freshly loaded ones, so a reload
        // does not lose them.
        articles_ = services_.commentCounts ? services_.commentCounts->applied(articles) : articles;
        pinned_ = pinned;
        // A reload may bring changed articles under the same ids.
        delegate_->forgetHeights();
        rebuildPinned();
        // A reload after an action keeps the cards the reader had scrolled through.
        updateCards(true);
    }
    // Cleared before showState, which would otherwise keep the busy page up; settled comes last so
    // its listeners find the final state.
    loading_ = false;
    showState();
    Q_EMIT settled();
}

// The order of the tests is the rule: loading hides an old error, an error hides old data, and
// only a loaded forum can be empty. With the following filter and no followed author, one pinned
// article is enough to show the list, while without pins the empty panel appears.
void CommunityForumActivityTab::showState() {
    filters_->setVisible(!loading_ && !error_ && forum_.has_value());
    if (loading_) {
        stack_->setCurrentIndex(0);
    } else if (error_) {
        retry_->showFailure(error_, [this] { reload(); });
        stack_->setCurrentWidget(retry_);
    } else if (!forum_) {
        stack_->setCurrentWidget(unavailable_);
    } else if (visibleArticles().isEmpty() && pinned_.isEmpty()) {
        // A filter that keeps nothing says so too, under the filters that lead out of it.
        stack_->setCurrentWidget(empty_);
    } else {
        stack_->setCurrentWidget(list_);
    }
}

// Rebuilds the section from nothing. takeAt hands over the layout item but leaves its widget
// alive, so both have to be deleted or old tiles would stay on screen.
void CommunityForumActivityTab::rebuildPinned() {
    while (QLayoutItem* item = pinnedColumn_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // The section is hidden as a whole when there are no pins, so the column gives it neither room
    // nor spacing.
    pinnedSection_->setVisible(!pinned_.isEmpty());
    if (pinned_.isEmpty()) return;
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
    auto* heading = new QLabel(texts.communityForumBadgePinned());
    heading->setProperty("appText", QStringLiteral("titleMedium"));
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    pinnedColumn_->addWidget(heading);
    for (const ForumPinnedArticle& entry : pinned_) {
        auto* tile = new cards::CardTapSurface;
        tile->setObjectName(QStringLiteral("community-forum-pinned-") + entry.article.id);
        tile->setProperty("appRole", QStringLiteral("card"));
        tile->setCursor(Qt::PointingHandCursor);
        auto* row = new QHBoxLayout(tile);
        row->setContentsMargins(12, 10, 12, 10);
        row->setSpacing(8);
        auto* pin = new QLabel;
        pin->setPixmap(appearance::AppIcon::pixmap(appearance::AppIconRole::bookmarkFilled, 18, scheme.primary,
                                                  tile->devicePixelRatioF()));
        row->addWidget(pin);
        auto* title = new cards::ElidedLabel(entry.article.title, 1);
        title->setColour(scheme.onSurface);
        row->addWidget(title, 1);
        const bool global = entry.scope == ForumPinnedScope::global;
        auto* scope = new controls::AppPillLabel(global ? texts.communityForumPinnedScopeGlobal()
                                                        : texts.communityForumPinnedScopeCommunity());
        scope->setObjectName(QStringLiteral("community-forum-pinned-scope"));
        const QColor tint = global ? scheme.primary : scheme.onSurfaceVariant;
        scope->setColours(appearance::withAlpha(tint, 0.12), tint);
        row->addWidget(scope);
        const QString articleId = entry.article.id;
        // An empty id is treated like a missing one, so openArticle leaves the parameter out of
        // the route rather than sending it blank.
        const std::optional<QString> communityId =
            entry.communityId && !entry.communityId->isEmpty() ? entry.communityId : std::nullopt;
        const QString forumId = entry.forumId;
        // The handler holds copies of the ids because the loop's entry belongs to pinned_, which
        // the next load replaces.
        tile->setOnTap([this, articleId, communityId, forumId] { openArticle(articleId, communityId, forumId); });
        pinnedColumn_->addWidget(tile);
    }
}

// The model must hold the new articles before the list is told, as the height is summed from the
// model's rows.
void CommunityForumActivityTab::updateCards(bool keepShown) {
    model_->setArticles(visibleArticles(), keepShown);
    static_cast<ForumCardList*>(cards_)->cardsChanged();
}

// Does nothing when no push function was given. The forum id is always sent, the community id only
// when there is one.
void CommunityForumActivityTab::openArticle(const QString& articleId, const std::optional<QString>& communityId,
                                            const QString& forumId) {
    if (!services_.push) return;
    QList<std::pair<QString, QString>> query;
    if (communityId) query.append({QStringLiteral("communityId"), *communityId});
    query.append({QStringLiteral("forumId"), forumId});
    // The opened page can outlast this tab, so its close handler holds a QPointer. The reload
    // picks up whatever changed while the article was open.
    QPointer<CommunityForumActivityTab> self(this);
    services_.push(QStringLiteral("community-forum-article"), {{QStringLiteral("articleId"), articleId}}, query,
                   [self] {
                       if (self) self->reload();
                   });
}

void CommunityForumActivityTab::onCardClicked(const QPoint& point) {
    const QModelIndex index = cards_->indexAt(point);
    if (!index.isValid()) return;
    // A copy, because the menu's handlers use it after this call has returned, when a load may
    // already have replaced the model's list.
    const ForumArticleItem article = model_->articles().at(index.row());
    const QRect rect = cards_->visualRect(index);
    switch (delegate_->hitTest(article, rect, point)) {
        case ForumCardPart::none:
            return;
        case ForumCardPart::author: {
            // An article without a user, or whose user id is only blanks, leads nowhere.
            const QString author = article.user ? article.user->id.trimmed() : QString();
            if (!author.isEmpty() && services_.push) {
                services_.push(QStringLiteral("community-author-profile"), {{QStringLiteral("authorId"), author}}, {},
                               {});
            }
            return;
        }
        case ForumCardPart::menu: {
            const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
            auto* menu = new QMenu(this);
            menu->setObjectName(QStringLiteral("community-forum-card-menu"));
            // popup returns at once, so the menu cannot live on the stack; it deletes itself when
            // closed.
            menu->setAttribute(Qt::WA_DeleteOnClose);
            for (const QString& value : menuOf(article)) {
                QString label;
                if (value == u"edit") label = texts.communityForumActionEdit();
                // The label names the change to come, judged by the article as it was when
                // clicked. runMenuAction gets the same copy, so what is done agrees with the words
                // that were chosen.
                if (value == u"pin") label = article.isPinned ? texts.communityForumActionUnpin() : texts.communityForumActionPin();
                if (value == u"status") {
                    label = article.status == ForumArticleStatus::hidden ? texts.communityForumActionRestore()
                                                                         : texts.communityForumActionHide();
                }
                if (value == u"delete") label = texts.communityForumActionDelete();
                QAction* action = menu->addAction(label);
                action->setObjectName(QStringLiteral("community-forum-menu-") + value);
                connect(action, &QAction::triggered, this, [this, article, value] {
                    spawnReported(runMenuAction(article, value), QStringLiteral("community-forum-action"));
                });
            }
            menu->popup(cards_->viewport()->mapToGlobal(point));
            return;
        }
        case ForumCardPart::card:
            openArticle(article.id, communityId_, article.forumId);
            return;
    }
}

void CommunityForumActivityTab::showFailure(std::exception_ptr error) {
    if (services_.snack) services_.snack(social::SocialErrorPresenter::line(error));
}

// Runs from the editor through creation and a reload to the new article's page. Without a forum or
// an editor, or when the editor is cancelled, it ends quietly and settled is not emitted. On
// success settled can come twice, from loadData and from the end of this method.
QCoro::Task<void> CommunityForumActivityTab::handleCreateArticle() {
    QPointer<CommunityForumActivityTab> self(this);
    if (!forum_ || !services_.editArticle) co_return;
    ForumArticleDraft draft;
    draft.forumId = forum_->id;
    draft.communityId = communityId_;
    QCoro::Task<std::optional<ForumArticleDraft>> editing = services_.editArticle(this, draft, false);
    const std::optional<ForumArticleDraft> written = co_await editing;
    if (!self || !written) co_return;
    const std::shared_ptr<ForumRepository> repository = services_.repository;
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    try {
        QCoro::Task<ForumArticleItem> creating = repository->createArticle(*written);
        const ForumArticleItem created = co_await creating;
        // The article exists on the server by now even if the tab has gone; only the message, the
        // reload and the opening are dropped.
        if (!self) co_return;
        if (services_.snack) services_.snack(texts.communityForumPublishSuccess());
        QCoro::Task<void> loading = loadData();
        // loadData keeps repository failures to itself, so a refresh that fails still lets the new
        // article open.
        co_await loading;
        if (!self) co_return;
        openArticle(created.id, communityId_, created.forumId);
    } catch (...) {
        if (!self) co_return;
        // Any failure becomes one type with a code, so the two refusals about membership and
        // muting can be given their own texts; the rest keep the presenter's line.
        const social::SocialApiException failure = repository->normalizeError(std::current_exception());
        QString text = social::SocialErrorPresenter::present(failure).line();
        if (failure.code() == u"muted_member_cannot_post") text = texts.communityMutedCannotPost();
        if (failure.code() == u"community_membership_required") text = texts.communityMembershipRequired();
        if (services_.snack) services_.snack(text);
    }
    Q_EMIT settled();
}

// The article and value are taken by copy because the coroutine runs on after its caller has
// returned. A cancelled editor or confirmation leaves without emitting settled; a failure is shown
// and then settled is emitted.
QCoro::Task<void> CommunityForumActivityTab::runMenuAction(ForumArticleItem article, QString value) {
    QPointer<CommunityForumActivityTab> self(this);
    const std::shared_ptr<ForumRepository> repository = services_.repository;
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    try {
        if (value == u"edit") {
            if (!services_.editArticle) co_return;
            QCoro::Task<std::optional<ForumArticleDraft>> editing =
                services_.editArticle(this, ForumArticleDraft::fromArticle(article, communityId_), true);
            const std::optional<ForumArticleDraft> edited = co_await editing;
            if (!self || !edited) co_return;
            QCoro::Task<ForumArticleItem> saving = repository->updateArticle(*edited);
            const ForumArticleItem saved = co_await saving;
            if (!self) co_return;
            // The saved article is put in place without a reload. articles_ is updated too, so
            // that the next change of filter does not bring back the old text.
            for (ForumArticleItem& loaded : articles_) {
                if (loaded.id == saved.id) loaded = saved;
            }
            // Has to come before cardsChanged, or the new sum would be made with the height of the
            // old text.
            delegate_->forgetHeight(saved.id);
            model_->replaceArticle(saved);
            static_cast<ForumCardList*>(cards_)->cardsChanged();
            if (services_.snack) services_.snack(texts.communityForumSaveSuccess());
        } else if (value == u"delete") {
            app::AppConfirmation question;
            question.contentKey = QStringLiteral("community-forum-delete");
            question.title = texts.communityForumDeleteConfirmTitle();
            question.body = texts.communityForumDeleteConfirmBody(article.title);
            question.cancelText = texts.cancel();
            question.confirmText = texts.communityForumActionDelete();
            question.destructive = true;
            QCoro::Task<bool> asking = services_.confirm(this, question);
            const bool yes = co_await asking;
            // Nothing has been sent yet, so declining leaves the article and the cards untouched.
            if (!self || !yes) co_return;
            QCoro::Task<void> deleting = repository->deleteArticle(article.id);
            co_await deleting;
            if (!self) co_return;
            if (services_.snack) services_.snack(texts.communityForumDeleteSuccess());
            QCoro::Task<void> loading = loadData();
            co_await loading;
        } else if (value == u"status") {
            // Works as a toggle: a hidden article becomes approved, and any other status becomes
            // hidden.
            const bool restoring = article.status == ForumArticleStatus::hidden;
            QCoro::Task<ForumArticleItem> changing = repository->updateStatus(
                article.id, restoring ? ForumArticleStatus::approved : ForumArticleStatus::hidden);
            // The returned article is dropped because the reload below fetches the whole list
            // again.
            co_await changing;
            if (!self) co_return;
            if (services_.snack) {
                services_.snack(restoring ? texts.communityForumRestoreSuccess() : texts.communityForumHideSuccess());
            }
            QCoro::Task<void> loading = loadData();
            co_await loading;
        } else if (value == u"pin") {
            // Sends the wanted state rather than a bare toggle: an article that was pinned when
            // clicked asks for false.
            QCoro::Task<ForumArticleItem> pinning = repository->togglePin(article.id, !article.isPinned);
            co_await pinning;
            if (!self) co_return;
            if (services_.snack) {
                // article is the copy from before the change, so isPinned being true means it has
                // just been unpinned.
                services_.snack(article.isPinned ? texts.communityForumUnpinSuccess() : texts.communityForumPinSuccess());
            }
            QCoro::Task<void> loading = loadData();
            co_await loading;
        }
    } catch (...) {
        // Failures of the action itself arrive here and leave the cards as they were; those of the
        // reload have already gone to the retry page.
        if (self) showFailure(std::current_exception());
    }
    if (self) Q_EMIT settled();
}

}  // namespace quillory::community

#include "moc_community_forum_activity_tab.cpp"

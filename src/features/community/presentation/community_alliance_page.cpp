/*
 * Runs the scrolling community home: a cached snapshot is shown first if there is one, a fresh
 * feed then replaces it, and people and topics follow in loads of their own. Loads and handlers
 * change the fields, then call a render method, which fills the widgets from those fields. A
 * counter raised by each first-page load lets the main, people and topic loads drop answers that
 * come too late. The coroutines hold a QPointer to the page and test it after waiting, because the
 * page can be deleted meanwhile.
 */
#include "features/community/presentation/community_alliance_page.h"

#include "core/text.h"
#include "core/uncaught_failure.h"
#include "features/comments/domain/comment_repository.h"
#include "features/community/application/community_alliance_loads.h"
#include "features/community/application/community_alliance_snapshot_cache.h"
#include "features/community/application/community_list_models.h"
#include "features/community/application/community_membership_revision.h"
#include "features/community/application/forum_comment_counts.h"
#include "features/community/data/community_notice_repository.h"
#include "features/community/data/community_repository.h"
#include "features/community/data/forum_repository.h"
#include "features/community/domain/community_alliance_card.h"
#include "features/community/presentation/community_academy_card_list.h"
#include "features/community/presentation/community_alliance_overview_row.h"
#include "features/social_core/domain/social_error_presenter.h"
#include "l10n/app_localizations.h"
#include "l10n/localized_text.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_icon_role.h"
#include "shared/cards/card_tap_surface.h"
#include "shared/cards/card_theme.h"
#include "shared/cards/community_avatar.h"
#include "shared/cards/shared_alliance_card_list.h"
#include "shared/controls/app_busy_indicator.h"
#include "shared/controls/app_glass_surface.h"
#include "shared/controls/pull_to_refresh_watcher.h"
#include "shared/panels/shared_panel_card.h"
#include "shell/shell_chrome_scope.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace quillory::community {
namespace {

using appearance::AppIconRole;
using Paged = social::SocialPagedResponse<CommunityListItem>;

// placeMargins starts centring beyond 1232, which is kContentWidth plus kSideMargin on both sides,
// so these two and that number have to change together.
constexpr int kSideMargin = 16;
constexpr int kContentWidth = 1200;

QLabel* sectionTitle(const QString& text) {
    auto* label = communityTextLabel(text, "titleMedium");
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

// With a chevron, the button is laid out right to left so that the icon lands after the text
// instead of before it. The button has no parent yet; the layout it is added to gives it one.
QPushButton* textButton(const QString& text, const QString& objectName, bool chevron) {
    auto* button = new QPushButton(text);
    button->setObjectName(objectName);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    if (chevron) {
        button->setIcon(appearance::AppIcon::icon(AppIconRole::chevronRight));
        button->setLayoutDirection(Qt::RightToLeft);
    }
    return button;
}

// The loading placeholder: 5 faint rounded blocks.
class AllianceSkeleton final : public QWidget {
public:
    AllianceSkeleton() { setObjectName(QStringLiteral("community-alliance-skeleton")); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(appearance::withAlpha(cards::cardTheme().scheme().onSurface, 0.06));
        // Each block is 100 high and starts 116 below the last, leaving a gap of 16; the fifth
        // starts 464 below the first. The offset clears the glass bar, as placeMargins does for
        // the real content.
        const int top = int(std::lround(controls::glassTopBarOffset({}))) + 24;
        for (int i = 0; i < 5; ++i) {
            painter.drawRoundedRect(QRectF(kSideMargin, top + i * 116, width() - 2 * kSideMargin, 100), 20,
                                    20);
        }
    }
};

// A rounded surface card that answers a tap.
class TapCard final : public cards::HoverCardTapSurface {
public:
    TapCard() : HoverCardTapSurface(16) {}

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
        painter.setPen(appearance::withAlpha(scheme.outlineVariant, 0.55));
        painter.setBrush(scheme.surface);
        // The inset of half a pixel centres the one-pixel outline on whole pixels, so it is
        // neither blurred nor cut off at the widget's edge.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
        // Qt allows one active painter per widget, so this one has to end before the base class's
        // paintEvent opens its own.
        painter.end();
        HoverCardTapSurface::paintEvent(event);
    }
};

// A small icon before its count; the count's label carries the name.
QWidget* metricPill(AppIconRole role, const QString& text, const QString& objectName) {
    auto* pill = new QWidget;
    auto* row = new QHBoxLayout(pill);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(communityIconLabel(role, cards::cardTheme().scheme().onSurfaceVariant, 14));
    row->addWidget(communityMuted(communityTextLabel(text, "labelSmall", objectName)));
    return pill;
}

}  // namespace

// Gives month and day, so 5 March becomes "03/05"; an invalid time gives an empty string. The time
// is printed in the zone the value carries, with no conversion here.
QString communityLeadTime(const QDateTime& time) { return time.toString(QStringLiteral("MM/dd")); }

// Blank parts are dropped before joining, so no separator is left dangling: " A " and "B" give "A
// · B", while an empty subtitle and "B" give just "B".
QString communityNoticeSubtitle(const CommunityNoticeItem& notice) {
    QStringList parts;
    for (const QString& part : {notice.subtitle, notice.body}) {
        const QString trimmed = text::trimmed(part);
        if (!trimmed.isEmpty()) parts.append(trimmed);
    }
    return parts.join(QStringLiteral(" · "));
}

// cache_ is initialised from services_, so services_ must stay declared before it in the class.
// buildContent has to run before reload, because loadFirstPage touches the widgets before its
// first wait.
CommunityAlliancePage::CommunityAlliancePage(CommunityAllianceServices services, bool signedIn,
                                             std::optional<QString> userId, QWidget* parent)
    : QWidget(parent),
      services_(std::move(services)),
      cache_(services_.cache != nullptr ? services_.cache : &CommunityAllianceSnapshotCache::instance()),
      signedIn_(signedIn),
      userId_(std::move(userId)) {
    setObjectName(QStringLiteral("community-alliance-page"));
    buildContent();
    // The stored snapshot is dropped first: reload shows a cached snapshot before it asks for a
    // fresh feed, so without this the academies from before the change would appear again.
    connect(&communityMembershipRevision(), &CommunityMembershipRevision::changed, this, [this] {
        cache_->invalidate(cacheKey());
        reload();
    });
    // The counter is optional; without it, comment counts change only through the topic loads.
    if (services_.commentCounts) {
        connect(services_.commentCounts.get(), &ForumCommentCounts::counted, this,
                &CommunityAlliancePage::takeCommentCount);
    }
    reload();
}

// Writes an announced count into the topics already held, with no request. The section is rebuilt
// only if a number changed: an article showing 4 that is counted at 4 again costs nothing, while a
// count of 5 redraws the topics.
void CommunityAlliancePage::takeCommentCount(const QString& articleId, qint64 count) {
    bool changed = false;
    for (CommunityHotTopic& topic : hotTopics_) {
        if (topic.article.id != articleId || topic.article.commentCount == count) continue;
        topic.article.commentCount = count;
        changed = true;
    }
    if (changed) renderTopics();
}

CommunityAlliancePage::~CommunityAlliancePage() = default;

// The key follows the current viewer, so loadFirstPage takes a copy before waiting and compares it
// afterwards to notice a change of viewer.
QString CommunityAlliancePage::cacheKey() const { return communityAllianceCacheKey(signedIn_, userId_); }

// An earlier load is not cancelled by this. It runs on and finds, once it resumes, that its
// generation has passed.
void CommunityAlliancePage::reload() {
    spawnReported(loadFirstPage(), QStringLiteral("community-alliance-load"));
}

// Clears what belongs to the old viewer and redraws before loading, so that their academies and
// people do not stay on screen during the wait. people_ must be cleared here because applySnapshot
// leaves it alone. Recommended and latest academies stay, so the page need not fall back to the
// skeleton. An unchanged viewer causes no load.
void CommunityAlliancePage::setViewer(bool signedIn, std::optional<QString> userId) {
    if (signedIn == signedIn_ && userId == userId_) return;
    signedIn_ = signedIn;
    userId_ = std::move(userId);
    mine_.clear();
    people_.clear();
    hotTopics_.clear();
    render();
    reload();
}

// latest_ decides whether there is something worth keeping on screen. With academies in it,
// neither a running load nor a failed one takes the content away; with none, a running load gives
// the skeleton and a failure the error panel. A load that succeeds with an empty latest list still
// counts as content.
CommunityAlliancePage::View CommunityAlliancePage::view() const {
    if (loading_ && latest_.isEmpty()) return View::skeleton;
    if (!loadFailure_ || !latest_.isEmpty()) return View::content;
    return View::error;
}

QList<CommunityListItem> CommunityAlliancePage::visibleRecommended() const {
    return visibleRecommendedAcademies(recommended_, recommendedOffset_);
}

// Read from the list's own model, so it matches what the section shows and no second copy has to
// be kept in step.
QList<CommunityListItem> CommunityAlliancePage::further() const {
    return furtherList_->academies()->academies();
}

// The positions are indexes into people_, so a shuffle can move peopleOffset_ and leave the order
// of people_ untouched.
QList<CommunityMeetPerson> CommunityAlliancePage::visiblePeople() const {
    QList<CommunityMeetPerson> shown;
    for (int position : visiblePeoplePositions(people_.size(), peopleOffset_))
        shown.append(people_[position]);
    return shown;
}

// Loads the feed and the notices for the current viewer. Superseded, failed and successful loads
// each emit loadSettled; a deleted page emits nothing.
QCoro::Task<void> CommunityAlliancePage::loadFirstPage() {
    QPointer<CommunityAlliancePage> self(this);
    // The newest load holds the highest number. If two loads start as 4 and 5, load 4 finds
    // loadGeneration_ at 5 when it resumes and leaves the data alone.
    const int generation = ++loadGeneration_;
    const QString key = cacheKey();
    const bool signedIn = signedIn_;
    // This comes before the paging fields are set below, since applySnapshot sets page_ and
    // hasMore_ too. If the load then fails, page_ stays at 1 and a later loadMore asks for page 1
    // again, where appendLatest drops the academies already held.
    if (const std::shared_ptr<const CommunityAllianceSnapshot> hit = cache_->read(key)) applySnapshot(*hit);
    loading_ = true;
    loadingMore_ = false;
    hasMore_ = true;
    page_ = 1;
    loadFailure_ = nullptr;
    render();

    // With its own copies of the repository, the key and the sign-in state, the coroutine can run
    // the fallback without touching the page, which may be gone by then.
    const std::shared_ptr<CommunityRepository> repository = services_.repository;
    // A QCoro task starts running as soon as it is created, so the notices load alongside the
    // feed. They are awaited after the try block, whether the feed arrived or not.
    QCoro::Task<std::optional<QList<CommunityNoticeItem>>> noticesLoad = quietNotices(services_.notices);
    std::optional<CommunityHomeFeed> feed;
    std::exception_ptr failed;
    try {
        QCoro::Task<std::optional<CommunityHomeFeed>> finding = repository->findHomeFeed();
        feed = co_await finding;
        // No feed is not an error: it sends the load to the fallback, whose own failure lands in
        // the same catch as the feed's.
        if (!feed) {
            QCoro::Task<CommunityHomeFeed> falling = loadHomeFeedFallback(repository, signedIn);
            CommunityHomeFeed fallback = co_await falling;
            feed = std::move(fallback);
        }
    } catch (...) {
        // Kept for later because C++ forbids co_await inside a catch block, and the notices still
        // have to be awaited.
        failed = std::current_exception();
    }
    const std::optional<QList<CommunityNoticeItem>> notices = co_await noticesLoad;
    if (!self) co_return;
    // A newer load or another viewer has taken over. Data, loadFailure_ and loading_ are left
    // alone because the newer load sets them itself; only the refresh state is put away.
    if (generation != loadGeneration_ || key != cacheKey()) {
        refreshing_ = false;
        refreshIndicator_->setVisible(false);
        Q_EMIT loadSettled();
        co_return;
    }
    // Nothing is written to the cache on this path, so a failure does not replace the last good
    // snapshot.
    if (failed) {
        loadFailure_ = failed;
        loading_ = false;
        refreshing_ = false;
        render();
        Q_EMIT loadSettled();
        co_return;
    }
    auto snapshot = std::make_shared<CommunityAllianceSnapshot>();
    snapshot->fetchedAt = QDateTime::currentDateTime();
    snapshot->overview = feed->summary;
    snapshot->recommended = feed->recommended.items;
    // Missing notices become an empty list, which hides the notice section without failing the
    // page.
    snapshot->notices = notices.value_or(QList<CommunityNoticeItem>{});
    // signedIn and key were both taken at the start of the load, so a snapshot stored under a
    // signed-out key carries no own academies.
    if (signedIn) snapshot->mine = feed->mine;
    snapshot->latest = feed->latest;
    cache_->write(key, snapshot);
    applySnapshot(*snapshot);
    loading_ = false;
    refreshing_ = false;
    render();
    Q_EMIT loadSettled();

    // People and topics start after loadSettled and are not awaited, so slow member or forum
    // requests do not hold up the rest of the page. Own academies lead the candidates, followed by
    // recommended and latest ones.
    QList<CommunityListItem> candidates = snapshot->mine;
    candidates.append(snapshot->recommended);
    candidates.append(snapshot->latest.items);
    spawnReported(loadPeopleSection(candidates), QStringLiteral("community-alliance-people"));
    spawnReported(loadHotTopicSection(snapshot->recommended, snapshot->latest.items),
                  QStringLiteral("community-alliance-topics"));
}

// Copies a cached or a fresh snapshot into the fields. Apart from the further list it draws
// nothing, so the caller has to render. people_ is kept, which leaves the present faces up until
// loadPeopleSection finds others, while the topics are emptied and wait for their own load.
void CommunityAlliancePage::applySnapshot(const CommunityAllianceSnapshot& snapshot) {
    overview_ = snapshot.overview;
    recommended_ = snapshot.recommended;
    notices_ = snapshot.notices;
    // The sign-in state is tested here as well, so own academies in a snapshot cannot reach a
    // signed-out viewer.
    mine_ = signedIn_ ? snapshot.mine : QList<CommunityListItem>{};
    recommendedOffset_ = 0;
    latest_.clear();
    latestIds_.clear();
    // latestIds_ mirrors the ids in latest_, and the first of two equal ids wins. appendLatest
    // relies on this set to spot academies that turn up again on a later page.
    for (const CommunityListItem& item : snapshot.latest.items) {
        if (latestIds_.contains(item.id)) continue;
        latestIds_.insert(item.id);
        latest_.append(item);
    }
    // The snapshot counts as page 1, so scrolling goes on at page 2. People also start at page 2,
    // since the latest academies of page 1 are already among their candidates.
    page_ = 2;
    hasMore_ = social::hasMorePages(snapshot.latest);
    peoplePage_ = 2;
    peopleHasMore_ = hasMore_;
    hotTopics_.clear();
    furtherList_->academies()->reset(furtherAcademies(latest_, mine_, recommended_));
}

// latest_ takes each academy not yet held, but the further list skips those already shown as own
// or recommended. If a, b and c arrive, with a already held and b recommended, latest_ gains b and
// c and the further list gains only c.
void CommunityAlliancePage::appendLatest(const QList<CommunityListItem>& items) {
    QSet<QString> taken;
    for (const CommunityListItem& item : mine_) taken.insert(item.id);
    for (const CommunityListItem& item : recommended_) taken.insert(item.id);
    QList<CommunityListItem> added;
    for (const CommunityListItem& item : items) {
        if (latestIds_.contains(item.id)) continue;
        latestIds_.insert(item.id);
        latest_.append(item);
        if (!taken.contains(item.id)) added.append(item);
    }
    furtherList_->academies()->appendUnique(added);
}

// Runs on each change of the scroll value and asks for a page once the view is within
// kLoadMoreDistance of the end. Were that distance 400 and the maximum 2000, a value of 1599 would
// return and 1600 would go on.
void CommunityAlliancePage::handleScroll() {
    const QScrollBar* bar = scroll_->verticalScrollBar();
    if (bar->value() < bar->maximum() - kLoadMoreDistance) return;
    if (loading_ || loadingMore_ || !hasMore_) return;
    spawnReported(loadMore(), QStringLiteral("community-alliance-more"));
}

QCoro::Task<void> CommunityAlliancePage::loadMore() {
    if (loading_ || loadingMore_ || !hasMore_) co_return;
    QPointer<CommunityAlliancePage> self(this);
    // Set before the first wait, so the scroll events that follow find it set and start no second
    // request.
    loadingMore_ = true;
    renderPaging();
    const std::shared_ptr<CommunityRepository> repository = services_.repository;
    try {
        QCoro::Task<Paged> reading = repository->listPublicCommunities(CommunityAllianceMode::latest, page_);
        const Paged reply = co_await reading;
        if (!self) co_return;
        appendLatest(reply.items);
        // Advanced only once the reply has been taken in, so after a failure the same page is
        // asked for again.
        page_ += 1;
        hasMore_ = social::hasMorePages(reply);
    } catch (...) {
        // With the page gone, the failure still travels on but no member may be touched. Otherwise
        // loadingMore_ is cleared before rethrowing; left set, it would block further pages until
        // the next first-page load.
        if (!self) throw;
        loadingMore_ = false;
        renderPaging();
        Q_EMIT moreSettled();
        throw;
    }
    loadingMore_ = false;
    renderPaging();
    Q_EMIT moreSettled();
}

// Works on the academies already loaded, with no request: the offset moves and the section is
// drawn again from it.
void CommunityAlliancePage::shuffleRecommended() {
    recommendedOffset_ = nextRecommendedOffset(recommended_.size(), recommendedOffset_);
    renderRecommended();
}

// Fills the people section after a first page has loaded. The candidates are taken by value
// because the caller does not wait, and a reference could dangle while this coroutine is
// suspended. Finding nobody leaves the present people and peopleOffset_ as they are.
QCoro::Task<void> CommunityAlliancePage::loadPeopleSection(QList<CommunityListItem> candidates) {
    QPointer<CommunityAlliancePage> self(this);
    const int generation = loadGeneration_;
    QCoro::Task<QList<CommunityMeetPerson>> collecting =
        collectPeople(services_.repository, candidates, userId_);
    const QList<CommunityMeetPerson> people = co_await collecting;
    // Collected for another viewer or an earlier load: the newer load owns the section.
    if (!self || generation != self->loadGeneration_) co_return;
    if (!people.isEmpty()) {
        people_ = people;
        peopleOffset_ = 0;
        renderPeople();
    }
    Q_EMIT peopleSettled();
}

// More than three people are rotated by one without a request: of five, offset 4 goes to 0. With
// three or fewer, the next page is fetched instead, provided one is left and no fetch is running.
void CommunityAlliancePage::shufflePeople() {
    if (people_.size() > 3) {
        peopleOffset_ = int((peopleOffset_ + 1) % people_.size());
        renderPeople();
        return;
    }
    if (peopleLoading_ || !peopleHasMore_) return;
    spawnReported(loadMorePeople(), QStringLiteral("community-alliance-more-people"));
}

// Reads one more page of academies and adds the people found there. A reload does not reset
// peopleLoading_, so each way out that finds the page alive clears it here; otherwise the shuffle
// button would stay disabled.
QCoro::Task<void> CommunityAlliancePage::loadMorePeople() {
    QPointer<CommunityAlliancePage> self(this);
    peopleLoading_ = true;
    renderPeople();
    const std::shared_ptr<CommunityRepository> repository = services_.repository;
    const std::optional<QString> viewer = userId_;
    const int generation = loadGeneration_;
    try {
        QCoro::Task<Paged> reading =
            repository->listPublicCommunities(CommunityAllianceMode::latest, peoplePage_, 12);
        const Paged reply = co_await reading;
        QCoro::Task<QList<CommunityMeetPerson>> collecting = collectPeople(repository, reply.items, viewer);
        const QList<CommunityMeetPerson> found = co_await collecting;
        if (!self) co_return;
        // A first-page load has started meanwhile, so the people found here are dropped and only
        // the button is released.
        if (generation != loadGeneration_) {
            peopleLoading_ = false;
            renderPeople();
            co_return;
        }
        // Ids are compared trimmed, and each accepted id joins known at once, so a person who
        // appears twice in this batch is added once.
        QSet<QString> known;
        for (const CommunityMeetPerson& person : people_) known.insert(text::trimmed(person.member.userId));
        QList<CommunityMeetPerson> fresh;
        for (const CommunityMeetPerson& person : found) {
            const QString id = text::trimmed(person.member.userId);
            if (known.contains(id)) continue;
            known.insert(id);
            fresh.append(person);
        }
        if (!fresh.isEmpty()) {
            const qsizetype before = people_.size();
            people_.append(fresh);
            // Whole-number division: three people known before give offset 1, two give 0.
            peopleOffset_ = int(before / 3);
        }
        // This advances even when the page held nobody new, so the next press looks further
        // instead of reading the same page again.
        peoplePage_ += 1;
        peopleHasMore_ = social::hasMorePages(reply);
    } catch (...) {
        // Nothing changes; the button can be used again.
    }
    if (!self) co_return;
    peopleLoading_ = false;
    renderPeople();
    Q_EMIT peopleSettled();
}

// Chooses topics from the given academies and then settles their comment counts before anything is
// stored, so the section does not appear first with one number and then another. Without a forum
// repository it ends at once and emits no topicsSettled.
QCoro::Task<void> CommunityAlliancePage::loadHotTopicSection(QList<CommunityListItem> recommended,
                                                             QList<CommunityListItem> latest) {
    QPointer<CommunityAlliancePage> self(this);
    const std::shared_ptr<ForumRepository> forums = services_.forums;
    const std::shared_ptr<comments::CommentRepository> comments = services_.comments;
    if (!forums) co_return;
    const int generation = loadGeneration_;
    try {
        QCoro::Task<QList<CommunityHotTopic>> selecting = selectHotTopics(forums, recommended, latest);
        const QList<CommunityHotTopic> selected = co_await selecting;
        QCoro::Task<QList<CommunityHotTopic>> settling = withAuthoritativeCommentCounts(comments, selected);
        const QList<CommunityHotTopic> topics = co_await settling;
        // A superseded result leaves without the signal, whereas a failure is caught below and
        // still emits it.
        if (!self || generation != self->loadGeneration_) co_return;
        hotTopics_ = topics;
        renderTopics();
    } catch (...) {
        // The section stays as it was.
    }
    if (self) Q_EMIT topicsSettled();
}

// Asks again for the comment counts of the topics on show, without choosing topics anew. With no
// topics there is nothing to ask, and no signal follows.
QCoro::Task<void> CommunityAlliancePage::refreshHotTopicCounts() {
    QPointer<CommunityAlliancePage> self(this);
    if (hotTopics_.isEmpty()) co_return;
    QCoro::Task<QList<CommunityHotTopic>> settling =
        withAuthoritativeCommentCounts(services_.comments, hotTopics_);
    const QList<CommunityHotTopic> topics = co_await settling;
    if (!self) co_return;
    hotTopics_ = topics;
    renderTopics();
    Q_EMIT topicsSettled();
}

void CommunityAlliancePage::openAcademy(const QString& id) {
    // Navigation is optional: with no push function a tap does nothing.
    if (services_.push)
        services_.push(QStringLiteral("community-detail"), {{QStringLiteral("id"), id}}, {}, {});
}

void CommunityAlliancePage::openTopic(const CommunityHotTopic& topic) {
    if (!services_.push) return;
    // The callback handed to push may run after the page has been deleted, so it holds a QPointer
    // instead of this. If the topics have been emptied by then, it starts no request.
    QPointer<CommunityAlliancePage> self(this);
    services_.push(
        QStringLiteral("community-forum-article"), {{QStringLiteral("articleId"), topic.article.id}},
        {{QStringLiteral("communityId"), topic.academy.id}, {QStringLiteral("forumId"), topic.forum.id}},
        [self] {
            if (self && !self->hotTopics_.isEmpty()) {
                spawnReported(self->refreshHotTopicCounts(), QStringLiteral("community-alliance-counts"));
            }
        });
}

// Signed out, a greeting becomes a sign-in request carrying the community home's path. The chosen
// person is not passed along, so the greeting has to be pressed again after signing in.
void CommunityAlliancePage::greet(const CommunityMeetPerson& person) {
    if (!signedIn_) {
        if (services_.openLogin) services_.openLogin(QStringLiteral("/community-home"));
        return;
    }
    if (!services_.push) return;
    QList<std::pair<QString, QString>> query{{QStringLiteral("peerName"), person.member.nickname}};
    const QString avatar = text::trimmed(person.member.avatarUrl.value_or(QString()));
    // A blank picture address is left out of the query instead of being sent as an empty value.
    if (!avatar.isEmpty()) query.append({QStringLiteral("peerAvatarUrl"), avatar});
    services_.push(QStringLiteral("message-private-conversation"),
                   {{QStringLiteral("peerId"), person.member.userId}}, query, {});
}

void CommunityAlliancePage::openProfile(const CommunityMeetPerson& person) {
    if (services_.push) {
        services_.push(QStringLiteral("community-author-profile"),
                       {{QStringLiteral("authorId"), person.member.userId}}, {}, {});
    }
}

// Both the submit button and the callback given to the code field come here, hence the submitting_
// test: a second trigger while the first is waiting does nothing. A missing field, a missing
// handler or a blank code ends the call before any message or control changes.
QCoro::Task<void> CommunityAlliancePage::submitEmptyCard() {
    if (submitting_ || !inviteEntry_.text) co_return;
    const QString code = text::trimmed(inviteEntry_.text());
    if (code.isEmpty() || !services_.submitInviteCode) co_return;
    QPointer<CommunityAlliancePage> self(this);
    submitting_ = true;
    // The old message goes before the request starts, so it cannot be taken for the answer to this
    // code.
    inviteMessage_->clear();
    inviteMessage_->hide();
    renderMine();
    std::optional<QString> message;
    try {
        QCoro::Task<std::optional<QString>> submitting = services_.submitInviteCode(code);
        message = co_await submitting;
    } catch (...) {
        // The controls are released before the failure is passed on; otherwise submitting_ would
        // stay set and refuse further codes.
        if (self) {
            submitting_ = false;
            renderMine();
        }
        throw;
    }
    if (!self) co_return;
    // A returned text is shown under the field in error colours. Without one, the message stays
    // hidden and the controls are simply released.
    if (message) {
        inviteMessage_->setText(*message);
        inviteMessage_->show();
    }
    submitting_ = false;
    renderMine();
}

// Builds the lasting widgets once; the render methods later fill, show and hide them. The order in
// states_ matters because render picks by number: 0 is the skeleton, 1 the error panel and 2 the
// scroll area, which is added near the end.
void CommunityAlliancePage::buildContent() {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    states_ = new QStackedWidget(this);
    outer->addWidget(states_);
    states_->addWidget(new AllianceSkeleton);
    errorPanel_ = new CommunityStatePanel(QStringLiteral("community-alliance-error"));
    states_->addWidget(errorPanel_);

    scroll_ = new QScrollArea;
    scroll_->setObjectName(QStringLiteral("community-alliance-scroll"));
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("community-alliance-body"));
    column_ = new QVBoxLayout(body);
    column_->setSpacing(14);

    refreshIndicator_ = new controls::AppBusyIndicator(22);
    column_->addWidget(refreshIndicator_, 0, Qt::AlignHCenter);

    overviewRow_ = new CommunityAllianceOverviewRow;
    column_->addWidget(overviewRow_);

    // Own academies.
    auto* mineTitle = new QWidget;
    auto* mineRow = new QHBoxLayout(mineTitle);
    mineRow->setContentsMargins(0, 0, 0, 0);
    mineRow->addWidget(sectionTitle(texts.communityAllianceMyCommunitiesTitle()), 1);
    mineButtons_ = new QWidget;
    auto* buttons = new QHBoxLayout(mineButtons_);
    buttons->setContentsMargins(0, 0, 0, 0);
    QPushButton* all =
        textButton(texts.communityAllAction(), QStringLiteral("community-home-all-button"), false);
    connect(all, &QPushButton::clicked, this, [this] {
        if (services_.push) services_.push(QStringLiteral("community-mine"), {}, {}, {});
    });
    buttons->addWidget(all);
    auto* key = new QToolButton;
    key->setObjectName(QStringLiteral("community-home-invite-code-button"));
    key->setIcon(appearance::AppIcon::icon(AppIconRole::password));
    key->setToolTip(texts.communityInviteCodeTitle());
    key->setAutoRaise(true);
    connect(key, &QToolButton::clicked, this, [this] {
        if (services_.openInviteCode) services_.openInviteCode();
    });
    buttons->addWidget(key);
    mineRow->addWidget(mineButtons_);
    column_->addWidget(mineTitle);
    mineList_ = new CommunityAcademyCardList(
        services_.pictures, [this](const CommunityListItem& academy) { openAcademy(academy.id); });
    mineList_->setObjectName(QStringLiteral("community-mine-list"));
    column_->addWidget(mineList_);

    // The empty card over the invite-code field.
    auto* emptyBody = new QWidget;
    auto* emptyColumn = new QVBoxLayout(emptyBody);
    emptyColumn->setContentsMargins(0, 0, 0, 0);
    auto* entryRow = new QHBoxLayout;
    // Without an entry factory the row holds just the button, and submitEmptyCard stops at its
    // test of inviteEntry_.text.
    if (services_.inviteEntry) {
        inviteEntry_ = services_.inviteEntry(emptyBody, [this] {
            spawnReported(submitEmptyCard(), QStringLiteral("community-alliance-invite"));
        });
        if (inviteEntry_.widget) {
            inviteEntry_.widget->setObjectName(QStringLiteral("community-mine-invite-field"));
            entryRow->addWidget(inviteEntry_.widget, 1);
        }
    }
    inviteSubmit_ = new QPushButton(texts.communityOpenAction());
    inviteSubmit_->setObjectName(QStringLiteral("community-mine-invite-submit"));

    connect(inviteSubmit_, &QPushButton::clicked, this,
            [this] { spawnReported(submitEmptyCard(), QStringLiteral("community-alliance-invite")); });
    // The spinner is a child of the button but in no layout, so nothing places it by itself;
    // renderMine centres it, counting on this size of 16.
    inviteBusy_ = new controls::AppBusyIndicator(16, inviteSubmit_);
    inviteBusy_->hide();
    entryRow->addWidget(inviteSubmit_, 0, Qt::AlignTop);
    emptyColumn->addLayout(entryRow);
    inviteMessage_ =
        communityTextLabel(QString(), "bodySmall", QStringLiteral("community-mine-invite-message"));
    communityPaintAsError(inviteMessage_);
    inviteMessage_->hide();
    emptyColumn->addWidget(inviteMessage_);
    emptyCard_ = new panels::SharedPanelCard(
        {texts.communityAllianceMineEmptyTitle(), texts.communityAllianceMineEmptyHint(),
         appearance::AppIcon::icon(AppIconRole::groups), nullptr, emptyBody});
    emptyCard_->setObjectName(QStringLiteral("community-mine-empty-card"));
    column_->addWidget(emptyCard_);

    // People to meet.
    peopleSection_ = new QWidget;
    auto* peopleColumn = new QVBoxLayout(peopleSection_);
    peopleColumn->setContentsMargins(0, 0, 0, 0);
    auto* peopleTitle = new QHBoxLayout;
    peopleTitle->addWidget(sectionTitle(l10n::textOf(QStringLiteral("communityMeetPeopleTitle"))), 1);
    peopleShuffle_ = textButton(l10n::textOf(QStringLiteral("communityMeetPeopleShuffle")),
                                QStringLiteral("community-meet-people-shuffle"), true);
    connect(peopleShuffle_, &QPushButton::clicked, this, &CommunityAlliancePage::shufflePeople);
    peopleTitle->addWidget(peopleShuffle_);
    peopleColumn->addLayout(peopleTitle);
    peopleStrip_ = new QWidget;
    peopleStrip_->setObjectName(QStringLiteral("community-meet-people-strip"));
    // With a fixed height, exchanging the cards on a shuffle does not shift the sections below.
    peopleStrip_->setFixedHeight(188);
    auto* stripRow = new QHBoxLayout(peopleStrip_);
    stripRow->setContentsMargins(0, 0, 0, 0);
    stripRow->setSpacing(8);
    peopleColumn->addWidget(peopleStrip_);
    column_->addWidget(peopleSection_);

    // Recommended academies.
    recommendedSection_ = new QWidget;
    auto* recommendedColumn = new QVBoxLayout(recommendedSection_);
    recommendedColumn->setContentsMargins(0, 0, 0, 0);
    auto* recommendedTitle = new QHBoxLayout;
    recommendedTitle->addWidget(sectionTitle(texts.communityAllianceRecommendedTitle()), 1);
    recommendedShuffle_ =
        textButton(texts.communityAllianceShuffle(), QStringLiteral("community-recommended-shuffle"), true);
    connect(recommendedShuffle_, &QPushButton::clicked, this, &CommunityAlliancePage::shuffleRecommended);
    recommendedTitle->addWidget(recommendedShuffle_);
    recommendedColumn->addLayout(recommendedTitle);
    cards::SharedAllianceCardListOptions options;
    options.mode = cards::AllianceCardMode::Grid;
    options.onTap = [this](const cards::AllianceCardData& card) { openAcademy(card.id); };
    options.languageCode = texts.languageCode();
    options.imageLoader = services_.pictures.loader;
    options.assets = services_.pictures.assets;
    recommendedList_ = new cards::SharedAllianceCardList(options);
    recommendedList_->setObjectName(QStringLiteral("community-recommended-list"));
    recommendedColumn->addWidget(recommendedList_);
    column_->addWidget(recommendedSection_);

    noticeHolder_ = new QWidget;
    auto* noticeColumn = new QVBoxLayout(noticeHolder_);
    noticeColumn->setContentsMargins(0, 0, 0, 0);
    column_->addWidget(noticeHolder_);

    topicsSection_ = new QWidget;
    auto* topicsColumn = new QVBoxLayout(topicsSection_);
    topicsColumn->setContentsMargins(0, 0, 0, 0);
    topicsColumn->addWidget(sectionTitle(texts.communityAllianceHotTopicsTitle()));
    topicsColumn_ = new QWidget;
    auto* topicList = new QVBoxLayout(topicsColumn_);
    topicList->setContentsMargins(0, 0, 0, 0);
    topicList->setSpacing(12);
    topicsColumn->addWidget(topicsColumn_);
    column_->addWidget(topicsSection_);

    furtherSection_ = new QWidget;
    auto* furtherColumn = new QVBoxLayout(furtherSection_);
    furtherColumn->setContentsMargins(0, 0, 0, 0);
    furtherColumn->addWidget(sectionTitle(texts.communityAllianceMoreTitle()));
    furtherList_ = new CommunityAcademyCardList(
        services_.pictures, [this](const CommunityListItem& academy) { openAcademy(academy.id); });
    furtherList_->setObjectName(QStringLiteral("community-further-list"));
    furtherColumn->addWidget(furtherList_);
    column_->addWidget(furtherSection_);

    moreIndicator_ = new controls::AppBusyIndicator(24);
    column_->addWidget(moreIndicator_, 0, Qt::AlignHCenter);
    column_->addStretch(1);
    scroll_->setWidget(body);
    states_->addWidget(scroll_);

    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &CommunityAlliancePage::handleScroll);
    auto* pull = new controls::PullToRefreshWatcher(scroll_);
    connect(pull, &controls::PullToRefreshWatcher::pulled, this, [this] {
        // refreshing_ turns further pulls away until loadFirstPage clears it, which it does after
        // success, failure and a superseded load alike.
        if (refreshing_) return;
        refreshing_ = true;
        render();
        reload();
    });
    placeMargins();
    // This first render runs before any data is there and gives the sections their starting
    // visibility. It touches widgets from every section, so it has to stay at the end.
    render();
}

void CommunityAlliancePage::placeMargins() {
    if (column_ == nullptr) return;
    // The page's own width: the scroll area's viewport follows it only after this resize.
    const int width = this->width();
    // Beyond 1232 the content stays 1200 wide and is centred: a page width of 1400 gives 100 on
    // each side. At 1232 both branches come to 16, so the margin does not jump while the window is
    // resized.
    const int side = width > 1232 ? (width - kContentWidth) / 2 : kSideMargin;
    const int top = int(std::lround(controls::glassTopBarOffset({}))) + 10;
    // The shell's overlap is added at the bottom so that the last entries can be scrolled clear of
    // it.
    const int bottom = int(std::lround(app::ShellChromeScope::bottomOverlapOf(this))) + 24;
    column_->setContentsMargins(side, top, side, bottom);
}

QMargins CommunityAlliancePage::contentMargins() const { return column_->contentsMargins(); }

void CommunityAlliancePage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeMargins();
}

void CommunityAlliancePage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The shell's scope is known once the page is placed; its overlap may change later.
    if (app::ShellChromeScope* scope = app::ShellChromeScope::of(this);
        scope != nullptr && scope != chrome_) {
        // The old scope's connections to this page are dropped before the new one is followed. An
        // unchanged scope skips this block, so showing the page repeatedly does not pile up
        // connections.
        if (chrome_ != nullptr) disconnect(chrome_, nullptr, this, nullptr);
        chrome_ = scope;
        connect(scope, &app::ShellChromeScope::bottomOverlapChanged, this,
                &CommunityAlliancePage::placeMargins);
    }
    placeMargins();
}

// Redraws the sections from the fields whichever view is on top, so the content is current when
// the stack turns to it. Changes to one section call that section's own method instead and spare
// the others.
void CommunityAlliancePage::render() {
    const View shown = view();
    if (shown == View::skeleton) {
        states_->setCurrentIndex(0);
    } else if (shown == View::error) {
        // The panel gets reload as its retry. A retry sets loading_ and, with latest_ still empty,
        // brings the skeleton back in place of the panel.
        errorPanel_->showFailure(loadFailure_, [this] { reload(); });
        states_->setCurrentIndex(1);
    } else {
        states_->setCurrentIndex(2);
    }
    refreshIndicator_->setVisible(refreshing_);
    overviewRow_->setOverview(overview_);
    renderMine();
    renderPeople();
    renderRecommended();
    renderNotice();
    renderTopics();
    renderPaging();
}

void CommunityAlliancePage::renderPaging() {
    // The further section disappears when its model has no rows, for instance when the latest
    // academies are all own or recommended ones.
    furtherSection_->setVisible(furtherList_->academies()->rowCount() > 0);
    moreIndicator_->setVisible(loadingMore_);
}

// The list with its buttons and the empty card exclude each other, both following mine_. The
// invite controls are updated as well, since submitEmptyCard calls this when submitting_ changes.
void CommunityAlliancePage::renderMine() {
    const bool any = !mine_.isEmpty();
    // The model is reset only if the academies differ, because this also runs for renders that
    // have nothing to do with them.
    if (mineList_->academies()->academies() != mine_) mineList_->academies()->reset(mine_);
    mineButtons_->setVisible(any);
    mineList_->setVisible(any);
    emptyCard_->setVisible(!any);
    if (inviteEntry_.setEnabled) inviteEntry_.setEnabled(!submitting_);
    inviteSubmit_->setEnabled(!submitting_);
    inviteSubmit_->setText(submitting_ ? QString() : l10n::AppLocalizations::of().communityOpenAction());
    inviteBusy_->setVisible(submitting_);
    // Centred from the button's present size: in a button of 80 by 32 the spinner goes to 32, 8.
    if (submitting_) inviteBusy_->move((inviteSubmit_->width() - 16) / 2, (inviteSubmit_->height() - 16) / 2);
}

// Rebuilds the strip from nothing. The shuffle button sits in the title row, outside the strip, so
// a press can lead here without deleting the button that is being pressed.
void CommunityAlliancePage::renderPeople() {
    peopleSection_->setVisible(!people_.isEmpty());
    // Offered while there is someone to rotate or a page left to fetch: with two people and no
    // further page it is hidden.
    peopleShuffle_->setVisible(people_.size() > 3 || peopleHasMore_);
    peopleShuffle_->setEnabled(!peopleLoading_);
    peopleShuffle_->setText(peopleLoading_ ? QStringLiteral("…")
                                           : l10n::textOf(QStringLiteral("communityMeetPeopleShuffle")));
    // The cast depends on buildContent having given the strip a QHBoxLayout.
    auto* row = static_cast<QHBoxLayout*>(peopleStrip_->layout());
    while (QLayoutItem* item = row->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const CommunityMeetPerson& person : visiblePeople()) {
        auto* card = new TapCard;
        card->setObjectName(QStringLiteral("community-meet-person-") + person.member.userId);
        // The person is captured by value because visiblePeople returns a temporary list that is
        // gone after the loop, while the card can be tapped much later.
        card->setOnTap([this, person] { openProfile(person); });
        auto* column = new QVBoxLayout(card);
        column->setContentsMargins(10, 12, 10, 10);
        column->setSpacing(4);
        column->addWidget(
            new cards::CommunityAvatar(person.member.nickname, person.member.avatarUrl.value_or(QString()),
                                       22, services_.pictures.loader),
            0, Qt::AlignHCenter);
        auto* name = communityTextLabel(person.member.nickname, "titleSmall");
        QFont bold = name->font();
        bold.setBold(true);
        name->setFont(bold);
        name->setWordWrap(false);
        name->setAlignment(Qt::AlignCenter);
        column->addWidget(name);
        auto* academy = communityMuted(communityTextLabel(person.academy.name, "labelSmall"));
        academy->setWordWrap(false);
        academy->setAlignment(Qt::AlignCenter);
        column->addWidget(academy);
        auto* meta = communityMuted(communityTextLabel(
            l10n::textOf(QStringLiteral("communityMeetPeopleMeta"),
                         {{QStringLiteral("works"), QString::number(person.member.workCount)},
                          {QStringLiteral("followers"), QString::number(person.member.followerCount)}}),
            "labelSmall"));
        meta->setAlignment(Qt::AlignCenter);
        column->addWidget(meta);
        column->addStretch(1);
        auto* greetButton = new QPushButton(l10n::textOf(QStringLiteral("communityMeetPeopleGreet")));
        greetButton->setObjectName(QStringLiteral("community-meet-greet-") + person.member.userId);
        greetButton->setProperty("appButton", QStringLiteral("outlined"));
        greetButton->setMinimumHeight(30);
        connect(greetButton, &QPushButton::clicked, this, [this, person] { greet(person); });
        column->addWidget(greetButton);
        // Equal stretch shares the strip among the cards present, so two people take about half
        // each and leave no empty third.
        row->addWidget(card, 1);
    }
}

void CommunityAlliancePage::renderRecommended() {
    recommendedSection_->setVisible(!recommended_.isEmpty());
    recommendedShuffle_->setVisible(recommended_.size() > 2);
    QList<cards::AllianceCardData> cards;
    for (const CommunityListItem& item : visibleRecommended()) cards.append(allianceCardData(item));
    const QList<cards::AllianceCardData>& shown = recommendedList_->items();
    bool same = shown.size() == cards.size();
    // The list is refilled only if the ids or their order differ, so a render caused by another
    // section leaves these cards alone. The size test before it keeps the index within both lists.
    for (qsizetype i = 0; same && i < cards.size(); ++i) same = shown[i].id == cards[i].id;
    if (!same) recommendedList_->setItems(cards);
}

// Only the first notice is shown. The holder is emptied before the test for no notices, so an old
// headline cannot outlive the notice it came from.
void CommunityAlliancePage::renderNotice() {
    QLayout* holder = noticeHolder_->layout();
    while (QLayoutItem* item = holder->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    noticeHolder_->setVisible(!notices_.isEmpty());
    if (notices_.isEmpty()) return;
    const CommunityNoticeItem& notice = notices_.first();
    auto* date = communityMuted(communityTextLabel(communityLeadTime(notice.updatedAt), "labelSmall",
                                                   QStringLiteral("community-notice-date")));
    auto* card =
        new panels::SharedPanelCard({notice.title, communityNoticeSubtitle(notice),
                                     appearance::AppIcon::icon(AppIconRole::campaign), date, nullptr});
    card->setObjectName(QStringLiteral("community-notice-headline"));
    holder->addWidget(card);
}

// Rebuilds the topic cards in the order of hotTopics_. One changed comment count also comes
// through here, so takeCommentCount checks for a real change before calling it.
void CommunityAlliancePage::renderTopics() {
    topicsSection_->setVisible(!hotTopics_.isEmpty());
    QLayout* list = topicsColumn_->layout();
    while (QLayoutItem* item = list->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QString pinned = l10n::AppLocalizations::of().communityForumBadgePinned();
    for (const CommunityHotTopic& topic : hotTopics_) {
        auto* card = new TapCard;
        card->setObjectName(QStringLiteral("community-topic-") + topic.article.id);
        // Later loads replace or empty hotTopics_, so the tap keeps its own copy of the topic.
        card->setOnTap([this, topic] { openTopic(topic); });
        auto* column = new QVBoxLayout(card);
        column->setContentsMargins(14, 12, 14, 12);
        column->setSpacing(6);
        auto* title = communityTextLabel(topic.article.title, "titleSmall");
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        // Measured after the bold font is set, so the limit fits the font in use. It holds the
        // title to two lines: a line spacing of 18 gives 38 pixels.
        title->setMaximumHeight(title->fontMetrics().lineSpacing() * 2 + 2);
        column->addWidget(title);
        const QString content = text::trimmed(topic.article.content);
        // Blank content adds no label, which avoids an empty line and its extra spacing between
        // the title and the academy.
        if (!content.isEmpty()) {
            auto* body = communityMuted(communityTextLabel(content, "bodySmall"));
            // Three lines at most: a line spacing of 16 gives 50 pixels.
            body->setMaximumHeight(body->fontMetrics().lineSpacing() * 3 + 2);
            column->addWidget(body);
        }
        auto* academyRow = new QHBoxLayout;
        academyRow->addWidget(communityMuted(communityTextLabel(topic.academy.name, "labelSmall")), 1);
        if (topic.article.isPinned) academyRow->addWidget(metricPill(AppIconRole::flag, pinned, QString()));
        column->addLayout(academyRow);
        auto* metrics = new QHBoxLayout;
        metrics->addWidget(
            communityMuted(communityTextLabel(communityLeadTime(topic.article.createdAt), "labelSmall")));
        metrics->addWidget(metricPill(AppIconRole::favoriteBorder, QString::number(topic.article.likeCount),
                                      QStringLiteral("community-topic-likes-") + topic.article.id));
        metrics->addWidget(metricPill(AppIconRole::modeComment, QString::number(topic.article.commentCount),
                                      QStringLiteral("community-topic-comments-") + topic.article.id));
        metrics->addStretch(1);
        column->addLayout(metrics);
        list->addWidget(card);
    }
}

}  // namespace quillory::community

#include "moc_community_alliance_page.cpp"

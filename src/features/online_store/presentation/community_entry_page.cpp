/*
 * Shows one genre's store front: daily picks, recommended authors, hot and latest works, and a
 * list that grows on scrolling. Loads run as coroutines that hold the page by QPointer and carry
 * the generation_ they began with; a result whose generation has passed is dropped. State changes
 * go into the members first, and render() then brings the widgets into line with them. First pages
 * are kept per genre as snapshots, so a quick return to a genre needs no load. followedAuthorIds_
 * is the page's record of follows, from which the flags on the works are set.
 */
#include "features/online_store/presentation/community_entry_page.h"

#include "core/clock.h"
#include "core/text.h"
#include "core/uncaught_failure.h"
#include "features/online_store/data/online_store_repository.h"
#include "features/online_store/domain/online_store_work_card.h"
#include "features/online_store/presentation/community_store_work_page_parts.h"
#include "features/online_store/presentation/online_store_state_panel.h"
#include "features/online_store/presentation/online_store_work_list.h"
#include "features/user/application/user_session_controller.h"
#include "l10n/app_localizations.h"
#include "l10n/localized_text.h"
#include "platform/preferences/preference_store.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/cards/content_cards.h"
#include "shared/cards/shared_work_card_list.h"
#include "shared/controls/app_busy_indicator.h"
#include "shared/controls/pull_to_refresh_watcher.h"
#include "shared/images/image_loader.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTextBoundaryFinder>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>
#include <exception>

namespace quillory::online_store {

// Gathers the results of one load, so the page takes them over together or not at all. followed
// stays empty when nobody is signed in, which differs from a signed-in user who follows no one.
struct CommunityEntryPage::FirstPage {
    QList<OnlineStoreWorkItem> dailyPicks;
    QList<OnlineStoreWorkItem> hotWorks;
    QList<OnlineStoreWorkItem> latestWorks;
    OnlineStoreWorkPage recommended;
    std::optional<social::SocialPagedResponse<FollowedAuthorItem>> followed;
};

namespace {

const appearance::AppColorScheme& entryScheme() { return cards::cardTheme().scheme(); }

QLabel* entryLabel(const QString& text, const QString& name, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    // Names and titles come from the store; plain format shows markup in them literally.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}

// The result points into the given list and holds until that list changes. Null means the card no
// longer matches a work, and the tap handlers then do nothing.
const OnlineStoreWorkItem* entryWorkOfCard(const QList<OnlineStoreWorkItem>& works,
                                           const cards::WorkCardData& card) {
    for (const OnlineStoreWorkItem& work : works) {
        if (storeIdentity(work) == card.id) return &work;
    }
    return nullptr;
}

QList<cards::WorkCardData> entryCardsOf(const QList<OnlineStoreWorkItem>& works) {
    QList<cards::WorkCardData> shown;
    shown.reserve(works.size());
    for (const OnlineStoreWorkItem& work : works) shown.append(workCardData(work));
    return shown;
}

// The first grapheme of the name, or nothing.
QString entryInitialOf(const QString& name) {
    const QString trimmed = text::trimmed(name);
    if (trimmed.isEmpty()) return {};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, trimmed);
    const qsizetype end = finder.toNextBoundary();
    // One code unit is the fallback when the finder reports no boundary.
    return trimmed.left(end > 0 ? end : 1);
}

// A circle holding the author's initial.
class EntryAuthorInitial final : public QWidget {
public:
    EntryAuthorInitial(QString initial, QWidget* parent) : QWidget(parent), initial_(std::move(initial)) {
        // The equal sides make the ellipse drawn in paintEvent a circle.
        setFixedSize(44, 44);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(entryScheme().primaryContainer);
        painter.drawEllipse(rect());
        QFont font = painter.font();
        font.setPixelSize(18);
        font.setWeight(QFont::DemiBold);
        painter.setFont(font);
        painter.setPen(entryScheme().onPrimaryContainer);
        painter.drawText(rect(), Qt::AlignCenter, initial_);
    }

private:
    QString initial_;
};

// One recommended author; a click anywhere on it opens the author.
class RecommendedAuthorCard final : public QFrame {
public:
    RecommendedAuthorCard(const RecommendedAuthorDigest& digest, std::function<void()> onTap, QWidget* parent)
        : QFrame(parent), onTap_(std::move(onTap)) {
        setObjectName(QStringLiteral("community-entry-author-") + digest.authorId);
        setProperty("appRole", QStringLiteral("card"));
        setCursor(Qt::PointingHandCursor);
        setFixedSize(132, 150);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(12, 12, 12, 12);
        column->setSpacing(4);
        column->addWidget(new EntryAuthorInitial(entryInitialOf(digest.authorName), this), 0,
                          Qt::AlignHCenter);
        // Shortens a text to one line of 108 pixels, the card's 132 less the two margins of 12.
        // The full text stays reachable as the tooltip.
        const auto elided = [this](const QString& text, const QString& name, const char* role) {
            QLabel* label = entryLabel(text, name, this);
            label->setProperty("appText", QString::fromLatin1(role));
            label->setAlignment(Qt::AlignHCenter);
            label->setText(label->fontMetrics().elidedText(text, Qt::ElideRight, 108));
            label->setToolTip(text);
            return label;
        };
        column->addWidget(elided(digest.authorName, QStringLiteral("authorName"), "titleSmall"));
        column->addWidget(elided(l10n::AppLocalizations::of().communityEntryAuthorPublicWorkCount(digest.workCount),
                                 QStringLiteral("workCount"), "bodySmall"));
        column->addStretch(1);
        column->addWidget(elided(digest.topWorkTitle, QStringLiteral("topWorkTitle"), "bodySmall"));
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        // Acts on release and just within the card, so dragging off before letting go cancels the
        // click.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap_)
            onTap_();
    }

private:
    std::function<void()> onTap_;
};

// The strip of recommended authors. A sideways turn, or Shift with the
// wheel, moves along it; a plain vertical turn belongs to the page, which
// scrolls on past the strip.
class EntryAuthorStrip final : public QScrollArea {
public:
    using QScrollArea::QScrollArea;

protected:
    void wheelEvent(QWheelEvent* event) override {
        const QPoint delta = event->angleDelta();
        const bool shifted = event->modifiers().testFlag(Qt::ShiftModifier);
        // The larger axis wins. A plain turn of (0, -120) yields 0 and is left to the page; with
        // Shift it yields -120, which moves the strip 40 pixels forward.
        const int turn = std::abs(delta.x()) > std::abs(delta.y()) ? delta.x() : (shifted ? delta.y() : 0);
        QScrollBar* bar = horizontalScrollBar();
        // An ignored event travels on to the parent, so the page still scrolls when the cards all
        // fit and the strip has nowhere to go.
        if (turn == 0 || bar->maximum() <= bar->minimum()) {
            event->ignore();
            return;
        }
        // One notch moves 40 pixels, as the other strips do.
        bar->setValue(std::clamp(bar->value() - turn * 40 / 120, bar->minimum(), bar->maximum()));
        event->accept();
    }
};

}  // namespace

CommunityEntryPage::CommunityEntryPage(CommunityEntryPageServices services, OnlineStoreGenre genre,
                                       std::function<void(OnlineStoreGenre)> onGenreChanged, QWidget* parent)
    : QWidget(parent),
      services_(std::move(services)),
      genre_(genre),
      activeGenre_(genre),
      onGenreChanged_(std::move(onGenreChanged)) {
    setObjectName(QStringLiteral("community-entry-page"));
    setProperty("appRole", QStringLiteral("page"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    states_ = new QStackedWidget(this);
    column->addWidget(states_);
    auto* busy = new QWidget;
    busy->setObjectName(QStringLiteral("community-entry-loading"));
    auto* busyColumn = new QVBoxLayout(busy);
    busyColumn->addWidget(new controls::AppBusyIndicator(32, busy), 0, Qt::AlignCenter);
    busy_ = busy;
    states_->addWidget(busy_);
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    failed_ = new OnlineStoreStatePanel(texts.communityRetryTitle(), texts.communityRetryTitle(),
                                        texts.communityRetryAction(), [this] { loadFirstPage(); });
    failed_->setObjectName(QStringLiteral("community-entry-failed"));
    states_->addWidget(failed_);
    // Has to come before the first render(), which uses the sections and the scroll area without
    // null checks.
    buildContent();
    if (services_.session) {
        // Signing in or out changes the follow flags shown and the follow control.
        connect(services_.session.get(), &user::UserSessionController::changed, this, [this] { render(); });
    }
    render();
}

CommunityEntryPage::~CommunityEntryPage() = default;

void CommunityEntryPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Loading waits for the first showing, so a page that is built but not opened costs no
    // requests. Later showings keep what is there.
    if (started_) return;
    started_ = true;
    // selectGenre before the first showing just stores genre_; this takes that choice over for the
    // first load.
    activeGenre_ = genre_;
    restoreGuideDismissed();
    loadFirstPage();
}

bool CommunityEntryPage::signedIn() const {
    // Without a session service the page behaves as signed out.
    return services_.session && services_.session->state().isAuthenticated();
}

qint64 CommunityEntryPage::now() const {
    // An injected clock takes precedence, which lets the age of snapshots be controlled from
    // outside.
    return services_.clock ? services_.clock->nowMs() : SystemClock::instance().nowMs();
}

// ---- the guide ----

void CommunityEntryPage::restoreGuideDismissed() {
    if (!services_.preferences) return;
    // A preference that was not written yet counts as not dismissed, so the guide shows.
    const bool dismissed = services_.preferences->readBool(kGuidePreference).value_or(false);
    if (dismissed == guideDismissed_) return;
    guideDismissed_ = dismissed;
    render();
}

void CommunityEntryPage::dismissGuide() {
    // The guide is hidden before the write, so a failing store cannot keep it on screen.
    guideDismissed_ = true;
    render();
    if (!services_.preferences) return;
    try {
        services_.preferences->write(kGuidePreference, true);
    } catch (const std::exception& error) {
        // Hidden until the page is made again.
        qWarning().noquote() << "[CommunityEntryPage] guide preference not kept:" << error.what();
    }
}

// ---- loading ----

void CommunityEntryPage::loadFirstPage() {
    loading_ = true;
    // A further page still under way is made stale by the new generation and returns before
    // clearing this flag. Left set, it would block loadMore for good.
    loadingMore_ = false;
    hasMore_ = true;
    nextPage_ = 1;
    error_.reset();
    // From here on, every result started under an earlier number is dropped, be it a first page or
    // a further one.
    const int generation = ++generation_;
    // Works already on screen stay visible during a reload; the busy view appears just when
    // moreWorks_ is empty.
    render();
    // The coroutine gets its own share of the repository and copies of the genre and sign-in
    // state, so it needs nothing from the page until its results are in.
    spawnReported(runFirstPage(QPointer<CommunityEntryPage>(this), services_.repository, activeGenre_,
                               signedIn(), generation),
                  QStringLiteral("community-entry"));
}

QCoro::Task<void> CommunityEntryPage::runFirstPage(QPointer<CommunityEntryPage> page,
                                                   std::shared_ptr<OnlineStoreRepository> repository,
                                                   OnlineStoreGenre genre, bool signedIn, int generation) {
    FirstPage result;
    std::exception_ptr failure;
    {
        // All at once; each is awaited, so none outlives the load.
        QCoro::Task<QList<OnlineStoreWorkItem>> daily = repository->listDailyPicks(genre);
        QCoro::Task<QList<OnlineStoreWorkItem>> hot = repository->listHotWorks(genre);
        QCoro::Task<QList<OnlineStoreWorkItem>> latest = repository->listLatestWorks(genre);
        QCoro::Task<OnlineStoreWorkPage> recommended = repository->listRecommendedWorks(genre, 1);
        std::optional<QCoro::Task<social::SocialPagedResponse<FollowedAuthorItem>>> followed;
        // Signed out, no request is made and the optional stays empty.
        if (signedIn) followed.emplace(repository->listFollowedAuthors(200));
        try {
            result.dailyPicks = co_await daily;
        } catch (...) {
            // The failure is kept and not thrown on, so the remaining requests are still awaited.
            failure = std::current_exception();
        }
        try {
            result.hotWorks = co_await hot;
        } catch (...) {
            // The first failure in the order of awaiting wins: if daily picks and latest works
            // both fail, the error shown is that of the daily picks.
            if (!failure) failure = std::current_exception();
        }
        try {
            result.latestWorks = co_await latest;
        } catch (...) {
            if (!failure) failure = std::current_exception();
        }
        try {
            result.recommended = co_await recommended;
        } catch (...) {
            if (!failure) failure = std::current_exception();
        }
        if (followed) {
            try {
                result.followed = co_await *followed;
            } catch (...) {
                if (!failure) failure = std::current_exception();
            }
        }
    }
    // Nothing on the page may be touched before this check: it may be gone, a newer load or a
    // snapshot may have replaced this one, or another genre may be active.
    if (!page || page->generation_ != generation || page->activeGenre_ != genre) co_return;
    // One failed request is enough to discard the other results. The lists on the page stay as
    // they were, so render() shows the failure panel just when moreWorks_ is empty.
    if (failure) {
        page->error_ = social::SocialErrorPresenter::present(failure);
        // The raw pointer is enough for the retry, since the panel is a descendant of the page and
        // goes with it.
        page->failed_->presentFailure(*page->error_, [raw = page.data()] { raw->loadFirstPage(); },
                                      page->services_.loginRequired);
    } else {
        page->applyFirstPage(std::move(result));
    }
    // render() picks the visible view by loading_, so the flag has to fall first.
    page->loading_ = false;
    page->render();
}

void CommunityEntryPage::applyFirstPage(FirstPage result) {
    // The follow set must be complete before withFollowFlags reads it below. It is emptied first,
    // so after a signed-out load no author counts as followed.
    followedAuthorIds_.clear();
    if (result.followed) {
        for (const FollowedAuthorItem& author : result.followed->items) {
            const QString id = text::trimmed(author.authorId);
            if (!id.isEmpty()) followedAuthorIds_.insert(id);
        }
    }
    // Joined before the lists are moved out of result; any later, the digests would be made from
    // emptied lists.
    QList<OnlineStoreWorkItem> combined = result.dailyPicks + result.hotWorks + result.latestWorks;
    combined += result.recommended.items;
    digests_ = recommendedAuthorDigests(combined);
    dailyPicks_ = withFollowFlags(std::move(result.dailyPicks));
    hotWorks_ = withFollowFlags(std::move(result.hotWorks));
    latestWorks_ = withFollowFlags(std::move(result.latestWorks));
    // Copied and not moved, because hasMorePages still reads the recommended page afterwards.
    moreWorks_ = withFollowFlags(result.recommended.items);
    // Page 1 has just been taken in, so the next request asks for page 2.
    nextPage_ = 2;
    hasMore_ = social::hasMorePages(result.recommended);
    // Stored last, when the lists already carry their follow flags; applySnapshot can then assign
    // them as they are. The time is what selectGenre measures the age from.
    snapshots_[activeGenre_] = Snapshot{dailyPicks_, hotWorks_, latestWorks_,       digests_, moreWorks_,
                                        nextPage_,   hasMore_,  followedAuthorIds_, now()};
}

void CommunityEntryPage::handleScroll() {
    const QScrollBar* bar = scroll_->verticalScrollBar();
    // Runs on every change of the scroll value, so it may fire many times near the end; the checks
    // in loadMore let one request through. With a maximum of 2000 and a distance of 300, loading
    // would start at 1700.
    if (bar->value() >= bar->maximum() - kPagingDistance) loadMore();
}

void CommunityEntryPage::loadMore() {
    // One load at a time, and none past the last page. A first-page load also blocks this, since
    // it will replace the list that a further page would extend.
    if (loading_ || loadingMore_ || !hasMore_) return;
    loadingMore_ = true;
    render();
    // Passes the current generation without raising it: a further page can be made stale by a new
    // first page, but does not make anything stale itself.
    spawnReported(runMore(QPointer<CommunityEntryPage>(this), services_.repository, activeGenre_, nextPage_,
                          generation_),
                  QStringLiteral("community-entry"));
}

QCoro::Task<void> CommunityEntryPage::runMore(QPointer<CommunityEntryPage> page,
                                              std::shared_ptr<OnlineStoreRepository> repository,
                                              OnlineStoreGenre genre, int pageNumber, int generation) {
    // Stays empty when the request fails, so the code after the check can tell a failure from a
    // page without works.
    std::optional<OnlineStoreWorkPage> found;
    try {
        QCoro::Task<OnlineStoreWorkPage> loading = repository->listRecommendedWorks(genre, pageNumber);
        found = co_await loading;
    } catch (const std::exception& error) {
        // The page stays; the next scroll near the end asks for the same page.
        qWarning().noquote() << "[CommunityEntryPage] further page" << pageNumber
                             << "failed:" << error.what();
    }
    // A first-page load or a snapshot since owns the flags.
    if (!page || page->generation_ != generation) co_return;
    if (found) {
        page->moreWorks_ += page->withFollowFlags(found->items);
        // New works may bring new authors, so the digests are made again from all four lists and
        // not just from the added page.
        QList<OnlineStoreWorkItem> combined = page->dailyPicks_ + page->hotWorks_ + page->latestWorks_;
        combined += page->moreWorks_;
        page->digests_ = recommendedAuthorDigests(combined);
        // Advances on success alone, which is what lets a failed page be asked for again.
        ++page->nextPage_;
        page->hasMore_ = social::hasMorePages(*found);
    }
    // Cleared after a failure too, or the list could not load any further.
    page->loadingMore_ = false;
    page->render();
}

// ---- genres and snapshots ----

void CommunityEntryPage::selectGenre(OnlineStoreGenre genre) {
    // Before the first showing the choice is just remembered, and showEvent starts the load with
    // it.
    genre_ = genre;
    if (!started_ || genre == activeGenre_) return;
    // Set before the callback, so a listener that answers by selecting the same genre again ends
    // at the check above and does not loop.
    activeGenre_ = genre;
    if (onGenreChanged_) onGenreChanged_(genre);
    const auto snapshot = snapshots_.find(genre);
    // The age must be below the lifetime; a snapshot exactly that old is loaded anew.
    if (snapshot != snapshots_.end() && now() - snapshot->second.storedAtMs < kSnapshotLifetimeMs) {
        applySnapshot(snapshot->second);
    } else {
        loadFirstPage();
    }
}

void CommunityEntryPage::applySnapshot(const Snapshot& snapshot) {
    // Nothing is loaded here, yet the number must rise: runMore compares generations and not
    // genres, so a page still under way for the former genre would otherwise be appended to this
    // one.
    ++generation_;
    followedAuthorIds_ = snapshot.followedAuthorIds;
    dailyPicks_ = snapshot.dailyPicks;
    hotWorks_ = snapshot.hotWorks;
    latestWorks_ = snapshot.latestWorks;
    digests_ = snapshot.digests;
    moreWorks_ = snapshot.moreWorks;
    nextPage_ = snapshot.nextPage;
    hasMore_ = snapshot.hasMore;
    // The loads dropped by the new generation will not clear these flags themselves, so it happens
    // here.
    loading_ = false;
    loadingMore_ = false;
    error_.reset();
    render();
}

// Works on its own copy and overwrites the flag each work arrived with: an author absent from
// followedAuthorIds_ becomes not followed.
QList<OnlineStoreWorkItem> CommunityEntryPage::withFollowFlags(QList<OnlineStoreWorkItem> works) const {
    for (OnlineStoreWorkItem& work : works)
        work.isAuthorFollowed = followedAuthorIds_.contains(work.authorId);
    return works;
}

// ---- favourites and follows ----

void CommunityEntryPage::toggleFavorite(const OnlineStoreWorkItem& work) {
    // The services and the work are handed over as copies, so the write can finish after the page
    // has closed or its lists have changed.
    spawnReported(runFavorite(QPointer<CommunityEntryPage>(this), services_, work),
                  QStringLiteral("community-entry"));
}

QCoro::Task<void> CommunityEntryPage::runFavorite(QPointer<CommunityEntryPage> page,
                                                  CommunityEntryPageServices services,
                                                  OnlineStoreWorkItem work) {
    std::optional<OnlineStoreWorkItem> updated;
    try {
        // Sends the opposite of the state the work had when it was tapped.
        QCoro::Task<OnlineStoreWorkItem> writing = services.repository->setFavorite(work, !work.isCollected);
        updated = co_await writing;
    } catch (...) {
        updated.reset();
    }
    // No generation check is needed: the update is matched by identity, so after a reload it meets
    // the same work or none.
    if (!page) co_return;
    // On failure the lists stay untouched, since they are changed just from the store's answer.
    if (!updated) {
        if (services.loginRequired) services.loginRequired();
        co_return;
    }
    page->applyWorkUpdate(*updated);
    page->render();
}

void CommunityEntryPage::applyWorkUpdate(const OnlineStoreWorkItem& updated) {
    // The follow flag is taken from the page's own set and not from the reply, so a favourite
    // change cannot alter the follow state shown.
    const OnlineStoreWorkItem replacement = updated.copyWith(followedAuthorIds_.contains(updated.authorId));
    const QString identity = storeIdentity(updated);
    // One work can appear in several sections at once, so all four lists are searched.
    for (QList<OnlineStoreWorkItem>* works : {&latestWorks_, &dailyPicks_, &hotWorks_, &moreWorks_}) {
        for (OnlineStoreWorkItem& work : *works) {
            if (storeIdentity(work) == identity) {
                work = replacement;
                // Leaves the current list after its first match; the outer loop goes on with the
                // next one.
                break;
            }
        }
    }
}

void CommunityEntryPage::toggleAuthorFollow(const OnlineStoreWorkItem& work) {
    spawnReported(runAuthorFollow(QPointer<CommunityEntryPage>(this), services_, work),
                  QStringLiteral("community-entry"));
}

QCoro::Task<void> CommunityEntryPage::runAuthorFollow(QPointer<CommunityEntryPage> page,
                                                      CommunityEntryPageServices services,
                                                      OnlineStoreWorkItem work) {
    std::optional<OnlineStoreWorkItem> updated;
    try {
        QCoro::Task<OnlineStoreWorkItem> writing =
            services.repository->setAuthorFollow(work, !work.isAuthorFollowed);
        updated = co_await writing;
    } catch (...) {
        updated.reset();
    }
    if (!page) co_return;
    if (!updated) {
        if (services.loginRequired) services.loginRequired();
        co_return;
    }
    // Goes by the state in the reply and not by the one asked for. The set is changed along with
    // the lists because withFollowFlags reads it for pages that arrive later.
    if (updated->isAuthorFollowed) {
        page->followedAuthorIds_.insert(updated->authorId);
    } else {
        page->followedAuthorIds_.remove(updated->authorId);
    }
    page->applyAuthorFollowToAuthor(updated->authorId, updated->isAuthorFollowed);
    page->render();
}

void CommunityEntryPage::applyAuthorFollowToAuthor(const QString& authorId, bool followed) {
    // A follow concerns the author, so each of their works in all four lists changes, unlike a
    // favourite, which changes a single work.
    for (QList<OnlineStoreWorkItem>* works : {&dailyPicks_, &hotWorks_, &latestWorks_, &moreWorks_}) {
        for (OnlineStoreWorkItem& work : *works) {
            if (work.authorId == authorId) work.isAuthorFollowed = followed;
        }
    }
}

// ---- leaving the page ----

void CommunityEntryPage::openWork(const OnlineStoreWorkItem& work) {
    // A work without a usable id has no detail page to open; the user gets a message in place of a
    // route with an empty argument.
    const QString id = storeIdentity(work);
    if (text::isBlank(id)) {
        if (services_.snack) services_.snack(l10n::AppLocalizations::of().communityOpenReaderUnavailable());
        return;
    }
    if (services_.push)
        services_.push(QStringLiteral("online-work-detail"), {{QStringLiteral("storeItemId"), id}});
}

void CommunityEntryPage::openAuthorProfile(const OnlineStoreWorkItem& work) {
    // A work without an author id does nothing when its author is tapped.
    if (text::isBlank(work.authorId) || !services_.push) return;
    services_.push(QStringLiteral("community-author-profile"), {{QStringLiteral("authorId"), work.authorId}});
}

void CommunityEntryPage::openAuthorProfileByDigest(const RecommendedAuthorDigest& digest) {
    // The digests are made from these same four lists, so the author is looked up there. Going
    // through a work reuses the checks in openAuthorProfile.
    for (const QList<OnlineStoreWorkItem>* works : {&dailyPicks_, &hotWorks_, &latestWorks_, &moreWorks_}) {
        for (const OnlineStoreWorkItem& work : *works) {
            if (work.authorId == digest.authorId) {
                openAuthorProfile(work);
                return;
            }
        }
    }
}

// ---- what the page shows ----

QWidget* CommunityEntryPage::buildTitledWorkGrid(cards::SharedWorkCardList** list,
                                                 const QList<OnlineStoreWorkItem>* works) {
    // works must point to a list that lives as long as the grid, as the page's members do. The
    // handlers keep that pointer and read the list at the moment of a tap, so they follow reloads
    // without being set again.
    cards::SharedWorkCardListOptions options;
    options.mode = cards::WorkCardMode::Grid;
    options.caption = cards::WorkCardGridCaption::Titled;
    options.gridColumns = 3;
    options.communityStyle = true;
    options.imageLoader = services_.imageLoader.get();
    options.subtitleBuilder = [](const cards::WorkCardData& card) -> std::optional<QString> {
        return card.authorName.value_or(QString());
    };
    options.onTap = [this, works](const cards::WorkCardData& card) {
        if (const OnlineStoreWorkItem* work = entryWorkOfCard(*works, card)) openWork(*work);
    };
    options.onAuthorTap = [this, works](const cards::WorkCardData& card) {
        if (const OnlineStoreWorkItem* work = entryWorkOfCard(*works, card)) openAuthorProfile(*work);
    };
    *list = new cards::SharedWorkCardList(std::move(options));
    return *list;
}

void CommunityEntryPage::buildContent() {
    // Builds each section once; later calls of render() fill, show and hide them. The
    // further-works list is the exception, since render() makes it itself.
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    scroll_ = new QScrollArea;
    scroll_->setObjectName(QStringLiteral("community-entry-scroll"));
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("community-entry-body"));
    body->setProperty("appRole", QStringLiteral("page"));
    auto* column = new QVBoxLayout(body);
    // The sections keep their full height; the area scrolls instead of squeezing them.
    column->setSizeConstraint(QLayout::SetMinimumSize);
    column->setContentsMargins(16, 12, 16, 16);
    column->setSpacing(12);

    auto* guide = new QFrame(body);
    guide->setObjectName(QStringLiteral("community-entry-guide"));
    guide->setProperty("appRole", QStringLiteral("card"));
    auto* guideRow = new QHBoxLayout(guide);
    guideRow->setContentsMargins(16, 12, 8, 12);
    auto* guideText = new QVBoxLayout;
    QLabel* guideTitle = entryLabel(texts.communityHomeRecommendTab(), QStringLiteral("guideTitle"), guide);
    guideTitle->setProperty("appText", QStringLiteral("titleMedium"));
    guideText->addWidget(guideTitle);
    QLabel* guideDescription =
        entryLabel(texts.communityEntryDescription(), QStringLiteral("guideDescription"), guide);
    guideDescription->setProperty("appText", QStringLiteral("bodySmall"));
    guideDescription->setWordWrap(true);
    guideText->addWidget(guideDescription);
    guideRow->addLayout(guideText, 1);
    auto* close = new QToolButton(guide);
    close->setObjectName(QStringLiteral("community-entry-guide-close"));
    close->setIcon(appearance::AppIcon::icon(appearance::AppIconRole::close));
    close->setToolTip(l10n::textOf(QStringLiteral("cancel")));
    close->setAutoRaise(true);
    connect(close, &QToolButton::clicked, this, [this] { dismissGuide(); });
    guideRow->addWidget(close, 0, Qt::AlignTop);
    guide_ = guide;
    column->addWidget(guide_);

    cards::SharedWorkCardListOptions daily;
    daily.mode = cards::WorkCardMode::Swiper;
    daily.caption = cards::WorkCardGridCaption::Compact;
    daily.communityStyle = true;
    daily.emptyText = texts.communityEntryDailyPicksEmpty();
    daily.imageLoader = services_.imageLoader.get();
    // Looks the work up in dailyPicks_ at tap time; a captured work would be out of date after a
    // reload or a favourite change.
    daily.onTap = [this](const cards::WorkCardData& card) {
        if (const OnlineStoreWorkItem* work = entryWorkOfCard(dailyPicks_, card)) openWork(*work);
    };
    daily.onAuthorTap = [this](const cards::WorkCardData& card) {
        if (const OnlineStoreWorkItem* work = entryWorkOfCard(dailyPicks_, card)) openAuthorProfile(*work);
    };
    dailyList_ = new cards::SharedWorkCardList(std::move(daily));
    dailySection_ = cards::createSharedSectionCard(texts.communityEntryDailyPicksTitle(), dailyList_, body);
    dailySection_->setObjectName(QStringLiteral("community-entry-daily"));
    column->addWidget(dailySection_);

    auto* strip = new EntryAuthorStrip;
    strip->setObjectName(QStringLiteral("community-entry-author-strip"));
    strip->setFrameShape(QFrame::NoFrame);
    strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip->setWidgetResizable(true);
    // The cards and, below them, the scroll bar.
    strip->setFixedHeight(158 + strip->horizontalScrollBar()->sizeHint().height());
    // The section card's ground shows through.
    strip->viewport()->setAutoFillBackground(false);
    // showAuthors casts this back to QScrollArea, so what is stored here has to remain one.
    authorStrip_ = strip;
    authorsSection_ = cards::createSharedSectionCard(texts.communityEntryAuthorsTitle(), strip, body);
    authorsSection_->setObjectName(QStringLiteral("community-entry-authors"));
    column->addWidget(authorsSection_);

    hotSection_ = cards::createSharedSectionCard(texts.communityEntryHotWorksTitle(),
                                                 buildTitledWorkGrid(&hotList_, &hotWorks_), body);
    hotSection_->setObjectName(QStringLiteral("community-entry-hot"));
    column->addWidget(hotSection_);
    latestSection_ = cards::createSharedSectionCard(texts.communityEntryLatestWorksTitle(),
                                                    buildTitledWorkGrid(&latestList_, &latestWorks_), body);
    latestSection_->setObjectName(QStringLiteral("community-entry-latest"));
    column->addWidget(latestSection_);

    auto* moreHolder = new QWidget;
    // Starts empty; the first render() adds the work list, whose handlers depend on the sign-in
    // state.
    moreColumn_ = new QVBoxLayout(moreHolder);
    moreColumn_->setContentsMargins(0, 0, 0, 0);
    moreSection_ = cards::createSharedSectionCard(texts.communityEntryMoreWorksTitle(), moreHolder, body);
    moreSection_->setObjectName(QStringLiteral("community-entry-more"));
    column->addWidget(moreSection_);

    empty_ = new OnlineStoreStatePanel(texts.communityEntryWorksEmptyTitle(),
                                       texts.communityEntryWorksEmpty(), std::nullopt, nullptr, body);
    empty_->setObjectName(QStringLiteral("community-entry-empty"));
    column->addWidget(empty_);
    auto* moreBusy = new QWidget(body);
    moreBusy->setObjectName(QStringLiteral("community-entry-loading-more"));
    auto* moreBusyRow = new QHBoxLayout(moreBusy);
    moreBusyRow->addWidget(new controls::AppBusyIndicator(24, moreBusy), 0, Qt::AlignCenter);
    moreBusy_ = moreBusy;
    column->addWidget(moreBusy_);
    // Takes up the spare height on a short page, so the sections stay at the top and do not spread
    // out.
    column->addStretch(1);
    for (QWidget* section :
         {guide_, dailySection_, authorsSection_, hotSection_, latestSection_, moreSection_, empty_})
        section->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    scroll_->setWidget(body);
    states_->addWidget(scroll_);
    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { handleScroll(); });
    auto* pull = new controls::PullToRefreshWatcher(scroll_);
    // Pulling goes straight to loadFirstPage and so past the snapshot, whatever its age; a
    // successful load then replaces it.
    connect(pull, &controls::PullToRefreshWatcher::pulled, this, [this] { loadFirstPage(); });
}

void CommunityEntryPage::showAuthors() {
    auto* strip = static_cast<QScrollArea*>(authorStrip_);
    // Unchanged digests keep the present row, and with it the scroll position. The first call
    // builds a row even for an empty list, because the strip has no widget yet.
    if (strip->widget() != nullptr && digests_ == shownDigests_) return;
    shownDigests_ = digests_;
    auto* row = new QWidget;
    row->setProperty("appRole", QStringLiteral("page"));
    row->setAutoFillBackground(false);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(10);
    // Constant access keeps the loop from detaching the shared list.
    for (const RecommendedAuthorDigest& digest : std::as_const(digests_)) {
        // The digest is captured by value, as digests_ may be replaced while the card still
        // exists.
        layout->addWidget(new RecommendedAuthorCard(
            digest, [this, digest] { openAuthorProfileByDigest(digest); }, row));
    }
    layout->addStretch(1);
    // Replacing the strip's widget deletes the former row.
    strip->setWidget(row);
}

void CommunityEntryPage::render() {
    // moreWorks_ decides whether there is something to keep on screen. While it holds works,
    // neither a reload nor a failed one replaces the content view.
    if (loading_ && moreWorks_.isEmpty()) {
        states_->setCurrentWidget(busy_);
    } else if (error_ && moreWorks_.isEmpty() && !loading_) {
        states_->setCurrentWidget(failed_);
    } else {
        states_->setCurrentWidget(scroll_);
    }
    guide_->setVisible(!guideDismissed_);
    const bool anything = !dailyPicks_.isEmpty() || !digests_.isEmpty() || !hotWorks_.isEmpty() ||
                          !latestWorks_.isEmpty() || !moreWorks_.isEmpty();
    // An empty page is not announced while a load may still fill it.
    empty_->setVisible(!anything && !loading_);

    const QList<cards::WorkCardData> daily = entryCardsOf(dailyPicks_);
    // render() also runs for changes that leave the picks alone, such as a further page; equal
    // cards are not set again.
    if (daily != dailyList_->items()) dailyList_->setItems(daily);
    dailySection_->setVisible(!dailyPicks_.isEmpty());
    showAuthors();
    authorsSection_->setVisible(!digests_.isEmpty());
    // mid copes with short lists: with a limit of 6, four works give four cards. The tap handlers
    // search the full list, which contains these.
    hotList_->setItems(entryCardsOf(hotWorks_.mid(0, kGridLimit)));
    hotSection_->setVisible(!hotWorks_.isEmpty());
    latestList_->setItems(entryCardsOf(latestWorks_.mid(0, kGridLimit)));
    latestSection_->setVisible(!latestWorks_.isEmpty());

    // The follow control shows only while signed in: a change of sign-in makes the list again.
    const bool follows = signedIn();
    // Null on the first call, so the list is made then as well.
    if (moreList_ == nullptr || moreListFollows_ != follows) {
        OnlineStoreWorkListInputs inputs;
        inputs.labelOf = [](const OnlineStoreWorkItem& work) {
            return l10n::AppLocalizations::of().communityWorkViewCount(int(work.viewCount));
        };
        inputs.onOpen = [this](const OnlineStoreWorkItem& work) { openWork(work); };
        inputs.onToggleFavorite = [this](const OnlineStoreWorkItem& work) { toggleFavorite(work); };
        // Without this handler the list offers no follow control.
        if (follows)
            inputs.onToggleAuthorFollow = [this](const OnlineStoreWorkItem& work) {
                toggleAuthorFollow(work);
            };
        inputs.onOpenAuthor = [this](const OnlineStoreWorkItem& work) { openAuthorProfile(work); };
        inputs.imageLoader = services_.imageLoader.get();
        // Deleting a null pointer does nothing, and a deleted widget leaves moreColumn_ by itself,
        // so the new list takes the free place.
        delete moreList_;
        moreList_ = new OnlineStoreWorkList(std::move(inputs));
        moreList_->setObjectName(QStringLiteral("community-entry-more-list"));
        moreColumn_->addWidget(moreList_);
        moreListFollows_ = follows;
    }
    // Comes after the possible rebuild, so a fresh list is filled in the same pass.
    moreList_->setItems(moreWorks_);
    moreSection_->setVisible(!moreWorks_.isEmpty());
    moreBusy_->setVisible(loadingMore_);
    // Sent last, when all sections match the state, so a listener sees the finished page.
    Q_EMIT shown();
}

}  // namespace quillory::online_store

#include "moc_community_entry_page.cpp"

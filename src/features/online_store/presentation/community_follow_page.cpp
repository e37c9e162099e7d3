/*
 * Shows the works of followed authors or the favourite works, one tab at a time, and gives a guest
 * a preview with the way to sign in. The list body drives the loads: it asks for a page through
 * fetchWithCounts and hands the answer to takePage, which fills the items, the counts and the
 * followed ids. The selected tab and the items are shared with the favourite and follow toggles,
 * which edit the list in place once the repository has answered. Code that changes the tab, the
 * session or the items outside a load calls showState afterwards, because the body picks its state
 * from them.
 */
#include "features/online_store/presentation/community_follow_page.h"

#include "core/uncaught_failure.h"
#include "features/online_store/data/online_store_repository.h"
#include "features/online_store/presentation/online_store_state_panel.h"
#include "features/social_core/domain/social_error_presenter.h"
#include "features/user/application/user_session_controller.h"
#include "l10n/app_localizations.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_icon_role.h"
#include "shared/cards/card_theme.h"
#include "shared/controls/remote_list_body.h"
#include "shared/controls/shared_horizontal_scroll.h"
#include "shared/controls/shared_panel_colors.h"
#include "shared/panels/panel_box.h"
#include "shared/panels/panel_segmented_control.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace quillory::online_store {
namespace {

using appearance::AppIconRole;

// The texts are looked up on each call, so a label follows the language in force when it is asked
// for.
QString tabLabel(CommunityFollowTab tab) {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    return tab == CommunityFollowTab::authors ? texts.communityFollowAuthorsTab()
                                              : texts.communityFollowFavoritesTab();
}

QLabel* boldLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    label->setWordWrap(true);
    return label;
}

QWidget* iconLabel(AppIconRole role, QWidget* parent) {
    auto* icon = new QLabel(parent);
    icon->setPixmap(appearance::AppIcon::icon(role, QPalette::Text).pixmap(22, 22));
    icon->setFixedSize(24, 24);
    return icon;
}

// The colours are read from the card theme once, when the box is built.
panels::PanelBox* card(QWidget* parent) {
    const controls::SharedPanelColors colors = controls::SharedPanelColors::fromTheme(cards::cardTheme());
    return new panels::PanelBox(16, colors.surface, colors.outline, parent);
}

// An icon, a label and a number, side by side with the other tile.
QWidget* metricTile(AppIconRole role, const QString& label, QLabel*& value, QWidget* parent) {
    auto* tile = new QWidget(parent);
    auto* row = new QHBoxLayout(tile);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(iconLabel(role, tile));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* name = new QLabel(label, tile);
    name->setProperty("appText", QStringLiteral("bodySmall"));
    texts->addWidget(name);
    value = boldLabel(QStringLiteral("0"), tile);
    value->setProperty("appText", QStringLiteral("titleMedium"));
    texts->addWidget(value);
    row->addLayout(texts, 1);
    return tile;
}

// The card with both counts; the values are the page's to set.
QWidget* summaryCard(QLabel*& title, QLabel*& authors, QLabel*& favorites, QWidget* parent) {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    panels::PanelBox* box = card(parent);
    box->setObjectName(QStringLiteral("community-follow-summary"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(12);
    title = boldLabel(texts.communityFollowFavoritesTab(), box);
    title->setObjectName(QStringLiteral("community-follow-summary-title"));
    column->addWidget(title);
    auto* row = new QHBoxLayout;
    row->setSpacing(16);
    row->addWidget(metricTile(AppIconRole::personAdd, texts.communityFollowAuthorsTab(), authors, box), 1);
    row->addWidget(
        metricTile(AppIconRole::favoriteBorder, texts.communityFollowFavoritesTab(), favorites, box), 1);
    // The two names can only be set here, since the labels exist only after metricTile has filled
    // in the pointers.
    authors->setObjectName(QStringLiteral("community-follow-authors-count"));
    favorites->setObjectName(QStringLiteral("community-follow-favorites-count"));
    column->addLayout(row);
    return box;
}

QWidget* previewTile(AppIconRole role, const QString& title, const QString& message, QWidget* parent) {
    auto* tile = new QWidget(parent);
    auto* row = new QHBoxLayout(tile);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(iconLabel(role, tile), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(boldLabel(title, tile));
    auto* body = new QLabel(message, tile);
    body->setWordWrap(true);
    texts->addWidget(body);
    row->addLayout(texts, 1);
    return tile;
}

}  // namespace

// Builds both views before the session is looked at: sessionChanged writes to the summary labels,
// the banner, the segment row and the body, so all of these must exist by then.
CommunityFollowPage::CommunityFollowPage(CommunityFollowServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
    setObjectName(QStringLiteral("community-follow-page"));
    setProperty("appRole", QStringLiteral("page"));
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    segmentRow_ = new QWidget(this);
    auto* segmentLayout = new QHBoxLayout(segmentRow_);
    segmentLayout->setContentsMargins(16, 12, 16, 4);
    segmentScroll_ = new controls::SharedHorizontalScroll(segmentRow_);
    segmentScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    segmentScroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    segmentScroll_->setWidgetResizable(true);
    // Both scroll bars are off, so the row's height can be fixed to the control's own height plus
    // 4 pixels; sideways scrolling still works on a narrow page.
    segmentScroll_->setFixedHeight(panels::PanelSegmentedControl::kHeight + 4);
    auto* segmentHolder = new QWidget(segmentScroll_);
    // The holder starts with an empty row layout. buildSegments puts the control in it, and relies
    // on this layout being a QHBoxLayout.
    segmentHolder->setLayout(new QHBoxLayout);
    segmentHolder->layout()->setContentsMargins(0, 0, 0, 0);
    segmentScroll_->setWidget(segmentHolder);
    clearScrollGround(segmentScroll_);
    segmentLayout->addWidget(segmentScroll_);
    column->addWidget(segmentRow_);

    // Signed out: the summary at zero, the preview of both lists and the way to sign in.
    auto* signedOutScroll = new QScrollArea;
    signedOutScroll->setObjectName(QStringLiteral("community-follow-signed-out"));
    signedOutScroll->setFrameShape(QFrame::NoFrame);
    signedOutScroll->setWidgetResizable(true);
    auto* signedOutContent = new QWidget(signedOutScroll);
    auto* signedOutColumn = new QVBoxLayout(signedOutContent);
    signedOutColumn->setContentsMargins(16, 12, 16, 24);
    signedOutColumn->setSpacing(12);
    // A guest's counts stay at zero, so the three labels are received only because summaryCard
    // needs somewhere to put them.
    QLabel* ignoredTitle = nullptr;
    QLabel* zeroAuthors = nullptr;
    QLabel* zeroFavorites = nullptr;
    signedOutColumn->addWidget(summaryCard(ignoredTitle, zeroAuthors, zeroFavorites, signedOutContent));
    panels::PanelBox* preview = card(signedOutContent);
    preview->setObjectName(QStringLiteral("community-follow-preview"));
    auto* previewColumn = new QVBoxLayout(preview);
    previewColumn->setContentsMargins(16, 14, 16, 14);
    previewColumn->setSpacing(12);
    previewColumn->addWidget(boldLabel(texts.communityHomeFollowTab(), preview));
    previewColumn->addWidget(previewTile(AppIconRole::personAdd, texts.communityFollowAuthorsTab(),
                                         texts.communityAuthorFollowLoginHint(), preview));
    previewColumn->addWidget(previewTile(AppIconRole::favoriteBorder, texts.communityFollowFavoritesTab(),
                                         texts.communityFollowFavoritesEmptyDescription(), preview));
    signedOutColumn->addWidget(preview);
    auto* login = new OnlineStoreStatePanel(
        texts.communityHomeFollowTab(), texts.communityAuthorFollowLoginHint(), texts.userGoToLogin(),
        [this] {
            // The function is optional, and calling an empty std::function throws, so without this
            // check the button would fail on a page that was given no way to sign in.
            if (services_.goToLogin) services_.goToLogin();
        },
        signedOutContent);
    login->setObjectName(QStringLiteral("community-follow-login"));
    signedOutColumn->addWidget(login);
    signedOutColumn->addStretch(1);
    signedOutScroll->setWidget(signedOutContent);
    clearScrollGround(signedOutScroll);

    // The work cards call back into the page for both toggles, so the page, not the card, decides
    // how the list changes after an answer.
    OnlineStoreWorkListInputs inputs =
        communityStoreWorkInputs(services_, [this](const OnlineStoreWorkItem& item) { toggleFavorite(item); });
    inputs.onToggleAuthorFollow = [this](const OnlineStoreWorkItem& item) { toggleAuthorFollow(item); };
    scroll_ = new CommunityStoreWorkScroll(std::move(inputs));
    scroll_->setObjectName(QStringLiteral("community-follow-list"));
    // The list's own summary is kept through the three members, which showCounts fills. Headers
    // are added in reading order: the summary first, the banner below it.
    scroll_->addHeader(summaryCard(summaryTitle_, authorsValue_, favoritesValue_, scroll_));
    panels::PanelBox* banner = card(scroll_);
    banner->setObjectName(QStringLiteral("community-follow-banner"));
    auto* bannerColumn = new QVBoxLayout(banner);
    bannerColumn->setContentsMargins(16, 14, 16, 14);
    bannerColumn->setSpacing(4);
    bannerTitle_ = boldLabel(QString(), banner);
    bannerColumn->addWidget(bannerTitle_);
    bannerText_ = new QLabel(banner);
    bannerText_->setWordWrap(true);
    bannerColumn->addWidget(bannerText_);
    scroll_->addHeader(banner);

    // The body gets functions instead of values, so the session, the items and the tab are read
    // when it asks and not as they were at construction.
    controls::RemoteListBody::Parts parts;
    parts.signedOut = signedOutScroll;
    parts.signedIn = [this] { return signedIn(); };
    parts.hasContent = [this] { return !items_.isEmpty(); };
    parts.failurePanel = [this](const std::exception_ptr& failure) {
        auto* panel = OnlineStoreStatePanel::forFailure(
            social::SocialErrorPresenter::present(failure), [this] { loadFirstPage(); }, services_.goToLogin);
        panel->setObjectName(QStringLiteral("community-follow-retry"));
        return panel;
    };
    // Title and description are chosen from the tab selected when the panel is made: an empty
    // authors list and an empty favourites list explain themselves differently.
    parts.emptyPanel = [this] {
        const l10n::AppLocalizations shown = l10n::AppLocalizations::of();
        const bool authors = tab_ == CommunityFollowTab::authors;
        auto* panel = new OnlineStoreStatePanel(
            authors ? shown.communityFollowAuthorsEmptyTitle() : shown.communityFollowFavoritesEmptyTitle(),
            authors ? shown.communityFollowAuthorsEmptyDescription()
                    : shown.communityFollowFavoritesEmptyDescription());
        panel->setObjectName(QStringLiteral("community-follow-empty"));
        return panel;
    };
    body_ = communityStoreWorkBody(scroll_, QStringLiteral("community-follow-loading"), std::move(parts), this);
    column->addWidget(body_, 1);
    // The labels are refreshed before the page's own signal goes out, so whoever listens to
    // settled already finds the new counts on screen.
    connect(body_, &controls::RemoteListBody::settled, this, [this] {
        showCounts();
        Q_EMIT settled();
    });

    // Without a session object there is nothing to watch and signedIn stays false, so the page
    // keeps to its guest form.
    if (services_.session) {
        connect(services_.session.get(), &user::UserSessionController::changed, this,
                &CommunityFollowPage::sessionChanged);
    }
    // Called by hand once, as the signal reports only later changes; this makes the first segment
    // control and shows the first state.
    sessionChanged();
    const std::shared_ptr<OnlineStoreRepository> repository = services_.repository;
    // The tab is read at each request, so one source serves both tabs, provided that tab_ is set
    // before a reload. The repository is captured as a shared pointer and passed by value, so a
    // running request keeps it alive even when the page is gone.
    body_->setSource<FetchedPage>(
        [this, repository](int number) { return fetchWithCounts(repository, tab_, number); },
        [this](FetchedPage fetched, int number) { return takePage(std::move(fetched), number); });
}

CommunityFollowPage::~CommunityFollowPage() = default;

bool CommunityFollowPage::signedIn() const {
    return services_.session && services_.session->state().isAuthenticated();
}

bool CommunityFollowPage::isLoading() const { return body_->isLoading(); }

bool CommunityFollowPage::isLoadingMore() const { return body_->isLoadingMore(); }

bool CommunityFollowPage::hasMore() const { return body_->hasMore(); }

// Derived from the body's failure on each call, so no copy of the error has to be cleared when a
// later load succeeds.
std::optional<QString> CommunityFollowPage::errorText() const {
    if (!body_->failure()) return std::nullopt;
    return social::SocialErrorPresenter::present(body_->failure()).title;
}

// Empty breaks out to the return below the switch, which also gives the function a result on every
// path. There is no default, so a compiler can warn when a new state is not handled.
QString CommunityFollowPage::shownState() const {
    switch (body_->state()) {
        case controls::RemoteListBody::State::signedOut:
            return QStringLiteral("signedOut");
        case controls::RemoteListBody::State::loading:
            return QStringLiteral("loading");
        case controls::RemoteListBody::State::content:
            return QStringLiteral("list");
        case controls::RemoteListBody::State::failed:
            return QStringLiteral("error");
        case controls::RemoteListBody::State::empty:
            break;
    }
    return QStringLiteral("empty");
}

// Runs on every session change. A signed-in page, or one already on favourites, is finished after
// the redraw; only a guest on the authors tab has to be moved, and that is put off to the event
// loop.
void CommunityFollowPage::sessionChanged() {
    buildSegments();
    showState();
    if (signedIn() || tab_ != CommunityFollowTab::authors) return;
    // A guest has no authors tab: favourites, once this frame is drawn, without a load.
    QTimer::singleShot(0, this, [this] {
        // Checked again because the session or the tab may have changed before the timer fired; a
        // user who has signed in meanwhile keeps the authors tab. With the page as its context,
        // the timer does nothing once the page is destroyed.
        if (signedIn() || tab_ != CommunityFollowTab::authors) return;
        tab_ = CommunityFollowTab::favorites;
        buildSegments();
        showState();
    });
}

// Keeps the control in step with the session and the tab. A guest gets one segment and a signed-in
// user two, so the number of segments alone tells whether the control still fits.
void CommunityFollowPage::buildSegments() {
    const bool withAuthors = signedIn();
    QList<CommunityFollowTab> shown;
    if (withAuthors) shown.append(CommunityFollowTab::authors);
    shown.append(CommunityFollowTab::favorites);
    QStringList labels;
    for (CommunityFollowTab tab : shown) labels.append(tabLabel(tab));
    // Position among the shown tabs: signed in, authors is 0 and favourites 1; for a guest,
    // favourites is 0. It is -1 for a guest still on the authors tab, until sessionChanged has
    // moved the tab.
    const int selected = int(shown.indexOf(tab_));
    // Same set of tabs: only the selection moves. This matters when selectTab is called from the
    // control's own callback, as replacing the control there would delete it while it is still
    // running.
    if (segments_ != nullptr && segments_->count() == labels.size()) {
        segments_->setSelectedIndex(selected);
        return;
    }
    delete segments_;
    QWidget* holder = segmentScroll_->widget();
    // The callback holds its own copy of the shown tabs, so an index is read against the segments
    // this control was built with. Index 0 means authors in a control of two and favourites in a
    // control of one.
    segments_ = new panels::PanelSegmentedControl(
        controls::SharedPanelColors::fromTheme(cards::cardTheme()), labels, selected,
        [this, shown](int index) {
            if (index >= 0 && index < shown.size()) selectTab(shown[index]);
        },
        holder);
    segments_->setObjectName(QStringLiteral("community-follow-tabs"));
    // The cast is needed because the plain QLayout has no addWidget with stretch and alignment.
    static_cast<QHBoxLayout*>(holder->layout())->addWidget(segments_, 0, Qt::AlignLeft);
    // A child created under a parent that is already visible starts hidden, which is the case when
    // the session changes while the page is open.
    segments_->show();
}

void CommunityFollowPage::showCounts() {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    const QString label = tabLabel(tab_);
    summaryTitle_->setText(label);
    authorsValue_->setText(QString::number(authorsCount_));
    favoritesValue_->setText(QString::number(favoritesCount_));
    bannerTitle_->setText(label);
    bannerText_->setText(tab_ == CommunityFollowTab::authors
                             ? texts.communityFollowAuthorsEmptyDescription()
                             : texts.communityFollowFavoritesEmptyDescription());
}

void CommunityFollowPage::showState() {
    showCounts();
    body_->showState();
}

// The page's items and those of the list widget must stay equal: the body's hasContent reads the
// first, the user sees the second. Replace them through here; takePage is the one place that
// appends, and it does so to both.
void CommunityFollowPage::setItems(QList<OnlineStoreWorkItem> items) {
    items_ = std::move(items);
    scroll_->works()->setItems(items_);
}

void CommunityFollowPage::applyAuthorFlags(QList<OnlineStoreWorkItem>& items) const {
    for (OnlineStoreWorkItem& item : items) item.isAuthorFollowed = followedAuthors_.contains(item.authorId);
}

// The tab is set before anything else because the segments, the texts and the request all read it.
// Choosing the current tab again returns at once and loads nothing.
void CommunityFollowPage::selectTab(CommunityFollowTab tab) {
    if (tab == tab_) return;
    tab_ = tab;
    buildSegments();
    showState();
    loadFirstPage();
}

void CommunityFollowPage::loadFirstPage() { body_->reload(); }

void CommunityFollowPage::loadMore() { body_->loadMore(); }

// Fetches one page of one tab and touches no field of the page widget. The tab travels with the
// result, so takePage handles the items by the tab they were asked for, not by the one selected
// when they arrive.
QCoro::Task<CommunityFollowPage::FetchedPage> CommunityFollowPage::fetchPage(
    std::shared_ptr<OnlineStoreRepository> repository, CommunityFollowTab tab, int page) {
    FetchedPage fetched;
    fetched.tab = tab;
    if (tab == CommunityFollowTab::favorites) {
        QCoro::Task<OnlineStoreWorkPage> listing = repository->listFavoriteWorks(page);
        fetched.page = co_await listing;
        co_return fetched;
    }
    QCoro::Task<OnlineStoreWorkPage> listing = repository->listFollowedAuthorWorks(page);
    fetched.page = co_await listing;
    // The followed ids are asked for with the first page only; later pages are flagged from the
    // stored set. A set but empty followed means the user follows nobody, while an unset one means
    // it was not asked, as for favourites.
    if (page == 1) {
        QCoro::Task<social::SocialPagedResponse<FollowedAuthorItem>> following =
            repository->listFollowedAuthors(200);
        const social::SocialPagedResponse<FollowedAuthorItem> authors = co_await following;
        QSet<QString> ids;
        for (const FollowedAuthorItem& author : authors.items) ids.insert(author.authorId);
        fetched.followed = std::move(ids);
        fetched.followedTotal = int(authors.total);
    }
    co_return fetched;
}

// Only the totals of the two answers are used. The second request is sent after the first has been
// answered, so a failure of the first ends the count without it.
QCoro::Task<std::pair<int, int>> CommunityFollowPage::fetchCounts(
    std::shared_ptr<OnlineStoreRepository> repository) {
    QCoro::Task<social::SocialPagedResponse<FollowedAuthorItem>> following =
        repository->listFollowedAuthors(1);
    const social::SocialPagedResponse<FollowedAuthorItem> authors = co_await following;
    QCoro::Task<OnlineStoreWorkPage> favoriting = repository->listFavoriteWorks(1, 1);
    const OnlineStoreWorkPage favorites = co_await favoriting;
    co_return std::pair<int, int>(int(authors.total), int(favorites.total));
}

// Further pages skip the counts, since takePage reads those for page 1 only.
QCoro::Task<CommunityFollowPage::FetchedPage> CommunityFollowPage::fetchWithCounts(
    std::shared_ptr<OnlineStoreRepository> repository, CommunityFollowTab tab, int page) {
    if (page > 1) {
        QCoro::Task<FetchedPage> fetching = fetchPage(repository, tab, page);
        FetchedPage further = co_await fetching;
        co_return further;
    }
    // Both start at once; each is awaited, so neither outlives the load.
    QCoro::Task<FetchedPage> fetching = fetchPage(repository, tab, 1);
    QCoro::Task<std::pair<int, int>> counting = fetchCounts(repository);
    std::optional<FetchedPage> fetched;
    // The exception is stored instead of thrown on, because leaving here would skip awaiting the
    // count that is already running.
    std::exception_ptr failure;
    try {
        fetched = co_await fetching;
    } catch (...) {
        failure = std::current_exception();
    }
    std::optional<std::pair<int, int>> counts;
    try {
        counts = co_await counting;
    } catch (...) {
        // The page's failure wins when both fail; the count's own is reported only if the page
        // arrived.
        if (!failure) failure = std::current_exception();
    }
    // A failed count fails the whole first page, even if its works arrived. Past this line both
    // optionals are filled, so reading them is valid.
    if (failure) std::rethrow_exception(failure);
    fetched->counts = *counts;
    co_return *fetched;
}

// Stores a loaded page and tells the body whether another one follows. Page 1 replaces the counts
// and the items; a later page only adds items.
bool CommunityFollowPage::takePage(FetchedPage fetched, int number) {
    if (number == 1) {
        authorsCount_ = fetched.counts.first;
        favoritesCount_ = fetched.counts.second;
        // The total that came with the followed list replaces the separately counted one. With
        // counts of 12 and 40 and a followed total of 13, the authors tab shows 13 and 40.
        if (fetched.followed) {
            followedAuthors_ = *fetched.followed;
            authorsCount_ = fetched.followedTotal;
        }
        // Likewise, the total of the favourites page just loaded goes before the counted one, so
        // the number agrees with the list under it.
        if (fetched.tab == CommunityFollowTab::favorites) favoritesCount_ = int(fetched.page.total);
    }
    QList<OnlineStoreWorkItem> items = fetched.page.items;
    // Must come after the ids were stored above, or a first page would be flagged from the
    // previous load. Favourites keep the flag they arrived with, as no ids are fetched for them.
    if (fetched.tab == CommunityFollowTab::authors) applyAuthorFlags(items);
    if (number == 1) {
        setItems(std::move(items));
    } else {
        items_.append(items);
        scroll_->works()->appendItems(items);
    }
    return social::hasMorePages(fetched.page);
}

// The work is copied into the coroutine, so it stays valid when the list is replaced and the
// card's item is gone before the answer.
void CommunityFollowPage::toggleFavorite(const OnlineStoreWorkItem& item) {
    spawnReported(runFavorite(QPointer<CommunityFollowPage>(this), item), QStringLiteral("community-follow"));
}

QCoro::Task<void> CommunityFollowPage::runFavorite(QPointer<CommunityFollowPage> page,
                                                   OnlineStoreWorkItem item) {
    // Asks for the opposite of what the card showed. The page can be used unchecked up to the
    // first co_await, as the coroutine starts within the call from toggleFavorite.
    QCoro::Task<OnlineStoreWorkItem> asking = page->services_.repository->setFavorite(item, !item.isCollected);
    QCoro::Task<std::optional<OnlineStoreWorkItem>> sending =
        sentStoreWorkChange(page.data(), page->services_.loginRequired, std::move(asking));
    const std::optional<OnlineStoreWorkItem> updated = co_await sending;
    // The page may have been destroyed during the wait, which leaves the pointer null. Without an
    // updated work there is no change to show, and the list stays as it was.
    if (!page || !updated) co_return;
    // Copied only after the wait, so pages loaded in the meantime are not lost.
    QList<OnlineStoreWorkItem> items = page->items_;
    // Judged by the tab selected now, not by the one the tap came from. With A, B and C on
    // favourites, dropping B leaves A and C; on the authors tab B stays and only its card changes.
    if (page->tab_ == CommunityFollowTab::favorites && !updated->isCollected) {
        const QString key = storeIdentity(item);
        items.removeIf([&key](const OnlineStoreWorkItem& listed) { return storeIdentity(listed) == key; });
    } else {
        const QString key = storeIdentity(*updated);
        for (OnlineStoreWorkItem& listed : items) {
            if (storeIdentity(listed) != key) continue;
            // The card keeps its follow flag: the followed ids hold only the first 200 authors.
            listed = updated->copyWith(listed.isAuthorFollowed);
            break;
        }
    }
    page->setItems(std::move(items));
    // Needed after a removal: when the last work goes, the body has to switch from the list to the
    // empty panel.
    page->showState();
}

void CommunityFollowPage::toggleAuthorFollow(const OnlineStoreWorkItem& item) {
    spawnReported(runAuthorFollow(QPointer<CommunityFollowPage>(this), item),
                  QStringLiteral("community-follow"));
}

// Follows the same course as runFavorite, but a follow belongs to the author, so one answer can
// change many cards.
QCoro::Task<void> CommunityFollowPage::runAuthorFollow(QPointer<CommunityFollowPage> page,
                                                       OnlineStoreWorkItem item) {
    QCoro::Task<OnlineStoreWorkItem> asking = page->services_.repository->setAuthorFollow(item, !item.isAuthorFollowed);
    QCoro::Task<std::optional<OnlineStoreWorkItem>> sending =
        sentStoreWorkChange(page.data(), page->services_.loginRequired, std::move(asking));
    const std::optional<OnlineStoreWorkItem> answered = co_await sending;
    if (!page || !answered) co_return;
    const bool followed = answered->isAuthorFollowed;
    const QString author = answered->authorId;
    // The stored ids change along with the cards, since a further page of the authors tab takes
    // its flags from them.
    if (followed) {
        page->followedAuthors_.insert(author);
    } else {
        page->followedAuthors_.remove(author);
    }
    QList<OnlineStoreWorkItem> items = page->items_;
    // On the authors tab an unfollowed author's works all leave: of works by a1, a2 and a1,
    // unfollowing a1 keeps the middle one. In the other cases every work of that author stays and
    // gets the new flag.
    if (page->tab_ == CommunityFollowTab::authors && !followed) {
        items.removeIf([&author](const OnlineStoreWorkItem& listed) { return listed.authorId == author; });
    } else {
        for (OnlineStoreWorkItem& listed : items) {
            if (listed.authorId == author) listed.isAuthorFollowed = followed;
        }
    }
    page->setItems(std::move(items));
    page->showState();
}

}  // namespace quillory::online_store

#include "moc_community_follow_page.cpp"

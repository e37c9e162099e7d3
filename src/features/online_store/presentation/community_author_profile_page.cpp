/*
 * Runs an author's profile page: a header band, a tab track and four tabs of works, favorites,
 * following and followers. The first show loads the profile, then runLists() fills the last three
 * tabs. The coroutines are static, hold the page by QPointer and check it after waiting, before
 * they touch the page again. refresh() throws the widgets away and rebuilds them from the fields;
 * refreshListTabs() and refreshAuthorFollow() swap parts and fall back to refresh() when those
 * parts don't exist. So lasting state belongs in the fields and models, while the widget pointers
 * hold for the current view alone.
 */
#include "features/online_store/presentation/community_author_profile_page.h"

#include "core/both_awaited.h"
#include "core/text.h"
#include "core/uncaught_failure.h"
#include "features/online_store/data/online_store_repository.h"
#include "features/online_store/domain/online_store_work_card.h"
#include "features/online_store/presentation/community_author_follow_cell_delegate.h"
#include "features/online_store/presentation/community_author_follow_model.h"
#include "features/online_store/presentation/community_author_profile_widgets.h"
#include "features/online_store/presentation/community_author_texts.h"
#include "features/online_store/presentation/community_author_work_grid.h"
#include "features/online_store/presentation/online_store_state_panel.h"
#include "features/user/application/user_session_controller.h"
#include "l10n/app_localizations.h"
#include "l10n/localized_text.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/cards/shared_work_card_list.h"
#include "shared/cards/user_avatar.h"
#include "shared/controls/app_busy_indicator.h"
#include "shared/controls/app_chips.h"
#include "shared/controls/pull_to_refresh_watcher.h"
#include "shared/controls/shared_app_bar_back_button.h"
#include "shared/images/avatar_picture_cache.h"
#include "shell/app_clipboard_service.h"
#include "shell/app_navigator.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace quillory::online_store {
namespace {

const appearance::AppColorScheme& scheme() { return cards::cardTheme().scheme(); }

// PlainText replaces QLabel's automatic detection, which would render text that looks like markup
// as rich text. It is set before the text so that the text is never read the other way.
QLabel* plainLabel(const QString& text, const QString& name, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}

// The author's name on one line: as wide as the name when there is room,
// cut with an ellipsis when there is not, never clipped inside a letter.
class AuthorNameLabel final : public QLabel {
public:
    // full_ keeps the whole name, because the label's own text is later overwritten by the cut
    // one. The tooltip shows the whole name even when the label can't.
    AuthorNameLabel(QString name, QWidget* parent) : QLabel(parent), full_(std::move(name)) {
        setTextFormat(Qt::PlainText);
        setToolTip(full_);
        setText(full_);
    }
    // Measured from full_ and not from the shown text: a label already cut would otherwise ask for
    // its cut width and never grow back. The 2 pixels are slack over the measured width.
    QSize sizeHint() const override {
        return {fontMetrics().horizontalAdvance(full_) + 2, QLabel::sizeHint().height()};
    }
    // QLabel's own minimum is the width of its whole text, which would keep the row from squeezing
    // a long name. With 40 the name gives way before the badge and the buttons do.
    QSize minimumSizeHint() const override { return {40, QLabel::minimumSizeHint().height()}; }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QLabel::resizeEvent(event);
        // Cut anew from full_ at the current width, so widening the label brings letters back.
        setText(fontMetrics().elidedText(full_, Qt::ElideRight, std::max(0, width())));
    }
    void changeEvent(QEvent* event) override {
        QLabel::changeEvent(event);
        // The theme's font arrives after construction.
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
            setText(fontMetrics().elidedText(full_, Qt::ElideRight, std::max(0, width())));
            // The size hint depends on the font, so the layout has to ask for it again.
            updateGeometry();
        }
    }

private:
    QString full_;
};

QPushButton* smallButton(const QString& text, const QString& name, bool outlined, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    if (outlined) button->setProperty("appButton", QStringLiteral("outlined"));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// Three cells a row, as tall as its rows: the page's scroll view scrolls it.
class AuthorFollowGrid final : public QListView {
public:
    explicit AuthorFollowGrid(QWidget* parent = nullptr) : QListView(parent) {
        setViewMode(QListView::IconMode);
        setMovement(QListView::Static);
        // Lays the cells out again on a resize, which is needed because the cell width follows the
        // view's width.
        setResizeMode(QListView::Adjust);
        setWrapping(true);
        setUniformItemSizes(true);
        setMouseTracking(true);
        setSelectionMode(QAbstractItemView::NoSelection);
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    // Rounds up to whole rows: 6 users give (6 + 2) / 3 = 2 rows, and 7 give (7 + 2) / 3 = 3.
    // Nothing calls this when the row count changes, so a list of another length needs a new call
    // or, as in refreshListTabs(), a new grid.
    void fit() {
        const int rows = model() != nullptr ? (model()->rowCount() + 2) / 3 : 0;
        setFixedHeight(rows * CommunityAuthorFollowCellDelegate::kCellHeight + 4);
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        // One pixel is held back before the division, so three cells stay narrower than the
        // viewport: 300 pixels give 299 / 3 = 99 a cell, 297 in all. The lower bound keeps the
        // width positive while the view is still very narrow. The grid size is set first, so the
        // base handler already works with it.
        setGridSize(QSize(std::max(1, (viewport()->width() - 1) / 3),
                          CommunityAuthorFollowCellDelegate::kCellHeight));
        QListView::resizeEvent(event);
    }
};

// An empty tab: its text and the smaller hint, centred.
QWidget* placeholderTab(const QString& text, const QString& name) {
    // Made without a parent; the tab stack takes ownership when the box is added to it.
    auto* box = new QWidget;
    box->setObjectName(name);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(24, 48, 24, 48);
    column->setSpacing(6);
    QLabel* title = plainLabel(text, QStringLiteral("community-author-placeholder-title"), box);
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    QLabel* hint = plainLabel(l10n::AppLocalizations::of().communityAuthorProfilePendingBackend(),
                              QStringLiteral("community-author-placeholder-hint"), box);
    hint->setProperty("appText", QStringLiteral("bodySmall"));
    hint->setAlignment(Qt::AlignCenter);
    column->addWidget(hint);
    column->addStretch(1);
    return box;
}

}  // namespace

CommunityAuthorProfilePage::CommunityAuthorProfilePage(CommunityAuthorProfileServices services,
                                                       QString authorId, std::optional<QString> returnTo,
                                                       QWidget* parent)
    : QWidget(parent),
      services_(std::move(services)),
      authorId_(std::move(authorId)),
      returnTo_(std::move(returnTo)) {
    setObjectName(QStringLiteral("community-author-profile-page"));
    setProperty("appRole", QStringLiteral("page"));
    // The models belong to the page and not to a view, so the rows and follow marks outlast the
    // widgets that refresh() discards.
    followingModel_ = new CommunityAuthorFollowModel(this);
    followersModel_ = new CommunityAuthorFollowModel(this);
    // One cache serves both models: an arriving picture is signalled to both, and each repaints
    // its own rows.
    auto* avatars = new images::AvatarPictureCache(services_.imageLoader.get(), this);
    followingModel_->setAvatarPictures(avatars);
    followersModel_->setAvatarPictures(avatars);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Puts up a first view at once; the request itself waits for showEvent().
    refresh();
}

CommunityAuthorProfilePage::~CommunityAuthorProfilePage() = default;

void CommunityAuthorProfilePage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Later shows, such as a return from a page pushed on top, keep what was loaded.
    if (started_) return;
    started_ = true;
    loadProfile();
}

// The track lies outside any layout, so it has to be placed by hand after a resize.
void CommunityAuthorProfilePage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeTrack();
}

// Empty for a missing session, a signed-out user and a user without an identity alike, so callers
// test one value. setViewerId() takes the empty id to mean that no row is the viewer's own.
QString CommunityAuthorProfilePage::signedInUserId() const {
    if (!services_.session) return {};
    const user::UserSessionState& state = services_.session->state();
    if (!state.isAuthenticated() || !state.identity) return {};
    return state.identity->id;
}

bool CommunityAuthorProfilePage::isOwnProfile() const {
    return isOwnAuthorProfile(signedInUserId(), authorId_);
}

QString CommunityAuthorProfilePage::fallbackLocation() const {
    // returnTo_ is compared and not passed on: any value other than "/invite", or none, leads to
    // "/community-home".
    return returnTo_ == u"/invite" ? QStringLiteral("/invite") : QStringLiteral("/community-home");
}

// buildAppBar() turns these keys into menu actions. It tests for "cover" by name and makes the
// share action of anything else, so a new key needs a branch of its own there.
QStringList CommunityAuthorProfilePage::overflowEntries() const {
    QStringList entries;
    if (isOwnProfile() && services_.changeCover) entries.append(QStringLiteral("cover"));
    entries.append(QStringLiteral("share"));
    return entries;
}

void CommunityAuthorProfilePage::leave() {
    app::AppNavigator* navigator = services_.navigator ? services_.navigator() : nullptr;
    // With nothing to pop, for example when the page is the first route, the press goes to
    // fallbackLocation() instead of being lost.
    if (navigator != nullptr && navigator->canPop()) {
        navigator->pop();
    } else if (services_.go) {
        services_.go(fallbackLocation());
    }
}

// ---- loading ----

void CommunityAuthorProfilePage::loadProfile() {
    // Serves the first load, the retry of the failure panel and the pull on the works tab.
    // profile_ is left in place, but refresh() tests loading_ first, so the ring shows during a
    // reload too.
    loading_ = true;
    error_.reset();
    refresh();
    spawnReported(runLoad(QPointer<CommunityAuthorProfilePage>(this), services_.repository, authorId_),
                  QStringLiteral("community-author-profile"));
}

QCoro::Task<void> CommunityAuthorProfilePage::runLoad(QPointer<CommunityAuthorProfilePage> page,
                                                      std::shared_ptr<OnlineStoreRepository> repository,
                                                      QString authorId) {
    std::optional<OnlineStoreAuthorProfile> loaded;
    std::exception_ptr failure;
    try {
        QCoro::Task<OnlineStoreAuthorProfile> loading = repository->getAuthorProfile(authorId);
        loaded = co_await loading;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!page) co_return;
    if (loaded) {
        page->profile_ = loaded;
        // The lists are asked for by the id in the loaded profile, and a failure there stays
        // inside runLists(), so it can't turn a loaded profile into an error. QCoro starts a task
        // at once: should the lists be ready without a wait, refreshListTabs() finds no tabs_,
        // redraws the ring through refresh(), and the refresh() below then draws the tabs.
        spawnReported(runLists(page, repository, loaded->authorId),
                      QStringLiteral("community-author-profile"));
    } else {
        // After a failed reload profile_ still holds the earlier profile. refresh() goes by
        // profile_, so that profile comes back on screen and the failure panel appears only when
        // there is none.
        page->error_ = social::SocialErrorPresenter::present(failure);
    }
    page->loading_ = false;
    page->refresh();
}

QCoro::Task<void> CommunityAuthorProfilePage::runLists(QPointer<CommunityAuthorProfilePage> page,
                                                       std::shared_ptr<OnlineStoreRepository> repository,
                                                       QString authorId) {
    QList<FollowUserItem> followers;
    QList<FollowUserItem> following;
    QList<OnlineStoreWorkItem> favorites;
    try {
        // QCoro tasks run from their creation, so both follow requests are under way before the
        // first wait. The favorites are asked for only after both have answered.
        QCoro::Task<QList<FollowUserItem>> followersLoad = repository->listAuthorFollowers(authorId);
        QCoro::Task<QList<FollowUserItem>> followingLoad = repository->listAuthorFollowing(authorId);
        QCoro::Task<std::pair<QList<FollowUserItem>, QList<FollowUserItem>>> lists =
            bothAwaited(std::move(followersLoad), std::move(followingLoad));
        std::pair<QList<FollowUserItem>, QList<FollowUserItem>> read = co_await lists;
        followers = std::move(read.first);
        following = std::move(read.second);
        QCoro::Task<QList<OnlineStoreWorkItem>> favoritesLoad = repository->listAuthorFavorites(authorId);
        favorites = co_await favoritesLoad;
    } catch (...) {
        // The lists keep what they held.
        co_return;
    }
    if (!page) co_return;
    // The results stay in locals until all three lists have arrived. A failure in any one
    // therefore leaves the fields, the models and the tabs as they were, still agreeing with each
    // other.
    page->followers_ = followers;
    page->following_ = following;
    page->favorites_ = favorites;
    page->followedIds_.clear();
    for (const FollowUserItem& user : following) page->followedIds_.insert(user.userId);
    page->followingModel_->setEntries(following);
    page->followersModel_->setEntries(followers);
    for (CommunityAuthorFollowModel* model : {page->followingModel_, page->followersModel_}) {
        model->setFollowedIds(page->followedIds_);
    }
    page->refreshListTabs();
}

void CommunityAuthorProfilePage::selectTab(int tab) {
    // A number outside the four tabs changes nothing, not even tab_.
    if (tab < worksTab || tab > followersTab) return;
    // Stored before the widgets are touched, and also while there are none: the next rebuild reads
    // tab_ to choose the page and the checked label.
    tab_ = tab;
    if (tabs_ != nullptr) tabs_->setCurrentIndex(tab);
    if (track_ != nullptr) {
        // Labels are found by the tabIndex property that buildTabTrack() set, so the track follows
        // a call that came from elsewhere than a click. setChecked() raises no idClicked, so this
        // doesn't lead back into selectTab().
        const QList<QAbstractButton*> buttons = track_->findChildren<QAbstractButton*>();
        for (QAbstractButton* button : buttons)
            button->setChecked(button->property("tabIndex").toInt() == tab);
    }
    if (tab == favoritesTab) {
        // The favorites are read again at each visit to their tab; the list already held stays
        // visible meanwhile.
        spawnReported(
            runFavorites(QPointer<CommunityAuthorProfilePage>(this), services_.repository, authorId_),
            QStringLiteral("community-author-profile"));
    }
    Q_EMIT shown();
}

QCoro::Task<void> CommunityAuthorProfilePage::runFavorites(QPointer<CommunityAuthorProfilePage> page,
                                                           std::shared_ptr<OnlineStoreRepository> repository,
                                                           QString authorId) {
    QList<OnlineStoreWorkItem> favorites;
    try {
        QCoro::Task<QList<OnlineStoreWorkItem>> loading = repository->listAuthorFavorites(authorId);
        favorites = co_await loading;
    } catch (...) {
        co_return;
    }
    // An equal list skips the rebuild, so the tab keeps its widgets when nothing changed.
    if (!page || favorites == page->favorites_) co_return;
    page->favorites_ = favorites;
    page->refreshListTabs();
}

// ---- follows ----

void CommunityAuthorProfilePage::toggleAuthorFollow() {
    // followBusy_ lets one request through at a time and disables the button. Without it, a second
    // press before the answer would read the same isFollowed and send the same wish again instead
    // of its opposite.
    if (!profile_ || followBusy_) return;
    followBusy_ = true;
    refreshAuthorFollow();
    spawnReported(runAuthorFollow(QPointer<CommunityAuthorProfilePage>(this), services_, *profile_),
                  QStringLiteral("community-author-profile"));
}

// services and profile are copies, so the repository and the values sent stay alive while the
// request runs, whatever happens to the page or its profile_ meanwhile.
QCoro::Task<void> CommunityAuthorProfilePage::runAuthorFollow(QPointer<CommunityAuthorProfilePage> page,
                                                              CommunityAuthorProfileServices services,
                                                              OnlineStoreAuthorProfile profile) {
    std::optional<bool> followed;
    try {
        QCoro::Task<bool> following = services.repository->setAuthorProfileFollow(
            profile.authorId, !profile.isFollowed, profile.authorName, profile.authorAvatar);
        followed = co_await following;
    } catch (...) {
        followed.reset();
    }
    if (!page) co_return;
    page->followBusy_ = false;
    if (followed && page->profile_) {
        // The answer is stored, not the wish that was sent. It is copied into the works as well,
        // so that they agree with the profile's own follow state.
        std::vector<OnlineStoreWorkItem> works;
        for (const OnlineStoreWorkItem& work : page->profile_->works)
            works.push_back(work.copyWith(*followed));
        page->profile_ = page->profile_->copyWith(std::nullopt, std::nullopt, *followed, works);
    }
    page->refreshAuthorFollow();
    // followed is empty only when the call threw. An answer of false is an ordinary unfollow and
    // doesn't lead to the login. The button has been enabled again before the callback runs.
    if (!followed && services.loginRequired) services.loginRequired();
}

// Keeps the page's set and both models in step: a user can stand in both lists and must show the
// same button in each. Changing one of the three alone would make the next toggle start from
// another state than the one shown.
void CommunityAuthorProfilePage::setFollowed(const QString& userId, bool followed) {
    if (followed) {
        followedIds_.insert(userId);
    } else {
        followedIds_.remove(userId);
    }
    followingModel_->setFollowed(userId, followed);
    followersModel_->setFollowed(userId, followed);
}

// entry refers into a model's own list. setFollowed() changes the marks and not the entries, so
// the reference still holds when the request is made; the coroutine gets its own copy of the id.
void CommunityAuthorProfilePage::toggleUserFollow(const FollowUserItem& entry) {
    // Read before the marks flip. For a followed user it is true: the marks go off, false is sent,
    // and a refusal puts true back.
    const bool wasFollowed = followedIds_.contains(entry.userId);
    setFollowed(entry.userId, !wasFollowed);
    spawnReported(runUserFollow(QPointer<CommunityAuthorProfilePage>(this),
                                followTurns_.send(services_.repository, entry, !wasFollowed), entry.userId,
                                !wasFollowed),
                  QStringLiteral("community-author-profile"));
}

QCoro::Task<void> CommunityAuthorProfilePage::runUserFollow(QPointer<CommunityAuthorProfilePage> page,
                                                            QCoro::Task<bool> sending, QString userId, bool follow) {
    const bool sent = co_await sending;
    if (!page || sent) co_return;
    // The state before this tap.
    page->setFollowed(userId, !follow);
}

// ---- leaving the page ----

void CommunityAuthorProfilePage::shareProfile() {
    if (!profile_ || !services_.push) return;
    // The id becomes one segment of a path, so it is percent-encoded: "a/b" turns into "a%2Fb" and
    // can't split the path. The encoded bytes are plain ASCII, which is why fromLatin1() is
    // enough.
    QList<std::pair<QString, QString>> query = {
        {QStringLiteral("title"), profile_->authorName},
        {QStringLiteral("path"), QStringLiteral("/community-author/") +
                                     QString::fromLatin1(QUrl::toPercentEncoding(profile_->authorId))}};
    // The subtitle is optional, and its key is left out rather than sent without a value.
    if (const std::optional<QString> subtitle = authorShareSubtitle(*profile_)) {
        query.append({QStringLiteral("subtitle"), *subtitle});
    }
    services_.push(QStringLiteral("entity-share"), {}, query);
}

void CommunityAuthorProfilePage::openMessageConversation() {
    if (!profile_ || !services_.push) return;
    const QString peer = text::trimmed(profile_->authorId);
    if (peer.isEmpty()) return;
    QList<std::pair<QString, QString>> query = {{QStringLiteral("peerName"), profile_->authorName}};
    const QString avatar = text::trimmed(profile_->authorAvatar.value_or(QString()));
    // A blank avatar address is left out of the query in the same way.
    if (!avatar.isEmpty()) query.append({QStringLiteral("peerAvatarUrl"), avatar});
    services_.push(QStringLiteral("message-private-conversation"), {{QStringLiteral("peerId"), peer}}, query);
}

void CommunityAuthorProfilePage::openWork(const OnlineStoreWorkItem& work) {
    const QString id = text::trimmed(storeIdentity(work));
    // Without an identity there is no detail route to fill in, so the user is told instead of
    // being sent to a page with an empty parameter.
    if (id.isEmpty()) {
        if (services_.snack) services_.snack(l10n::AppLocalizations::of().communityOpenReaderUnavailable());
        return;
    }
    if (services_.push)
        services_.push(QStringLiteral("online-work-detail"), {{QStringLiteral("storeItemId"), id}}, {});
}

void CommunityAuthorProfilePage::openUserProfile(const FollowUserItem& entry) {
    const QString id = text::trimmed(entry.userId);
    if (id.isEmpty() || !services_.push) return;
    services_.push(QStringLiteral("community-author-profile"), {{QStringLiteral("authorId"), entry.userId}},
                   {});
}

// Holds the clipboard service by shared pointer, so the copy can finish after the page has gone.
// The notice goes through the page's services and is dropped in that case.
QCoro::Task<void> CommunityAuthorProfilePage::runCopy(QPointer<CommunityAuthorProfilePage> page,
                                                      std::shared_ptr<app::AppClipboardService> clipboard,
                                                      QString id) {
    try {
        QCoro::Task<void> copying = clipboard->copyText(id);
        co_await copying;
    } catch (...) {
        // Nothing was copied, so nothing is said.
        co_return;
    }
    if (page && page->services_.snack) {
        page->services_.snack(l10n::AppLocalizations::of().communityAuthorProfileUserIdCopied());
    }
}

// ---- the cover ----

void CommunityAuthorProfilePage::changeCover() {
    // Asked again although overflowEntries() has already checked it: the session can change
    // between building the menu and the press.
    if (!services_.changeCover || !isOwnProfile()) return;
    spawnReported(runCoverChange(QPointer<CommunityAuthorProfilePage>(this), services_),
                  QStringLiteral("community-author-profile"));
}

// The coroutine runs up to its first wait inside changeCover(), so page.data() is still the live
// page when the choice starts. An empty choice ends it silently. A chosen address is first saved
// to the user's profile and shown here only once that succeeded.
QCoro::Task<void> CommunityAuthorProfilePage::runCoverChange(QPointer<CommunityAuthorProfilePage> page,
                                                             CommunityAuthorProfileServices services) {
    QCoro::Task<std::optional<QString>> choosing = services.changeCover(page.data());
    const std::optional<QString> url = co_await choosing;
    if (!page || !url) co_return;
    // Without a session nothing is applied and failure stays null, so the notice below is then
    // made from an empty exception pointer.
    bool applied = false;
    std::exception_ptr failure;
    if (services.session) {
        try {
            user::UserProfileUpdate update;
            update.coverUrl = *url;
            QCoro::Task<void> updating = services.session->updateProfile(update);
            co_await updating;
            applied = true;
        } catch (...) {
            failure = std::current_exception();
        }
    }
    if (!page) co_return;
    if (!applied) {
        if (services.snack) services.snack(social::SocialErrorPresenter::line(failure));
        co_return;
    }
    // The new address is put into the profile at hand, which spares another request. The cover is
    // made in buildHeader(), so it takes a full refresh() to show it.
    if (page->profile_) page->profile_ = page->profile_->copyWith(*url);
    page->refresh();
}

// ---- drawing ----

void CommunityAuthorProfilePage::refresh() {
    // Read before the old view goes, so that a rebuild doesn't throw the reader back to the top.
    // The ring view has no scroll area, so a reload that passes through it starts again from 0.
    const int scrolled = scroll_ != nullptr ? scroll_->verticalScrollBar()->value() : 0;
    if (view_ != nullptr) {
        view_->hide();
        // Out of the page at once; a button of it may still be in its click.
        view_->setParent(nullptr);
        view_->deleteLater();
    }
    // These point into the view just discarded. The loading and failure views make none of them,
    // and refreshListTabs(), refreshAuthorFollow(), replaceTrack() and placeTrack() take null to
    // mean that the part isn't on screen.
    scroll_ = nullptr;
    track_ = nullptr;
    trackSlot_ = nullptr;
    tabs_ = nullptr;
    followButton_ = nullptr;
    auto* view = new QWidget(this);
    view->setObjectName(QStringLiteral("community-author-profile-view"));
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (loading_) {
        column->addWidget(buildAppBar(false));
        auto* ring = new controls::AppBusyIndicator(32, view);
        ring->setObjectName(QStringLiteral("community-author-profile-loading"));
        column->addStretch(1);
        column->addWidget(ring, 0, Qt::AlignCenter);
        column->addStretch(1);
    } else if (!profile_) {
        column->addWidget(buildAppBar(false));
        // The retry replaces the panel it was pressed in, because loadProfile() calls refresh().
        // That works since the old view is deleted later and not during the press.
        auto* failed = OnlineStoreStatePanel::forFailure(
            error_.value_or(social::SocialErrorPresenter::present(std::exception_ptr())), [this] { loadProfile(); },
            services_.loginRequired, view);
        failed->setObjectName(QStringLiteral("community-author-profile-failed"));
        column->addWidget(failed, 1);
    } else {
        column->addWidget(buildAppBar(true));
        column->addWidget(buildProfileView(), 1);
    }
    layout()->addWidget(view);
    // Now, not when the layout gets to it: the old view is already gone.
    view->show();
    view_ = view;
    if (scroll_ != nullptr) {
        // setValue() signals nothing when the value stays the same, for example 0, so the track is
        // placed outright as well.
        scroll_->verticalScrollBar()->setValue(scrolled);
        placeTrack();
    }
    Q_EMIT shown();
}

// The list tabs and their counts in place: the scroll position and the other tabs stay.
void CommunityAuthorProfilePage::refreshListTabs() {
    // tabs_ is null behind the ring and the failure panel; refresh() then draws whatever loading_
    // and profile_ call for.
    if (tabs_ == nullptr) {
        refresh();
        return;
    }
    // The works tab isn't among these, as its data comes with the profile and not with the lists.
    replaceTab(favoritesTab, buildFavoritesTab());
    replaceTab(followingTab, buildFollowList(followingModel_, true));
    replaceTab(followersTab, buildFollowList(followersModel_, false));
    replaceTrack();
    Q_EMIT shown();
}

// The follow button and the follower count in place.
void CommunityAuthorProfilePage::refreshAuthorFollow() {
    // The own profile has an edit button in place of followButton_, so the pointer can be null
    // with a profile on screen too.
    if (followButton_ == nullptr || !profile_) {
        refresh();
        return;
    }
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    followButton_->setText(profile_->isFollowed ? texts.communityAuthorUnfollow() : texts.communityAuthorFollow());
    followButton_->setEnabled(!followBusy_);
    replaceTrack();
    Q_EMIT shown();
}

void CommunityAuthorProfilePage::replaceTab(int index, QWidget* fresh) {
    QWidget* old = tabs_->widget(index);
    // The fresh page goes in at index and pushes the old one up by one; removing the old one then
    // closes the gap. Replacing page 2 puts the fresh one at 2, the old at 3 and the followers at
    // 4, and after the removal the followers are back at 3. Indexes outside the swap end as they
    // began, which selectTab() relies on.
    tabs_->insertWidget(index, fresh);
    if (old != nullptr) {
        tabs_->removeWidget(old);
        // removeWidget() neither deletes the page nor takes it from its parent, so both are left
        // to do here.
        old->hide();
        old->deleteLater();
    }
    // The stack shifts its current index as pages come and go, so the chosen tab is set again.
    tabs_->setCurrentIndex(tab_);
}

void CommunityAuthorProfilePage::replaceTrack() {
    if (track_ == nullptr) return;
    QWidget* holder = track_->parentWidget();
    track_->hide();
    // Deleted later and not at once: a click on one of its labels can lead here through
    // selectTab() and runFavorites().
    track_->deleteLater();
    track_ = buildTabTrack();
    // Qt hides a widget given a new parent, hence the show(). No layout holds the track, so it
    // must be raised above the scroll area and given its geometry by placeTrack().
    track_->setParent(holder);
    track_->show();
    track_->raise();
    placeTrack();
}

// withMenu is false while there is no profile to share; the menu button is still created, but
// hidden.
QWidget* CommunityAuthorProfilePage::buildAppBar(bool withMenu) {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("community-author-profile-bar"));
    bar->setFixedHeight(56);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 4, 8, 4);
    auto* back = new controls::SharedAppBarBackButton([this] { leave(); }, std::nullopt, 0, bar);
    back->setObjectName(QStringLiteral("community-author-profile-back"));
    row->addWidget(back);
    QLabel* title = plainLabel(texts.communityAuthorProfileTitle(),
                               QStringLiteral("community-author-profile-title"), bar);
    title->setAlignment(Qt::AlignCenter);
    title->setProperty("appText", QStringLiteral("titleMedium"));
    row->addWidget(title, 1);
    auto* menu = new QToolButton(bar);
    menu->setObjectName(QStringLiteral("community-author-profile-menu"));
    menu->setFixedSize(controls::SharedAppBarBackButton::kStandardSide,
                       controls::SharedAppBarBackButton::kStandardSide);
    menu->setAutoRaise(true);
    menu->setToolTip(l10n::textOf(QStringLiteral("commonMore")));
    menu->setIcon(appearance::AppIcon::icon(appearance::AppIconRole::more, scheme().onSurface, 22));
    menu->setIconSize(QSize(22, 22));
    // Hidden, it still keeps its room, so the title stays centred.
    QSizePolicy keepRoom = menu->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    menu->setSizePolicy(keepRoom);
    menu->setVisible(withMenu);
    if (withMenu) {
        // Made a child of the button, because setMenu() doesn't take ownership of the menu.
        auto* entries = new QMenu(menu);
        // The entries are settled when the bar is built, so a change of session shows in the menu
        // after the next refresh().
        for (const QString& entry : overflowEntries()) {
            QAction* action = nullptr;
            if (entry == u"cover") {
                action = entries->addAction(
                    appearance::AppIcon::icon(appearance::AppIconRole::camera, scheme().onSurface, 18),
                    texts.communityAuthorProfileChangeCover());
                action->setObjectName(QStringLiteral("community-author-profile-change-cover"));
                connect(action, &QAction::triggered, this, [this] { changeCover(); });
            } else {
                action = entries->addAction(
                    appearance::AppIcon::icon(appearance::AppIconRole::share, scheme().onSurface, 18),
                    l10n::textOf(QStringLiteral("communityShareAction")));
                action->setObjectName(QStringLiteral("community-author-profile-share"));
                connect(action, &QAction::triggered, this, [this] { shareProfile(); });
            }
        }
        menu->setMenu(entries);
        menu->setPopupMode(QToolButton::InstantPopup);
    }
    row->addWidget(menu);
    return bar;
}

// The scroll area sits in the holder's layout, with the track as a loose child on top of it.
// trackSlot_ is an empty strip of the same height inside the scrolled content: it keeps the room
// free and tells placeTrack() where the track belongs. Needs profile_, which the header, the track
// and the works tab read.
QWidget* CommunityAuthorProfilePage::buildProfileView() {
    auto* holder = new QWidget;
    auto* holderLayout = new QVBoxLayout(holder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    // Has to exist before buildHeader(), which fits the band to the height of its viewport.
    scroll_ = new QScrollArea(holder);
    scroll_->setObjectName(QStringLiteral("community-author-profile-scroll"));
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 24);
    column->setSpacing(0);
    column->addWidget(buildHeader());
    trackSlot_ = new QWidget(content);
    trackSlot_->setFixedHeight(author_profile::kTrackHeight);
    column->addWidget(trackSlot_);
    tabs_ = new QStackedWidget(content);
    tabs_->setObjectName(QStringLiteral("community-author-tab-views"));
    // Added in the order of the tab numbers, since tab_, selectTab() and replaceTab() use them as
    // stack indexes.
    tabs_->addWidget(buildWorksTab());
    tabs_->addWidget(buildFavoritesTab());
    tabs_->addWidget(buildFollowList(followingModel_, true));
    tabs_->addWidget(buildFollowList(followersModel_, false));
    tabs_->setCurrentIndex(tab_);
    column->addWidget(tabs_);
    column->addStretch(1);
    scroll_->setWidget(content);
    holderLayout->addWidget(scroll_);
    // Above the scroll view: it stays at the top once the header scrolled away.
    track_ = buildTabTrack();
    track_->setParent(holder);
    track_->raise();
    // The connection ends with the scroll bar, so rebuilding the view doesn't pile up calls.
    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { placeTrack(); });
    // Only the works tab reloads the profile by a pull.
    auto* pull = new controls::PullToRefreshWatcher(scroll_);
    connect(pull, &controls::PullToRefreshWatcher::pulled, this, [this] {
        if (tab_ == worksTab && !loading_) loadProfile();
    });
    // The slot moves when the header changes height, and the viewport can be resized while the
    // page is not. Neither shows in the page's own resizeEvent(), so both are watched.
    trackSlot_->installEventFilter(this);
    scroll_->viewport()->installEventFilter(this);
    return holder;
}

// Watches just the current slot and viewport. Parts of a discarded view can still send events
// until they are deleted, and these match neither pointer. The event always goes on to the base
// class, so watching never swallows it.
bool CommunityAuthorProfilePage::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == trackSlot_ || (scroll_ != nullptr && watched == scroll_->viewport())) &&
        (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
        if (band_ != nullptr && watched == scroll_->viewport()) {
            band_->fitToPageHeight(scroll_->viewport()->height());
        }
        placeTrack();
    }
    return QWidget::eventFilter(watched, event);
}

void CommunityAuthorProfilePage::placeTrack() {
    if (track_ == nullptr || trackSlot_ == nullptr || scroll_ == nullptr) return;
    // The slot's y counts from the top of the content. With the slot at 300, a scroll of 120 puts
    // the track at 180; a scroll of 340 would give -40, and the bound holds it at 0, the top of
    // the page.
    const int y = std::max(0, trackSlot_->y() - scroll_->verticalScrollBar()->value());
    track_->setGeometry(0, y, scroll_->viewport()->width(), author_profile::kTrackHeight);
}

QWidget* CommunityAuthorProfilePage::buildHeader() {
    // The reference serves while the header is being built. profile_ can be replaced later, so
    // handlers that run afterwards go through the page or keep a copy.
    const OnlineStoreAuthorProfile& profile = *profile_;
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("community-author-header"));
    auto* column = new QVBoxLayout(header);
    column->setContentsMargins(0, 0, 0, 12);
    column->setSpacing(8);
    auto* cover =
        new AuthorCover(authorCoverImage(profile), profile.bio, services_.imageLoader.get(), nullptr);
    auto* initial = new AuthorInitialTile(authorInitial(profile.authorName));
    // The avatar takes a radius, so it gets half the side, as a floating-point division to keep an
    // odd side exact; the fixed size below is the whole side.
    auto* avatar =
        new cards::UserAvatar(profile.authorAvatar.value_or(QString()), author_profile::kAvatarSide / 2.0,
                              initial, services_.imageLoader.get(), nullptr);
    avatar->setObjectName(QStringLiteral("community-author-avatar"));
    avatar->setFixedSize(author_profile::kAvatarSide, author_profile::kAvatarSide);

    auto* identity = new QWidget(header);
    auto* identityRow = new QHBoxLayout(identity);
    identityRow->setContentsMargins(0, 0, 24, 0);
    identityRow->setSpacing(12);
    auto* nameColumn = new QVBoxLayout;
    nameColumn->setSpacing(6);
    auto* nameRow = new QHBoxLayout;
    nameRow->setSpacing(8);
    auto* name = new AuthorNameLabel(profile.authorName, identity);
    name->setObjectName(QStringLiteral("community-author-name"));
    name->setProperty("appText", QStringLiteral("titleLarge"));
    // Lets the name shrink to its minimum when the row is tight. When there is room to spare, the
    // stretch after the badge takes it, so the badge stays right beside the name.
    name->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    nameRow->addWidget(name);
    auto* badge = new controls::AppPillLabel(authorBadgeLabel(profile), identity);
    badge->setObjectName(QStringLiteral("community-author-badge"));
    nameRow->addWidget(badge, 0, Qt::AlignVCenter);
    nameRow->addStretch(1);
    // Following or messaging oneself makes no sense, so the own profile offers editing in place of
    // both.
    if (isOwnProfile()) {
        QPushButton* edit = smallButton(texts.communityAuthorProfileEdit(),
                                        QStringLiteral("community-author-edit"), true, identity);
        connect(edit, &QPushButton::clicked, this, [this] {
            if (services_.push) services_.push(QStringLiteral("user-profile"), {}, {});
        });
        nameRow->addWidget(edit);
    } else {
        QPushButton* follow =
            smallButton(profile.isFollowed ? texts.communityAuthorUnfollow() : texts.communityAuthorFollow(),
                        QStringLiteral("community-author-follow"), false, identity);
        // A rebuild can fall into a pending follow request, and the new button must then start
        // disabled like the one it replaces.
        follow->setEnabled(!followBusy_);
        followButton_ = follow;
        connect(follow, &QPushButton::clicked, this, &CommunityAuthorProfilePage::toggleAuthorFollow);
        nameRow->addWidget(follow);
        auto* message = new QToolButton(identity);
        message->setObjectName(QStringLiteral("community-author-message"));
        message->setToolTip(texts.communityAuthorProfileMessageAction());
        message->setIcon(appearance::AppIcon::icon(appearance::AppIconRole::mail, scheme().onSurface, 20));
        message->setIconSize(QSize(20, 20));
        message->setFixedSize(40, 40);
        connect(message, &QToolButton::clicked, this, &CommunityAuthorProfilePage::openMessageConversation);
        nameRow->addWidget(message);
    }
    nameColumn->addLayout(nameRow);

    auto* details = new QHBoxLayout;
    details->setSpacing(12);
    const QString authorId = text::trimmed(profile.authorId);
    if (services_.growthBadge && !authorId.isEmpty()) {
        // The callback may give no widget, in which case the line starts with the number.
        if (QWidget* growth = services_.growthBadge(profile.authorId, identity)) {
            growth->setObjectName(QStringLiteral("growth-public-") + profile.authorId);
            details->addWidget(growth);
        }
    }
    if (profile.quilloryNumericId && !profile.quilloryNumericId->isEmpty()) {
        const QString number = *profile.quilloryNumericId;
        QLabel* idLine = plainLabel(
            texts.communityAuthorProfileUserIdLabel() + QStringLiteral(" · ") + number,
            QStringLiteral("author-numeric-id"), identity);
        idLine->setProperty("appText", QStringLiteral("bodySmall"));
        details->addWidget(idLine);
        auto* copy = new QToolButton(identity);
        copy->setObjectName(QStringLiteral("author-numeric-id-copy"));
        copy->setAutoRaise(true);
        copy->setToolTip(texts.communityAuthorProfileUserIdCopy());
        copy->setIcon(
            appearance::AppIcon::icon(appearance::AppIconRole::copy, scheme().onSurfaceVariant, 16));
        copy->setIconSize(QSize(16, 16));
        // The number is captured by value, because a reload can replace profile_ before the button
        // is pressed.
        connect(copy, &QToolButton::clicked, this, [this, number] {
            if (services_.clipboard) {
                spawnReported(
                    runCopy(QPointer<CommunityAuthorProfilePage>(this), services_.clipboard, number),
                    QStringLiteral("community-author-profile"));
            }
        });
        details->addWidget(copy);
    }
    details->addStretch(1);
    nameColumn->addLayout(details);
    identityRow->addLayout(nameColumn, 1);
    band_ = new AuthorBand(cover, avatar, identity, header);
    // A first fit to the height known now; eventFilter() repeats it when the viewport is resized.
    if (scroll_ != nullptr) band_->fitToPageHeight(scroll_->viewport()->height());
    column->addWidget(band_);
    return header;
}

QWidget* CommunityAuthorProfilePage::buildTabTrack() {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    const OnlineStoreAuthorProfile& profile = *profile_;
    auto* track = new AuthorTabTrack(nullptr);
    auto* row = new QHBoxLayout(track);
    row->setContentsMargins(22, 6, 22, 6);
    row->setSpacing(4);
    auto* group = new QButtonGroup(track);
    // Three counts are the profile's own figures. The favorites count is the length of the loaded
    // list, so it changes when that list arrives, which is why refreshListTabs() replaces the
    // track too.
    const std::pair<QString, qint64> tabs[] = {
        {texts.communityAuthorProfileWorksTitle(), profile.workCount},
        {texts.communityAuthorProfileTabFavorites(), favorites_.size()},
        {texts.communityAuthorProfileFollowing(), profile.followingCount},
        {texts.communityAuthorProfileFollowers(), profile.followerCount}};
    // One number serves as the button's id, its tabIndex property and the tab's place in the
    // stack, so this row must keep the order of the pages in buildProfileView().
    int index = 0;
    for (const auto& [title, count] : tabs) {
        auto* label = new AuthorTabLabel(title, count, track);
        label->setObjectName(QStringLiteral("community-author-tab-%1").arg(index));
        label->setProperty("tabIndex", index);
        // Taken from tab_, so the selection survives a new track.
        label->setChecked(index == tab_);
        group->addButton(label, index);
        row->addWidget(label, 1);
        ++index;
    }
    connect(group, &QButtonGroup::idClicked, this, &CommunityAuthorProfilePage::selectTab);
    return track;
}

QWidget* CommunityAuthorProfilePage::buildWorksTab() {
    AuthorWorkGridInputs inputs;
    // A copy of the works, so the grid shows the profile as it was when the tab was built.
    inputs.works = QList<OnlineStoreWorkItem>(profile_->works.begin(), profile_->works.end());
    inputs.emptyText = l10n::AppLocalizations::of().communityAuthorProfileEmptyWorks();
    inputs.imageLoader = services_.imageLoader.get();
    inputs.coverArt = services_.workCoverArt;
    inputs.onOpen = [this](const OnlineStoreWorkItem& work) { openWork(work); };
    QWidget* grid = buildAuthorWorkGrid(std::move(inputs));
    grid->setObjectName(QStringLiteral("community-author-works"));
    return grid;
}

QWidget* CommunityAuthorProfilePage::buildFavoritesTab() {
    if (favorites_.isEmpty()) {
        return placeholderTab(l10n::AppLocalizations::of().communityAuthorProfileEmptyFavorites(),
                              QStringLiteral("community-author-favorites-empty"));
    }
    // No empty text is given here, because an empty list has already been answered with the
    // placeholder.
    AuthorWorkGridInputs inputs;
    inputs.works = favorites_;
    inputs.favorites = true;
    inputs.imageLoader = services_.imageLoader.get();
    inputs.coverArt = services_.workCoverArt;
    inputs.onOpen = [this](const OnlineStoreWorkItem& work) { openWork(work); };
    QWidget* grid = buildAuthorWorkGrid(std::move(inputs));
    grid->setObjectName(QStringLiteral("community-author-favorites"));
    return grid;
}

// followingList picks only the texts and object names; the caller has to pass the model that goes
// with it.
QWidget* CommunityAuthorProfilePage::buildFollowList(CommunityAuthorFollowModel* model, bool followingList) {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    // An empty model gets a placeholder and no grid, so a list that fills up later shows only once
    // its tab is built again.
    if (model->rowCount() == 0) {
        return placeholderTab(followingList ? texts.communityAuthorProfileFollowingEmpty()
                                            : texts.communityAuthorProfileFollowersEmpty(),
                              followingList ? QStringLiteral("community-author-following-empty")
                                            : QStringLiteral("community-author-followers-empty"));
    }
    // setViewerId() announces no change to the views, so it comes before the grid first reads
    // HasActionRole.
    model->setViewerId(signedInUserId());
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(16, 12, 16, 0);
    auto* grid = new AuthorFollowGrid(box);
    grid->setObjectName(followingList ? QStringLiteral("community-author-following")
                                      : QStringLiteral("community-author-followers"));
    grid->setModel(model);
    grid->setItemDelegate(new CommunityAuthorFollowCellDelegate(
        [this, model](int row) {
            // The delegate hands over a bare row number, so it is checked against the entries the
            // model holds at the press.
            if (row >= 0 && row < model->entries().size()) openUserProfile(model->entries()[row]);
        },
        [this, model](int row) {
            if (row >= 0 && row < model->entries().size()) toggleUserFollow(model->entries()[row]);
        },
        grid));
    // Has to follow setModel(), as the height is taken from the model's row count; without a model
    // it would come to 4 pixels.
    grid->fit();
    column->addWidget(grid);
    column->addStretch(1);
    return box;
}

}  // namespace quillory::online_store

#include "moc_community_author_profile_page.cpp"

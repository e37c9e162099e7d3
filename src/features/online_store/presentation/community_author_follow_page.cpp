/*
 * Shows one of an author's two follow lists under a bar with a back button, in a stack of three
 * bodies: ring, message and list. The constructor builds the widgets; the first showEvent() starts
 * runLoad(), which stores either users or an error, clears loading_ and lets showState() pick the
 * body. The delegate hands row numbers to openProfile() and toggle(); a toggle changes the model
 * first, and runToggle() puts it back when the sending reports false. The coroutines are static
 * and hold the page by QPointer, since it can be deleted while they wait.
 */
#include "features/online_store/presentation/community_author_follow_page.h"

#include "core/text.h"
#include "core/uncaught_failure.h"
#include "features/online_store/data/online_store_repository.h"
#include "features/online_store/presentation/community_author_follow_delegate.h"
#include "features/online_store/presentation/community_author_follow_model.h"
#include "l10n/app_localizations.h"
#include "shared/controls/app_busy_indicator.h"
#include "shared/controls/shared_app_bar_back_button.h"
#include "shared/images/avatar_picture_cache.h"
#include "shell/app_navigator.h"
#include "shell/shell_chrome_scope.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <cmath>

namespace quillory::online_store {
namespace {

// The order in which the constructor adds the pages to body_; showState() passes these values to
// setCurrentIndex(), so the two must change together.
enum Body { loadingBody = 0, messageBody = 1, listBody = 2 };

// A list whose rows end above a bottom padding.
class PaddedListView final : public QListView {
public:
    using QListView::QListView;
    using QListView::setViewportMargins;
};

}  // namespace

CommunityAuthorFollowPage::CommunityAuthorFollowPage(CommunityAuthorFollowServices services, QString authorId,
                                                     bool followers, QWidget* parent)
    : QWidget(parent), services_(std::move(services)), authorId_(std::move(authorId)), followers_(followers) {
    setObjectName(QStringLiteral("community-author-follow-page"));
    setProperty("appRole", QStringLiteral("page"));
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("community-author-follow-bar"));
    bar->setFixedHeight(56);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 4, 8, 4);
    auto* back = new controls::SharedAppBarBackButton(
        [this] {
            // The navigator is looked up at the press, not stored; without one, or with nothing to
            // pop, the press does nothing.
            app::AppNavigator* navigator = services_.navigator ? services_.navigator() : nullptr;
            if (navigator != nullptr && navigator->canPop()) navigator->pop();
        },
        std::nullopt, 0, bar);
    back->setObjectName(QStringLiteral("community-author-follow-back"));
    row->addWidget(back);
    auto* title = new QLabel(
        followers_ ? texts.communityAuthorProfileFollowers() : texts.communityAuthorProfileFollowing(), bar);
    title->setObjectName(QStringLiteral("community-author-follow-title"));
    title->setProperty("appText", QStringLiteral("titleMedium"));
    row->addWidget(title, 1);
    column->addWidget(bar);

    body_ = new QStackedWidget(this);
    auto* loading = new QWidget(body_);
    auto* loadingColumn = new QVBoxLayout(loading);
    auto* ring = new controls::AppBusyIndicator(32, loading);
    ring->setObjectName(QStringLiteral("community-author-follow-loading"));
    loadingColumn->addWidget(ring, 0, Qt::AlignCenter);
    body_->addWidget(loading);
    message_ = new QLabel(body_);
    message_->setObjectName(QStringLiteral("community-author-follow-message"));
    message_->setAlignment(Qt::AlignCenter);
    message_->setWordWrap(true);
    body_->addWidget(message_);

    model_ = new CommunityAuthorFollowModel(this);
    // Model and cache are both children of the page, so the model's plain pointer to the cache
    // holds while the page lives.
    model_->setAvatarPictures(new images::AvatarPictureCache(services_.imageLoader.get(), this));
    auto* list = new PaddedListView(body_);
    list_ = list;
    list_->setObjectName(QStringLiteral("community-author-follow-list"));
    list_->setFrameShape(QFrame::NoFrame);
    // Lets the view measure one row and reuse its size, so the delegate must give the rows one
    // common height.
    list_->setUniformItemSizes(true);
    list_->setMouseTracking(true);
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->setModel(model_);
    list_->setItemDelegate(new CommunityAuthorFollowDelegate([this](int index) { openProfile(index); },
                                                             [this](int index) { toggle(index); }, list_));
    body_->addWidget(list_);
    column->addWidget(body_, 1);
    showState();
}

CommunityAuthorFollowPage::~CommunityAuthorFollowPage() = default;

void CommunityAuthorFollowPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    placePadding();
    if (const app::ShellChromeScope* scope = app::ShellChromeScope::of(this)) {
        // Runs again at later shows. UniqueConnection keeps it to one connection, and it needs a
        // member function pointer: Qt can't compare lambdas.
        connect(scope, &app::ShellChromeScope::bottomOverlapChanged, this,
                &CommunityAuthorFollowPage::placePadding, Qt::UniqueConnection);
    }
    // A page hidden and shown again keeps its rows; the load starts just once.
    if (started_) return;
    started_ = true;
    spawnReported(
        runLoad(QPointer<CommunityAuthorFollowPage>(this), services_.repository, authorId_, followers_),
        QStringLiteral("community-author-follow"));
}

void CommunityAuthorFollowPage::placePadding() {
    // The last row stays above the shell's bottom chrome.
    const int bottom = 24 + int(std::lround(app::ShellChromeScope::bottomOverlapOf(this)));
    // setViewportMargins() is protected in Qt, which is why the list is a PaddedListView; the cast
    // holds because the constructor makes no other kind. An overlap of 56.4 gives a margin of 24 +
    // 56 = 80.
    static_cast<PaddedListView*>(list_)->setViewportMargins(0, 0, 0, bottom);
}

// The arguments are copies kept by the coroutine, so the repository and the id last through the
// wait without the page. The page is touched only after the check that it still exists.
QCoro::Task<void> CommunityAuthorFollowPage::runLoad(QPointer<CommunityAuthorFollowPage> page,
                                                     std::shared_ptr<OnlineStoreRepository> repository,
                                                     QString authorId, bool followers) {
    QList<FollowUserItem> users;
    std::exception_ptr failure;
    try {
        if (followers) {
            QCoro::Task<QList<FollowUserItem>> listing = repository->listAuthorFollowers(authorId);
            users = co_await listing;
        } else {
            QCoro::Task<QList<FollowUserItem>> listing = repository->listAuthorFollowing(authorId);
            users = co_await listing;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!page) co_return;
    if (failure) {
        page->error_ = social::SocialErrorPresenter::present(failure);
    } else {
        page->model_->setEntries(users);
    }
    page->loading_ = false;
    page->showState();
    // Comes last, so a listener finds isLoading(), the model and the body already settled.
    Q_EMIT page->loaded();
}

void CommunityAuthorFollowPage::showState() {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    // The order matters: while loading, and after a failure, the model has no rows either, so
    // testing for an empty model first would tell the user that the author has no followers.
    if (loading_) {
        body_->setCurrentIndex(loadingBody);
    } else if (error_) {
        message_->setText(error_->line());
        body_->setCurrentIndex(messageBody);
    } else if (model_->rowCount() == 0) {
        message_->setText(followers_ ? texts.communityAuthorProfileFollowersEmpty()
                                     : texts.communityAuthorProfileFollowingEmpty());
        body_->setCurrentIndex(messageBody);
    } else {
        body_->setCurrentIndex(listBody);
    }
}

void CommunityAuthorFollowPage::openProfile(int row) {
    if (row < 0 || row >= model_->entries().size()) return;
    const QString id = text::trimmed(model_->entries()[row].userId);
    // A blank id names no profile, so the press is dropped.
    if (id.isEmpty() || !services_.push) return;
    services_.push(QStringLiteral("community-author-profile"), {{QStringLiteral("authorId"), id}});
}

void CommunityAuthorFollowPage::toggle(int row) {
    if (row < 0 || row >= model_->entries().size()) return;
    // A copy, so that it doesn't hang on the model's list while setFollowed() signals the views.
    const FollowUserItem entry = model_->entries()[row];
    // The rule that gives a row its button is asked again here, because toggle() is public and can
    // be called for any row.
    if (!model_->index(row).data(CommunityAuthorFollowModel::HasActionRole).toBool()) return;
    const bool follow = !model_->isFollowed(entry.userId);
    model_->setFollowed(entry.userId, follow);
    spawnReported(runToggle(QPointer<CommunityAuthorFollowPage>(this),
                            followTurns_.send(services_.repository, entry, follow), entry.userId, follow),
                  QStringLiteral("community-author-follow"));
}

QCoro::Task<void> CommunityAuthorFollowPage::runToggle(QPointer<CommunityAuthorFollowPage> page,
                                                       QCoro::Task<bool> sending, QString userId, bool follow) {
    const bool sent = co_await sending;
    // The state before this tap.
    if (page && !sent) page->model_->setFollowed(userId, !follow);
}

}  // namespace quillory::online_store

#include "moc_community_author_follow_page.cpp"

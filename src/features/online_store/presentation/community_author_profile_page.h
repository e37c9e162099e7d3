#pragma once
// One author's public page: the header (cover band, avatar, name and badge,
// follow and message or, on one's own page, edit; the growth badge and the
// numeric id) over four tabs: works, favourites, following, followers.
// Listed users can be followed; taps on one user are sent one after another.

#include "features/online_store/presentation/author_follow_turns.h"
#include "features/online_store/presentation/store_work_cover_art.h"
#include "features/online_store/domain/online_store_author_profile.h"
#include "features/social_core/domain/social_error_presenter.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

class QPushButton;
class QScrollArea;
class QStackedWidget;

namespace quillory::app {
class AppClipboardService;
class AppNavigator;
}  // namespace quillory::app
namespace quillory::images {
class ImageLoader;
}
namespace quillory::user {
class UserSessionController;
}

namespace quillory::online_store {

class AuthorBand;
class CommunityAuthorFollowModel;
class OnlineStoreRepository;

using StorePushRoute =
    std::function<void(const QString& routeName, const QHash<QString, QString>& pathParameters,
                       const QList<std::pair<QString, QString>>& queryParameters)>;

struct CommunityAuthorProfileServices {
    std::shared_ptr<OnlineStoreRepository> repository;
    // The signed-in user and the cover's profile update; none reads as signed out.
    std::shared_ptr<user::UserSessionController> session;
    StorePushRoute push;
    // Back; without a page below, go takes the fallback location.
    std::function<app::AppNavigator*()> navigator;
    std::function<void(const QString& location)> go;
    std::function<void(const QString& text)> snack;
    // A refused follow: sign-in for a guest, the retry notice otherwise.
    std::function<void()> loginRequired;
    std::shared_ptr<app::AppClipboardService> clipboard;
    std::shared_ptr<images::ImageLoader> imageLoader;
    // The works' library covers by their store genre and picture; none draws the cards' own.
    StoreWorkCoverArt workCoverArt;
    // The author's public growth badge; none without a growth repository.
    std::function<QWidget*(const QString& authorId, QWidget* parent)> growthBadge;
    // Picks, prepares and uploads a new cover; its address or none. None without upload storage.
    std::function<QCoro::Task<std::optional<QString>>(QWidget* context)> changeCover;
};

class CommunityAuthorProfilePage final : public QWidget {
    Q_OBJECT

public:
    enum Tab { worksTab = 0, favoritesTab = 1, followingTab = 2, followersTab = 3 };

    CommunityAuthorProfilePage(CommunityAuthorProfileServices services, QString authorId,
                               std::optional<QString> returnTo, QWidget* parent = nullptr);
    ~CommunityAuthorProfilePage() override;

    const std::optional<OnlineStoreAuthorProfile>& profile() const { return profile_; }
    bool isLoading() const { return loading_; }
    const std::optional<social::SocialErrorNotice>& error() const { return error_; }
    const QList<FollowUserItem>& followers() const { return followers_; }
    const QList<FollowUserItem>& following() const { return following_; }
    const QList<OnlineStoreWorkItem>& favorites() const { return favorites_; }
    const QSet<QString>& followedIds() const { return followedIds_; }
    // The rows of the following and followers tabs.
    const CommunityAuthorFollowModel& followingModel() const { return *followingModel_; }
    const CommunityAuthorFollowModel& followersModel() const { return *followersModel_; }
    bool isOwnProfile() const;
    // "/invite" when the page came from there, else "/community-home".
    QString fallbackLocation() const;
    int currentTab() const { return tab_; }
    // The menu's entries by value ("cover", "share"), in order.
    QStringList overflowEntries() const;

    void loadProfile();
    void selectTab(int tab);
    void toggleAuthorFollow();
    void toggleUserFollow(const FollowUserItem& entry);
    void shareProfile();
    void openMessageConversation();
    void changeCover();
    void leave();

Q_SIGNALS:
    // What the page shows changed (a load, a list, a follow, the cover).
    void shown();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Keeps the tab track on its slot, or at the top once the slot scrolled away.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static QCoro::Task<void> runLoad(QPointer<CommunityAuthorProfilePage> page,
                                     std::shared_ptr<OnlineStoreRepository> repository, QString authorId);
    static QCoro::Task<void> runLists(QPointer<CommunityAuthorProfilePage> page,
                                      std::shared_ptr<OnlineStoreRepository> repository, QString authorId);
    static QCoro::Task<void> runFavorites(QPointer<CommunityAuthorProfilePage> page,
                                          std::shared_ptr<OnlineStoreRepository> repository,
                                          QString authorId);
    static QCoro::Task<void> runAuthorFollow(QPointer<CommunityAuthorProfilePage> page,
                                             CommunityAuthorProfileServices services,
                                             OnlineStoreAuthorProfile profile);
    static QCoro::Task<void> runUserFollow(QPointer<CommunityAuthorProfilePage> page, QCoro::Task<bool> sending,
                                           QString userId, bool follow);
    static QCoro::Task<void> runCopy(QPointer<CommunityAuthorProfilePage> page,
                                     std::shared_ptr<app::AppClipboardService> clipboard, QString id);
    static QCoro::Task<void> runCoverChange(QPointer<CommunityAuthorProfilePage> page,
                                            CommunityAuthorProfileServices services);
    QString signedInUserId() const;
    void openWork(const OnlineStoreWorkItem& work);
    void openUserProfile(const FollowUserItem& entry);
    void refresh();
    void refreshListTabs();
    void refreshAuthorFollow();
    void replaceTab(int index, QWidget* fresh);
    void replaceTrack();
    QWidget* buildAppBar(bool withMenu);
    QWidget* buildProfileView();
    QWidget* buildHeader();
    QWidget* buildTabTrack();
    QWidget* buildWorksTab();
    QWidget* buildFavoritesTab();
    QWidget* buildFollowList(CommunityAuthorFollowModel* model, bool followingList);
    void setFollowed(const QString& userId, bool followed);
    void placeTrack();

    CommunityAuthorProfileServices services_;
    QString authorId_;
    std::optional<QString> returnTo_;
    std::optional<OnlineStoreAuthorProfile> profile_;
    bool loading_ = true;
    bool followBusy_ = false;
    bool started_ = false;
    std::optional<social::SocialErrorNotice> error_;
    QList<FollowUserItem> followers_;
    QList<FollowUserItem> following_;
    QList<OnlineStoreWorkItem> favorites_;
    QSet<QString> followedIds_;
    AuthorFollowTurns followTurns_;
    CommunityAuthorFollowModel* followingModel_ = nullptr;
    CommunityAuthorFollowModel* followersModel_ = nullptr;
    int tab_ = worksTab;
    QWidget* view_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* track_ = nullptr;
    QWidget* trackSlot_ = nullptr;
    QPointer<AuthorBand> band_;
    QStackedWidget* tabs_ = nullptr;
    QPushButton* followButton_ = nullptr;
};

}  // namespace quillory::online_store

#pragma once
// The screen of one academy ("/community/:id"): its header background with
// name, visibility, counts and description under an app bar that fades in
// as the page scrolls, a segmented tab bar that pins under the bar, the tabs,
// the post and submit actions, the message centre and the overflow menu.
// Five parts load together and show in one redraw; a failed load shows the
// retry panel while the records of an earlier load stay.

#include "core/clock.h"
#include "features/community/domain/community_list_item.h"
#include "features/community/domain/community_member_access.h"
#include "features/community/domain/community_member_item.h"
#include "features/community/presentation/community_forum_activity_tab.h"
#include "features/community/presentation/community_page_parts.h"
#include "features/community/presentation/community_work_tabs.h"
#include "features/social_core/domain/community_policy_snapshot.h"
#include "features/story/domain/nouvra_work.h"
#include "shared/cards/community_header_background_renderer.h"
#include "shell/app_confirm_dialog.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;

namespace quillory::message {
class MessageUnreadNotifier;
}
namespace quillory::story {
class StoryWorkspaceRepository;
}
namespace quillory::user {
class UserSessionController;
}

namespace quillory::community {

class CommunityRepository;
class CommunityImmersiveAppBar;
class CommunityImmersiveIcon;
class CommunitySegmentTabBar;
class CommunityDetailCoverHeader;
class CommunityMembershipButton;
class CommunityMembersList;
class CommunityMemberActions;

enum class CommunityDetailPageTab { activity, works, featured, members };

struct CommunityDetailServices {
    CommunityPageServices page;
    std::shared_ptr<CommunityRepository> repository;
    // The sign-in reaction; none: no reaction.
    std::shared_ptr<user::UserSessionController> session;
    // The bell's badge; none: no badge.
    QPointer<message::MessageUnreadNotifier> unread;
    // The submit picker's works; none: the picker finds none.
    std::shared_ptr<story::StoryWorkspaceRepository> workspace;
    cards::CommunityHeaderPictureSources pictures;
    // A named route with path and query parameters.
    std::function<void(const QString& name, const QHash<QString, QString>& path,
                       const QList<std::pair<QString, QString>>& query)>
        push;
    // A location of the shell ("/home").
    std::function<void(const QString& location)> go;
    // A notice that stays until it is closed or its action used.
    std::function<void(const QString& text, const QString& actionLabel, std::function<void()> action)> snackWithAction;
    // The background sheet over the page: the chosen background, or none.
    std::function<QCoro::Task<std::optional<CommunityHeaderBackground>>(QWidget* anchor,
                                                                        CommunityHeaderBackground current)>
        chooseHeaderBackground;
    // A picture file prepared and uploaded: its address, or none (also with no uploader).
    std::function<QCoro::Task<std::optional<QString>>(QString path)> uploadCoverFile;
    // The submit picker's sheet: the chosen work's id, or none when dismissed.
    std::function<QCoro::Task<std::optional<QString>>(QWidget* anchor, std::vector<library::NouvraWork> works)>
        pickWork;
    // Back from the page: pop, else the fallback.
    std::function<void()> back;
    // The forum tab's services; without a repository the activity tab shows the empty panel.
    CommunityForumTabServices forum;
    // The link's invitation code (query "inviteCode") and inviter code (query "invite").
    std::optional<QString> inviteCode;
    std::optional<QString> inviterCode;
    // The sign-in page, coming back here afterwards.
    std::function<void()> openLogin;
    // The invitation code dialog over the page, prefilled: the code, or none when cancelled.
    std::function<QCoro::Task<std::optional<QString>>(QWidget* anchor, QString prefill)> askInviteCode;
    // The works and featured tabs; none shows their empty panels and reads no works.
    CommunityWorkTabsFactory workTabs;
    // The members tab's questions; none asks with the app's dialog.
    std::function<QCoro::Task<bool>(QWidget* anchor, app::AppConfirmation confirmation)> confirm =
        app::confirmAppAction;
    // The store's author follow: the state it answers; none: following shows the retry text.
    std::function<QCoro::Task<bool>(QString authorId, bool follow, QString authorName,
                                    std::optional<QString> authorAvatar)>
        setAuthorFollow;
    // The mute's "now"; none: the system clock.
    std::shared_ptr<const Clock> clock;
    // The member actions sheet; none opens the shared sheet.
    std::function<QCoro::Task<std::optional<CommunityMemberMenuAction>>(
        QWidget* anchor, QString title, std::vector<CommunityMemberMenuAction> actions)>
        chooseMemberAction;
};

struct CommunityOverflowEntry {
    QString key;
    QString label;
    std::function<void()> action;
};

class CommunityDetailPage final : public QWidget {
    Q_OBJECT

public:
    CommunityDetailPage(CommunityDetailServices services, QString communityId, CommunityDetailPageTab initialTab,
                        QWidget* parent = nullptr);
    ~CommunityDetailPage() override;

    // Loads the five parts again; never fails to its caller.
    QCoro::Task<void> loadData();
    // "loading", "loaded" or "error".
    QString shownState() const;
    bool isLoading() const { return loading_; }
    bool isLoaded() const;
    const std::optional<CommunityListItem>& academy() const { return academy_; }
    const std::optional<social::CommunityPolicySnapshot>& snapshot() const { return snapshot_; }
    const QList<CommunityMemberItem>& members() const { return members_; }
    const CommunityHeaderBackground& headerBackground() const { return background_; }
    CommunityDetailPageTab currentTab() const;
    void setCurrentTab(CommunityDetailPageTab tab);
    // The overflow menu's entries for the stored records, in order.
    std::vector<CommunityOverflowEntry> overflowEntries() const;
    CommunityImmersiveAppBar* appBar() const { return appBar_; }
    // The activity tab's forum, once the first load made it; none without a forum repository.
    CommunityForumActivityTab* forumTab() const { return forumTab_; }
    QScrollArea* outerScroll() const { return scroll_; }
    // The floating action, or none on this tab.
    QPushButton* primaryAction() const;

    QCoro::Task<void> changeHeaderBackground();
    QCoro::Task<void> openSubmitWorkPicker();
    QCoro::Task<void> openPostComposer();
    // Joins or leaves as the cover's button does; a signed-out viewer is sent to sign in.
    QCoro::Task<void> handleMembershipAction();
    CommunityMembershipButton* membershipButton() const;
    bool isMembershipBusy() const { return membershipBusy_; }
    CommunityMembersList* membersList() const { return membersList_; }
    CommunityWorkTabs* workTabs() const { return workTabs_.get(); }
    CommunityMemberActions* memberActions() const { return memberActions_; }

Q_SIGNALS:
    // A load, a background change or a picker run ended.
    void settled();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool isOwner() const;
    bool canManageCover() const;
    void showState();
    void showAcademy();
    void ensureForumTab();
    void layoutFloating();
    void placeTabBar();
    void onScrolled(int offset);
    void openMenu();
    void updateBadge();
    void onSessionChanged();
    bool isSignedIn() const;
    void showMembershipAction();
    void setMembershipBusy(bool busy);
    void checkAutoJoin();
    void buildMemberActions();
    QCoro::Task<void> joinFromDeepLink(QString id, std::optional<QString> code);

    CommunityDetailServices services_;
    QString communityId_;
    std::optional<CommunityListItem> academy_;
    std::optional<social::CommunityPolicySnapshot> snapshot_;
    QList<CommunityMemberItem> members_;
    CommunityHeaderBackground background_;
    bool loading_ = true;
    bool fadeInitialised_ = false;
    bool autoJoinAttempted_ = false;
    bool membershipBusy_ = false;
    bool wasSignedIn_ = false;
    std::exception_ptr error_;
    int generation_ = 0;

    QStackedWidget* body_;
    CommunityStatePanel* errorPanel_;
    QScrollArea* scroll_;
    CommunityDetailCoverHeader* cover_;
    QWidget* tabSlot_;
    CommunitySegmentTabBar* tabs_;
    QWidget* tabPinBorder_;
    QStackedWidget* tabPages_;
    CommunityMembersList* membersList_;
    CommunityMemberActions* memberActions_;
    QPointer<CommunityForumActivityTab> forumTab_;
    std::unique_ptr<CommunityWorkTabs> workTabs_;
    CommunityImmersiveAppBar* appBar_;
    CommunityImmersiveIcon* bell_;
    CommunityImmersiveIcon* menuButton_;
    QPushButton* postFab_;
    QPushButton* submitFab_;
};

}  // namespace quillory::community

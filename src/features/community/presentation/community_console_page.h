#pragma once
// One academy's management hub: every task the signed-in user may carry out
// on it, in titled groups decided by the server's policy snapshot and the
// user's role. Route tiles push their routes over the console; the pages it
// makes itself open over its own body and hand their result back.

#include "features/community/domain/community_list_item.h"
#include "features/community/presentation/community_dissolution.h"
#include "features/community/presentation/community_page_parts.h"
#include "features/social_core/domain/community_policy_snapshot.h"
#include "shell/app_navigator.h"

#include <QCoroTask>
#include <QVariant>
#include <QWidget>

#include <memory>
#include <optional>

class QScrollArea;
class QStackedWidget;

namespace quillory::community {

class CommunityRepository;
class ConsolePushedNavigator;
class ForumRepository;
class ModerationRepository;

// One tile as the rights table gives it: where it goes and whether it warns.
struct CommunityConsoleTileSpec {
    QString key;  // its object name's tail
    QString title;
    QString subtitle;
    bool danger = false;
};

struct CommunityConsoleGroupSpec {
    QString key;
    QString title;
    QList<CommunityConsoleTileSpec> tiles;
};

// The groups the user may see, in display order; empty when none qualifies.
QList<CommunityConsoleGroupSpec> communityConsoleGroups(const CommunityListItem& academy,
                                                        const social::CommunityPolicySnapshot& snapshot);

struct CommunityConsoleServices {
    CommunityPageServices page;
    std::shared_ptr<CommunityRepository> repository;
    std::shared_ptr<ModerationRepository> moderation;
    std::shared_ptr<ForumRepository> forum;
    // The store operation page of an academy, made above this feature; none leaves its tile inert.
    std::function<QWidget*(const QString& communityId, const CommunityPageServices& pushed)> storeOperationPage;
    // Goes to the community home in place of the console.
    std::function<void()> goHome;
    // The dissolution's confirmation; none asks with the app's dialog.
    std::function<QCoro::Task<bool>(QWidget* anchor, CommunityListItem academy)> confirmDissolve;
    // The join requests page's reject note; none asks with its dialog.
    std::function<QCoro::Task<std::optional<QString>>(QWidget* anchor)> askRejectNote;
};

class CommunityConsolePage final : public QWidget, public app::AppInnerBack {
    Q_OBJECT

public:
    CommunityConsolePage(CommunityConsoleServices services, QString communityId, QWidget* parent = nullptr);
    ~CommunityConsolePage() override;

    bool isLoading() const { return loading_; }
    // "loading", "error", "missing", "empty", "groups" or "pushed".
    QString shownState() const;
    QWidget* pushedPage() const { return pushed_; }

    void reload();
    // Runs the tile as a tap would.
    void openTile(const QString& key);
    // Shows page over the console; onClose gets what it leaves with.
    void pushPage(QWidget* page, std::function<void(const QVariant&)> onClose = {});
    // Closes the pushed page with result; false when none is shown.
    bool closePushed(const QVariant& result = {});
    // The edge swipe closes the page opened over the body, as its app bar does.
    bool goBackInside() override { return closePushed(); }

Q_SIGNALS:
    void settled();
    void pushedClosed(const QVariant& result);

private:
    QCoro::Task<void> load();
    QCoro::Task<void> dissolve();
    void showState();
    void buildGroups();

    CommunityConsoleServices services_;
    QString communityId_;
    std::optional<CommunityListItem> academy_;
    std::optional<social::CommunityPolicySnapshot> snapshot_;
    bool loading_ = true;
    std::optional<QString> error_;
    std::unique_ptr<ConsolePushedNavigator> pushedNavigator_;
    QWidget* pushed_ = nullptr;
    std::function<void(const QVariant&)> onPushedClose_;

    QStackedWidget* outer_;
    QWidget* body_;
    QStackedWidget* stack_;
    QWidget* busy_;
    QLabel* message_;
    QWidget* messageView_;
    QScrollArea* groups_;
};

}  // namespace quillory::community

#pragma once
// An academy's forum as the first tab of its page: the pinned articles, three
// feed filters, the article cards and the actions the viewer's rights allow
// (edit, pin, hide or restore, delete), and the creation of a new article
// that the page's post button starts.

#include "features/community/domain/forum_records.h"
#include "features/community/presentation/community_page_parts.h"
#include "features/social_core/domain/community_policy_snapshot.h"
#include "shell/app_confirm_dialog.h"

#include <QCoroTask>
#include <QHash>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QListView;
class QStackedWidget;
class QVBoxLayout;

namespace quillory {
class Clock;
}
namespace quillory::images {
class AvatarPictureCache;
class ImageLoader;
}  // namespace quillory::images

namespace quillory::community {

class ForumCommentCounts;
class ForumRepository;
class ForumArticleListModel;
class ForumArticleCardDelegate;

struct CommunityForumTabServices {
    std::shared_ptr<ForumRepository> repository;
    // The signed-in user's id; none when signed out.
    std::function<std::optional<QString>()> userId;
    std::function<void(const QString& text)> snack;
    // A named route; onClose runs when that page goes.
    std::function<void(const QString& name, const QHash<QString, QString>& path,
                       const QList<std::pair<QString, QString>>& query, std::function<void()> onClose)>
        push;
    // The article editor sheet: the edited draft, or none.
    std::function<QCoro::Task<std::optional<ForumArticleDraft>>(QWidget* anchor, ForumArticleDraft draft,
                                                                bool isEditing)>
        editArticle;
    std::function<QCoro::Task<bool>(QWidget* anchor, app::AppConfirmation confirmation)> confirm =
        app::confirmAppAction;
    std::shared_ptr<const Clock> clock;
    // The authors' avatar pictures; none: the cards draw the fallback circles.
    std::shared_ptr<images::ImageLoader> imageLoader;
    // The counts the articles' threads showed; none: the cards show the list's counts.
    std::shared_ptr<ForumCommentCounts> commentCounts;
};

// "Just now", minutes or hours ago, else the creation's month and day ("03-07").
QString forumRelativeTimeLabel(const QDateTime& createdAt, qint64 nowMs);

enum class ForumFeedFilter { recommended, latest, following };

class CommunityForumActivityTab final : public QWidget {
    Q_OBJECT

public:
    CommunityForumActivityTab(CommunityForumTabServices services, QString communityId, QString communityName,
                              social::CommunityPermissionSet permissions, QWidget* parent = nullptr);
    ~CommunityForumActivityTab() override;

    QCoro::Task<void> loadData();
    // "loading", "error", "unavailable", "empty" or "list".
    QString shownState() const;
    bool isLoading() const { return loading_; }
    const std::optional<ForumSummary>& forum() const { return forum_; }
    const QList<ForumPinnedArticle>& pinned() const { return pinned_; }
    void setFilter(ForumFeedFilter filter);
    ForumFeedFilter filter() const { return filter_; }
    // The cards shown under the filter, in order.
    QList<ForumArticleItem> visibleArticles() const;
    // The menu values of an article for this viewer: "edit", "pin", "status", "delete".
    QStringList menuOf(const ForumArticleItem& article) const;
    QListView* cards() const { return cards_; }
    ForumArticleCardDelegate* cardDelegate() const { return delegate_; }

    QCoro::Task<void> handleCreateArticle();
    QCoro::Task<void> runMenuAction(ForumArticleItem article, QString value);

Q_SIGNALS:
    // A load or an action ended.
    void settled();

private:
    bool canManageForum() const;
    bool canEditArticle(const ForumArticleItem& article) const;
    void showState();
    void rebuildPinned();
    // The filter's articles as cards; keepShown: as many shown as before.
    void updateCards(bool keepShown = false);
    void openArticle(const QString& articleId, const std::optional<QString>& communityId, const QString& forumId);
    void onCardClicked(const QPoint& point);
    void showFailure(std::exception_ptr error);
    void reload();
    void takeCommentCount(const QString& articleId, qint64 count);

    CommunityForumTabServices services_;
    QString communityId_;
    QString communityName_;
    social::CommunityPermissionSet permissions_;
    bool loading_ = true;
    std::exception_ptr error_;
    std::optional<ForumSummary> forum_;
    QList<ForumArticleItem> articles_;
    QList<ForumPinnedArticle> pinned_;
    ForumFeedFilter filter_ = ForumFeedFilter::recommended;
    int generation_ = 0;

    QStackedWidget* stack_;
    QWidget* filters_;
    CommunityStatePanel* retry_;
    CommunityStatePanel* unavailable_;
    CommunityStatePanel* empty_;
    QWidget* list_;
    QList<QWidget*> chips_;
    QWidget* pinnedSection_;
    QVBoxLayout* pinnedColumn_;
    QListView* cards_;
    ForumArticleListModel* model_;
    ForumArticleCardDelegate* delegate_;
    images::AvatarPictureCache* avatars_;
};

}  // namespace quillory::community

#pragma once
// One forum article with its comment thread under it, as one scrolling list:
// the article is the embedded comment panel's header. Its owner and the
// academy's forum managers edit, pin, hide or restore and delete it from the
// app bar, and share it. A result arriving after the page has gone is dropped.
// A sign-in or sign-out on the way reloads it for the new viewer.

#include "features/comments/domain/comment_repository.h"
#include "features/comments/presentation/comment_panel.h"
#include "features/community/domain/forum_records.h"
#include "features/community/presentation/forum_article_post_header.h"
#include "features/social_core/domain/community_policy_snapshot.h"
#include "shell/app_confirm_dialog.h"

#include <QCoroTask>
#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QStackedWidget;
class QToolButton;

namespace quillory::app {
class AppNavigator;
}

namespace quillory::images {
class ImageLoader;
}

namespace quillory::user {
class UserSessionController;
}

namespace quillory::community {

class CommunityRepository;
class CommunityStatePanel;
class ForumCommentCounts;
class ForumRepository;

struct ForumArticleDetailServices {
    std::shared_ptr<ForumRepository> forum;
    std::shared_ptr<CommunityRepository> communities;
    std::shared_ptr<comments::CommentRepository> comments;
    // The signed-in user's id; none when signed out.
    std::function<std::optional<QString>()> userId;
    // Whose sign-in and sign-out the page follows; none: the viewer stays the one it opened for.
    std::shared_ptr<user::UserSessionController> session;
    std::function<void(const QString& text)> snack;
    std::function<void(const QString& name, const QHash<QString, QString>& path,
                       const QList<std::pair<QString, QString>>& query)>
        push;
    // Whether there is a page to go back to; none hides the back arrow.
    std::function<app::AppNavigator*()> navigator;
    // Leaves the page (returnFromDetail with its fallback).
    std::function<void()> back;
    std::function<QCoro::Task<std::optional<ForumArticleDraft>>(QWidget* anchor, ForumArticleDraft draft,
                                                                bool isEditing)>
        editArticle;
    std::function<QCoro::Task<bool>(QWidget* anchor, app::AppConfirmation confirmation)> confirm =
        app::confirmAppAction;
    // The embedded thread's sign-in and questions; its author taps and snacks come from this page.
    comments::CommentPanelServices thread;
    images::ImageLoader* pictures = nullptr;
    // Where the thread's count goes for the article lists; none: it stays on this page.
    std::shared_ptr<ForumCommentCounts> commentCounts;
};

// The share page's query: title, path, subtitle and the academy's id and name, each only when known.
QList<std::pair<QString, QString>> forumArticleShareQuery(const ForumArticleItem& article,
                                                          const QString& communityId,
                                                          const QString& forumIdParameter);
// "/community-forum-article/<id>" with "communityId" and "forumId" when not empty.
QString forumArticleRoute(const QString& articleId, const QString& communityId, const QString& forumId);

class ForumArticleDetailPage final : public QWidget {
    Q_OBJECT

public:
    ForumArticleDetailPage(ForumArticleDetailServices services, QString articleId, QString communityId,
                           QString forumId, QWidget* parent = nullptr);
    ~ForumArticleDetailPage() override;

    QCoro::Task<void> loadArticle();
    QCoro::Task<void> toggleLike();
    QCoro::Task<void> toggleFollow();
    // "edit", "pin", "hide" or "delete".
    QCoro::Task<void> runMenuAction(QString value);
    void share();
    void openAuthor();

    // "loading", "error" or "article".
    QString shownState() const;
    bool isLoading() const { return loading_; }
    bool isBusy() const { return actionBusy_ || likeBusy_ || followBusy_; }
    const std::optional<ForumArticleItem>& article() const { return article_; }
    bool likedByViewer() const { return likedByViewer_; }
    QString effectiveCommunityId() const;
    QString authorId() const;
    bool isForumManager() const;
    // The app bar's menu values for this viewer, in order.
    QStringList menuValues() const;
    QToolButton* shareButton() const { return shareButton_; }
    QToolButton* menuButton() const { return menuButton_; }
    comments::CommentPanel* thread() const { return panel_; }
    ForumArticlePostHeader* postHeader() const { return header_; }

Q_SIGNALS:
    // A load, like, follow or action ended.
    void settled();

private:
    QCoro::Task<void> runAction(QCoro::Task<ForumArticleItem> request, QString success);
    QCoro::Task<void> deleteArticle();
    QCoro::Task<void> editArticle();
    comments::CommentTarget commentTarget() const;
    void showFailure(std::exception_ptr failure);
    void showArticle();
    void openMenu();
    void refreshHeader();
    void refreshActions();
    void followSession();
    // Signed in, and as whom.
    std::pair<bool, std::optional<QString>> viewer() const;

    ForumArticleDetailServices services_;
    QString articleId_;
    QString communityId_;
    QString forumId_;
    std::optional<ForumArticleItem> article_;
    std::optional<social::CommunityPolicySnapshot> policy_;
    std::optional<QString> resolvedCommunityId_;
    bool loading_ = true;
    int loadGeneration_ = 0;
    std::pair<bool, std::optional<QString>> viewer_;
    bool actionBusy_ = false;
    std::exception_ptr error_;
    bool likedByViewer_ = false;
    bool likeBusy_ = false;
    bool followBusy_ = false;

    QStackedWidget* stack_;
    CommunityStatePanel* retry_;
    QToolButton* shareButton_;
    QToolButton* menuButton_;
    comments::CommentPanel* panel_ = nullptr;
    QPointer<ForumArticlePostHeader> header_;
};

}  // namespace quillory::community

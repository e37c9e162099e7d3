#pragma once
// The forum's records as the server sends them. They read by rules of their
// own where those differ from the shared community readers: "topLevelCommentCount"
// counts only as a JSON number, "likedByViewer" and "authorIsFollowed" only
// as JSON booleans, and a pinned entry's scope is compared untrimmed.

#include "core/json.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace quillory::community {

enum class ForumScope { global, community };
enum class ForumPinnedScope { global, community };
enum class ForumArticleStatus { submitted, approved, hidden, rejected, archived };

QString forumArticleStatusText(ForumArticleStatus status);
// "submitted", "hidden", "rejected" and "archived" give those; anything else is approved.
ForumArticleStatus forumArticleStatusFromText(const std::optional<QString>& text);

struct ForumSummary {
    QString id;
    ForumScope scope = ForumScope::community;
    QString name;
    std::optional<QString> description;
    std::optional<QString> communityId;
    QString ownerId;
    qint64 articleCount = 0;

    static ForumSummary fromJson(const json::Json& object);
};

struct ForumUserSnapshot {
    QString id;
    QString nickname = QStringLiteral("Unknown");
    std::optional<QString> avatarUrl;

    static ForumUserSnapshot fromJson(const json::Json& object);
};

struct ForumArticleItem {
    QString id;
    QString forumId;
    QString userId;
    QString title;
    QString content;
    QStringList tags;
    qint64 viewCount = 0;
    qint64 likeCount = 0;
    qint64 commentCount = 0;
    bool isPinned = false;
    ForumArticleStatus status = ForumArticleStatus::approved;
    std::optional<ForumUserSnapshot> user;
    std::optional<json::Json> aiSignal;
    std::optional<QDateTime> hiddenAt;
    QDateTime createdAt;
    QDateTime updatedAt;
    std::optional<bool> likedByViewer;
    std::optional<QString> communityName;
    std::optional<QString> communityId;
    bool authorIsFollowed = false;
    std::optional<qint64> topLevelCommentCount;

    static ForumArticleItem fromJson(const json::Json& object);

    bool isOwnedBy(const std::optional<QString>& userId) const;

    // Absent arguments keep the old value, so likedByViewer cannot go back to unknown.
    struct Changes {
        std::optional<bool> authorIsFollowed;
        std::optional<qint64> commentCount;
        std::optional<QString> content;
        std::optional<bool> isPinned;
        std::optional<qint64> likeCount;
        std::optional<bool> likedByViewer;
        std::optional<ForumArticleStatus> status;
        std::optional<QStringList> tags;
        std::optional<QString> title;
        std::optional<QDateTime> updatedAt;
    };
    ForumArticleItem copyWith(const Changes& changes) const;
};

// The current article with the reply's like count and like state (the wanted
// state when the reply does not say); nothing else of the reply is taken.
ForumArticleItem mergeForumLikeMutation(const ForumArticleItem& current, const ForumArticleItem& returned,
                                        bool wanted);

struct ForumPinnedArticle {
    ForumPinnedScope scope = ForumPinnedScope::community;
    QString forumId;
    std::optional<QString> communityId;
    ForumArticleItem article;

    // A "forumId" or "communityId" that is neither text nor null throws
    // CommunityTypeError, which fails the whole list.
    static ForumPinnedArticle fromJson(const json::Json& object);
};

struct PlatformAnnouncementChannel {
    std::optional<QString> forumId;
    bool canPost = false;

    static PlatformAnnouncementChannel fromJson(const json::Json& reply);
};

struct ForumArticleDraft {
    std::optional<QString> articleId;
    QString forumId;
    std::optional<QString> communityId;  // for the caller; never sent
    QString title;
    QString content;
    QStringList tags;

    static ForumArticleDraft fromArticle(const ForumArticleItem& article, std::optional<QString> communityId);
    // {"title", "content", "tags"}: the texts trimmed, the tags as they are.
    json::Json toRequestJson() const;
};

}  // namespace quillory::community

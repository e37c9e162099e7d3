#pragma once
// The forum of every academy and the platform's announcement forum: forums,
// articles, pins, likes and moderation.

#include "features/community/domain/forum_records.h"

#include <QCoroTask>

#include <exception>

namespace quillory::social {
class SocialApiException;
}

namespace quillory::community {

class ForumRepository {
public:
    virtual ~ForumRepository() = default;

    // An empty academy id asks for the forums of every academy.
    virtual QCoro::Task<QList<ForumSummary>> listForums(QString communityId) = 0;
    virtual QCoro::Task<QList<ForumArticleItem>> listArticles(QString forumId, bool excludePinned = false,
                                                              bool includeHidden = false) = 0;
    virtual QCoro::Task<QList<ForumPinnedArticle>> listPinnedArticles(QString communityId) = 0;
    virtual QCoro::Task<ForumArticleItem> getArticle(QString articleId) = 0;
    virtual QCoro::Task<ForumArticleItem> createArticle(ForumArticleDraft draft) = 0;
    virtual QCoro::Task<ForumArticleItem> updateArticle(ForumArticleDraft draft) = 0;
    virtual QCoro::Task<void> deleteArticle(QString articleId) = 0;
    virtual QCoro::Task<ForumArticleItem> updateStatus(QString articleId, ForumArticleStatus status) = 0;
    virtual QCoro::Task<ForumArticleItem> togglePin(QString articleId, bool pinned) = 0;
    virtual QCoro::Task<ForumArticleItem> toggleLike(QString articleId, bool liked) = 0;
    virtual QCoro::Task<PlatformAnnouncementChannel> fetchPlatformAnnouncementChannel() = 0;
    virtual QCoro::Task<ForumArticleItem> createPlatformAnnouncement(QString title, QString content,
                                                                     QStringList tags) = 0;

    // Any failure as the message a screen shows.
    virtual social::SocialApiException normalizeError(std::exception_ptr error) const = 0;
};

}  // namespace quillory::community

#pragma once
// The development forum: one forum per seed academy and three seed articles,
// changed in place by the writes. Unknown articles fail with "帖子不存在。".

#include "features/community/domain/forum_records.h"

#include <QHash>

namespace quillory::community {

class ForumMockState {
public:
    ForumMockState();

    QList<ForumSummary> forums(const QString& communityId) const;
    QList<ForumArticleItem> articles(const QString& forumId, bool excludePinned, bool includeHidden) const;
    QList<ForumPinnedArticle> pinned(const QString& communityId) const;
    ForumArticleItem article(const QString& articleId) const;

    // authorId: the signed-in user's, "mock-user" when signed out.
    ForumArticleItem create(const ForumArticleDraft& draft, const QString& authorId, const QDateTime& now);
    void remove(const QString& articleId);
    // The article replaced by what change makes of it, updatedAt now.
    ForumArticleItem change(const QString& articleId, ForumArticleItem::Changes changes, const QDateTime& now);
    ForumArticleItem like(const QString& articleId, bool liked, const QDateTime& now);

private:
    ForumSummary* forumOf(const QString& communityId);
    ForumArticleItem* find(const QString& articleId);
    ForumArticleItem seedArticle(const QString& communityId, const QString& authorId, const QString& nickname,
                                 const QString& title, const QString& content, qint64 views,
                                 int daysBack, bool pinned);

    QList<ForumSummary> forums_;  // in seed order, one per academy
    QHash<QString, QList<ForumArticleItem>> articles_;  // by forum id, newest first
    int counter_ = 0;
};

}  // namespace quillory::community

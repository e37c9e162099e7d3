/*
 * Keeps the latest comment count per article and announces changes, so that lists can be corrected
 * by signal or through applied().
 */
#include "features/community/application/forum_comment_counts.h"

namespace quillory::community {

void ForumCommentCounts::record(const QString& articleId, qint64 count) {
    if (articleId.isEmpty() || count < 0) return;
    const auto known = counts_.constFind(articleId);
    // A repeated count ends here, so counted fires only on a change.
    if (known != counts_.constEnd() && *known == count) return;
    // Stored before the signal, so a slot calling countOf() gets the new value.
    counts_.insert(articleId, count);
    Q_EMIT counted(articleId, count);
}

std::optional<qint64> ForumCommentCounts::countOf(const QString& articleId) const {
    const auto known = counts_.constFind(articleId);
    if (known == counts_.constEnd()) return std::nullopt;
    return *known;
}

QList<ForumArticleItem> ForumCommentCounts::applied(QList<ForumArticleItem> articles) const {
    for (ForumArticleItem& article : articles) {
        if (const std::optional<qint64> count = countOf(article.id)) article.commentCount = *count;
    }
    return articles;
}

}  // namespace quillory::community

#include "moc_forum_comment_counts.cpp"

/*
 * Keeps forums and their articles in memory: the constructor makes one forum per seed academy and
 * fills in a few articles, and later calls read or change those lists. Articles are grouped by
 * forum id, while each forum carries its own article count, so adding and removing must touch
 * both. Edits and likes go through one lookup by article id and stamp the update time passed in by
 * the caller. Readers receive copies, so changing a returned article does not alter the stored
 * one.
 */
#include "features/community/data/forum_mock_state.h"

#include "core/text.h"
#include "features/social_core/domain/community_mock_seed.h"
#include "features/social_core/domain/social_api_exception.h"

#include <algorithm>

namespace quillory::community {
namespace {

constexpr qint64 kMaxLikes = 999999;

social::SocialApiException missingArticle() {
    return social::SocialApiException(QStringLiteral("帖子不存在。"));
}

}  // namespace

ForumMockState::ForumMockState() {
    // Forums must exist before the articles below are seeded, since seeding looks up the forum by
    // academy id. Academy "seed-comm-2" gets forum "mock-forum-seed-comm-2".
    for (const social::CommunityMockSeed& seed : social::communityMockSeeds()) {
        ForumSummary forum;
        forum.id = QStringLiteral("mock-forum-") + seed.id;
        forum.scope = ForumScope::community;
        forum.name = seed.name + QStringLiteral(" 论坛");
        forum.communityId = seed.id;
        forum.ownerId = seed.ownerId;
        forums_.append(forum);
    }
    // The call order fixes the ids: with all forums present these three become
    // "mock-article-seed-1" to "mock-article-seed-3". Reordering them changes which comment count
    // each one gets.
    seedArticle(QStringLiteral("seed-comm-1"), QStringLiteral("seed-author-1"), QStringLiteral("青灯"),
                QStringLiteral("本月共读：长篇的第一章怎么开"), QStringLiteral("欢迎大家贴出自己的开篇，我们一起拆解节奏。"),
                210, 2, true);
    seedArticle(QStringLiteral("seed-comm-1"), QStringLiteral("seed-author-2"), QStringLiteral("墨白"),
                QStringLiteral("人物小传模板分享"), QStringLiteral("整理了一份我常用的人物小传模板，供新人参考。"),
                156, 5, false);
    seedArticle(QStringLiteral("seed-comm-2"), QStringLiteral("seed-author-4"), QStringLiteral("远山"),
                QStringLiteral("征文活动答疑帖"), QStringLiteral("关于本期征文的字数与截稿时间，请在这里提问。"),
                302, 1, true);
}

ForumArticleItem ForumMockState::seedArticle(const QString& communityId, const QString& authorId,
                                             const QString& nickname, const QString& title, const QString& content,
                                             qint64 views, int daysBack, bool pinned) {
    ForumSummary* forum = forumOf(communityId);
    // Leaves before the counter moves, so a skipped article uses up no number.
    if (forum == nullptr) return {};
    ForumArticleItem article;
    article.id = QStringLiteral("mock-article-seed-%1").arg(++counter_);
    article.forumId = forum->id;
    article.userId = authorId;
    article.title = title;
    article.content = content;
    article.viewCount = views;
    // As many as the seed's comment source shows for it.
    article.commentCount = social::communityMockTopLevelComments(article.id);
    article.isPinned = pinned;
    article.user = ForumUserSnapshot{authorId, nickname, std::nullopt};
    article.createdAt = social::communityMockSeedBaseTime().addDays(-daysBack);
    article.updatedAt = article.createdAt;
    article.communityId = communityId;
    articles_[forum->id].append(article);
    // The pointer refers into forums_, so this raises the stored forum's count, not a copy's.
    ++forum->articleCount;
    return article;
}

// The pointer aims into forums_ and holds only until that list is changed.
ForumSummary* ForumMockState::forumOf(const QString& communityId) {
    for (ForumSummary& forum : forums_) {
        if (forum.communityId == communityId) return &forum;
    }
    return nullptr;
}

// Returns a pointer into the stored list, or null for an unknown id. Use it before articles are
// added or removed, as either may move the elements.
ForumArticleItem* ForumMockState::find(const QString& articleId) {
    for (const ForumSummary& forum : forums_) {
        auto list = articles_.find(forum.id);
        if (list == articles_.end()) continue;
        for (ForumArticleItem& article : *list) {
            if (article.id == articleId) return &article;
        }
    }
    // Second pass for articles filed under a forum id that forums_ does not hold; create() accepts
    // such an id.
    for (QList<ForumArticleItem>& list : articles_) {
        for (ForumArticleItem& article : list) {
            if (article.id == articleId) return &article;
        }
    }
    return nullptr;
}

QList<ForumSummary> ForumMockState::forums(const QString& communityId) const {
    // An empty academy id means no filter, while an unknown one gives an empty list.
    if (communityId.isEmpty()) return forums_;
    for (const ForumSummary& forum : forums_) {
        if (forum.communityId == communityId) return {forum};
    }
    return {};
}

QList<ForumArticleItem> ForumMockState::articles(const QString& forumId, bool excludePinned,
                                                 bool includeHidden) const {
    QList<ForumArticleItem> shown;
    // Stored order is kept: created articles come first, newest at the front, then the seeds in
    // seeding order. An unknown forum id yields an empty list.
    for (const ForumArticleItem& article : articles_.value(forumId)) {
        if (!includeHidden && article.status != ForumArticleStatus::approved) continue;
        if (excludePinned && article.isPinned) continue;
        shown.append(article);
    }
    return shown;
}

QList<ForumPinnedArticle> ForumMockState::pinned(const QString& communityId) const {
    QList<ForumPinnedArticle> entries;
    for (const ForumSummary& forum : forums_) {
        if (forum.communityId != communityId) continue;
        for (const ForumArticleItem& article : articles_.value(forum.id)) {
            if (article.isPinned && article.status == ForumArticleStatus::approved) {
                entries.append(ForumPinnedArticle{ForumPinnedScope::community, forum.id, communityId, article});
            }
        }
    }
    return entries;
}

ForumArticleItem ForumMockState::article(const QString& articleId) const {
    // The lookup is non-const because the editing methods share it; here the result is only read
    // and copied.
    const ForumArticleItem* found = const_cast<ForumMockState*>(this)->find(articleId);
    if (found == nullptr) throw missingArticle();
    return *found;
}

ForumArticleItem ForumMockState::create(const ForumArticleDraft& draft, const QString& authorId,
                                        const QDateTime& now) {
    ForumArticleItem article;
    // The counter is shared with the seeds, so after three seeded articles the first one created
    // is "mock-article-4".
    article.id = QStringLiteral("mock-article-%1").arg(++counter_);
    article.forumId = draft.forumId;
    article.userId = authorId;
    article.title = text::trimmed(draft.title);
    article.content = text::trimmed(draft.content);
    article.tags = draft.tags;
    article.user = ForumUserSnapshot{authorId, social::communityMockSelfName(), std::nullopt};
    article.createdAt = now;
    article.updatedAt = now;
    article.communityId = draft.communityId;
    articles_[draft.forumId].prepend(article);
    // With a forum id not listed, the article is still stored but no count changes.
    for (ForumSummary& forum : forums_) {
        if (forum.id == draft.forumId) ++forum.articleCount;
    }
    return article;
}

// An unknown id changes nothing and does not throw, unlike change() and like().
void ForumMockState::remove(const QString& articleId) {
    for (auto list = articles_.begin(); list != articles_.end(); ++list) {
        const qsizetype removed = list->removeIf([&](const ForumArticleItem& a) { return a.id == articleId; });
        if (removed == 0) continue;
        for (ForumSummary& forum : forums_) {
            // The list's key names the forum to adjust; the floor keeps the count from going below
            // zero.
            if (forum.id == list.key()) forum.articleCount = std::max<qint64>(0, forum.articleCount - removed);
        }
    }
}

ForumArticleItem ForumMockState::change(const QString& articleId, ForumArticleItem::Changes changes,
                                        const QDateTime& now) {
    ForumArticleItem* found = find(articleId);
    if (found == nullptr) throw missingArticle();
    // Overrides any update time the caller put into the changes.
    changes.updatedAt = now;
    *found = found->copyWith(changes);
    return *found;
}

ForumArticleItem ForumMockState::like(const QString& articleId, bool liked, const QDateTime& now) {
    ForumArticleItem* found = find(articleId);
    if (found == nullptr) throw missingArticle();
    // Keeps the count between 0 and kMaxLikes: withdrawing a like at 0 stays at 0, and a like at
    // 999999 stays there. Who liked is not recorded, so repeated likes add up.
    const qint64 count = std::clamp<qint64>(found->likeCount + (liked ? 1 : -1), 0, kMaxLikes);
    ForumArticleItem::Changes changes;
    changes.likeCount = count;
    // Looks the article up again and stores the count, so a like also moves the update time.
    return change(articleId, changes, now);
}

}  // namespace quillory::community

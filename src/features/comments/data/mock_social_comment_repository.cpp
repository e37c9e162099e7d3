/*
 * Serves comment threads from memory: the first use of a target id fills its bucket with generated
 * entries, and later reads and writes work on that same list. Writes check the session before they
 * touch a bucket, while listing works without one. Threads lie flat in the list, and a reply is
 * tied to its comment by parentId alone. Methods that return comments hand out copies, so callers
 * never hold a stored entry.
 */
#include "features/comments/data/mock_social_comment_repository.h"

#include "core/app_error.h"
#include "core/text.h"
#include "features/comments/data/remote_social_comment_repository.h"
#include "features/social_core/domain/community_mock_seed.h"
#include "features/social_core/domain/social_api_exception.h"

namespace quillory::comments {
namespace {

CommentEntry seededEntry(const CommentTarget& target, QString id, QString authorId, QString name, QString content) {
    CommentEntry entry;
    entry.id = std::move(id);
    entry.target = target;
    entry.author = CommentAuthor{std::move(authorId), std::move(name), std::nullopt};
    entry.content = std::move(content);
    entry.createdAt = social::communityMockSeedBaseTime();
    return entry;
}

}  // namespace

CommentRepositoryCapabilities MockSocialCommentRepository::describeCapabilities() const {
    CommentRepositoryCapabilities capabilities{CommentSourceKind::remoteSocial, true, false, std::nullopt};
    if (!isAuthenticated()) capabilities.hint = RemoteSocialCommentRepository::signedOutHint();
    return capabilities;
}

void MockSocialCommentRepository::requireSignedIn(const QString& actionLabel) const {
    if (!isAuthenticated()) throw social::SocialApiException::authenticationRequired(actionLabel);
}

// Returns a reference into buckets_. Inserting another target's bucket may move the stored lists,
// so a caller must finish with the reference before it asks for another target or suspends.
QList<CommentEntry>& MockSocialCommentRepository::bucket(const CommentTarget& target) {
    auto found = buckets_.find(target.id);
    if (found != buckets_.end()) return *found;
    // As many threads as the seed's counts give the target, so a card's
    // count is what its thread shows. The first has three replies, each
    // later one a reply every other thread.
    static const QStringList names{QStringLiteral("青灯"), QStringLiteral("墨白"), QStringLiteral("远山"),
                                   QStringLiteral("听雨")};
    static const QStringList openings{QStringLiteral("这一段的节奏很好，期待后续。"),
                                      QStringLiteral("人物的动机交代得很清楚。"),
                                      QStringLiteral("结尾的悬念留得刚好。"), QStringLiteral("对话读起来很自然。")};
    static const QStringList replies{QStringLiteral("同感。"), QStringLiteral("我也在追。"),
                                     QStringLiteral("写得真细。")};
    QList<CommentEntry> entries;
    const int threads = social::communityMockTopLevelComments(target.id);
    for (int thread = 0; thread < threads; ++thread) {
        // The first thread has no suffix and the second gets "-2", so for the id "a" the parents
        // are mock-parent-a, mock-parent-a-2 and so on.
        const QString suffix = thread == 0 ? QString() : QStringLiteral("-%1").arg(thread + 1);
        const int author = thread % int(names.size());
        CommentEntry parent = seededEntry(target, QStringLiteral("mock-parent-") + target.id + suffix,
                                          QStringLiteral("seed-author-%1").arg(author + 1), names[author],
                                          openings[thread % int(openings.size())]);
        parent.author.avatar = QString();
        // Four threads get 3, 1, 0 and 1 replies, which makes nine entries in all.
        const int replyCount = thread == 0 ? 3 : thread % 2;
        parent.replyCount = replyCount;
        entries.append(parent);
        for (int i = 0; i < replyCount; ++i) {
            // The offset runs from 1 to 3 over four names, so nobody answers their own comment:
            // author 3 with i = 0 gives replier 0.
            const int replier = (author + i + 1) % int(names.size());
            CommentEntry reply = seededEntry(target, QStringLiteral("mock-reply-%1%2-%3").arg(target.id, suffix).arg(i),
                                             QStringLiteral("seed-author-%1").arg(replier + 1), names[replier],
                                             replies[i % int(replies.size())]);
            reply.parentId = parent.id;
            reply.replyToUserId = parent.author.id;
            entries.append(reply);
        }
    }
    // An empty list is stored too, so a target with no threads is not seeded again on the next
    // call.
    return *buckets_.insert(target.id, entries);
}

// Throws when the id is absent, so updating or liking a deleted comment fails instead of passing
// silently.
CommentEntry& MockSocialCommentRepository::entryIn(QList<CommentEntry>& entries, const QString& commentId) {
    for (CommentEntry& entry : entries) {
        if (entry.id == commentId) return entry;
    }
    throw StateError(QStringLiteral("Mock comment not found: ") + commentId);
}

QCoro::Task<QList<CommentEntry>> MockSocialCommentRepository::listComments(CommentTarget target) {
    co_return QList<CommentEntry>(bucket(target));
}

QCoro::Task<CommentEntry> MockSocialCommentRepository::createComment(CommentTarget target, QString content,
                                                                     std::optional<QString> parentId,
                                                                     std::optional<QString> replyToUserId) {
    // In a coroutine this throw is kept in the task and reaches the caller when the task is
    // awaited.
    requireSignedIn(QStringLiteral("发表评论"));
    QList<CommentEntry>& entries = bucket(target);
    // One counter serves all targets, so ids of new comments do not repeat within this object. The
    // creation time is the seed's base time here as well, so only the position in the list shows
    // that a comment is newer.
    CommentEntry entry = seededEntry(target, QStringLiteral("mock-comment-%1").arg(++counter_), kSelfId,
                                     social::communityMockSelfName(), text::trimmed(content));
    // Copied rather than moved, because the loop below still reads parentId.
    entry.parentId = parentId;
    entry.replyToUserId = std::move(replyToUserId);
    // The count must rise on the stored parent, as listing returns that entry. A parent id that
    // matches nothing changes no count, and the reply is still appended.
    if (parentId) {
        for (CommentEntry& parent : entries) {
            if (parent.id == *parentId) ++parent.replyCount;
        }
    }
    entries.append(entry);
    co_return entry;
}

QCoro::Task<CommentEntry> MockSocialCommentRepository::updateComment(CommentTarget target, QString commentId,
                                                                     QString content) {
    requireSignedIn(QStringLiteral("编辑评论"));
    CommentEntry& entry = entryIn(bucket(target), commentId);
    entry.content = text::trimmed(content);
    co_return CommentEntry(entry);
}

QCoro::Task<void> MockSocialCommentRepository::deleteComment(CommentTarget target, QString commentId) {
    requireSignedIn(QStringLiteral("删除评论"));
    // An id that matches nothing is no error here, unlike in the methods that go through entryIn.
    bucket(target).removeIf([&](const CommentEntry& entry) { return entry.id == commentId; });
    co_return;
}

QCoro::Task<CommentEntry> MockSocialCommentRepository::likeComment(CommentTarget target, QString commentId) {
    requireSignedIn(QStringLiteral("点赞评论"));
    CommentEntry& entry = entryIn(bucket(target), commentId);
    ++entry.likeCount;
    co_return CommentEntry(entry);
}

QCoro::Task<void> MockSocialCommentRepository::reportComment(QString) {
    requireSignedIn(QStringLiteral("举报评论"));
    co_return;
}

}  // namespace quillory::comments

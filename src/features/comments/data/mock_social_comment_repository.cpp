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

QList<CommentEntry>& MockSocialCommentRepository::bucket(const CommentTarget& target) {
    auto found = buckets_.find(target.id);
    if (found != buckets_.end()) return *found;
    QList<CommentEntry> entries;
    CommentEntry parent = seededEntry(target, QStringLiteral("mock-parent-") + target.id,
                                      QStringLiteral("seed-author-1"), QStringLiteral("青灯"),
                                      QStringLiteral("这一段的节奏很好，期待后续。"));
    parent.author.avatar = QString();
    parent.replyCount = 3;
    entries.append(parent);
    const QStringList names{QStringLiteral("墨白"), QStringLiteral("远山"), QStringLiteral("听雨")};
    const QStringList replies{QStringLiteral("同感。"), QStringLiteral("我也在追。"), QStringLiteral("写得真细。")};
    for (int i = 0; i < 3; ++i) {
        CommentEntry reply = seededEntry(target, QStringLiteral("mock-reply-%1-%2").arg(target.id).arg(i),
                                         QStringLiteral("seed-author-%1").arg(i + 2), names[i], replies[i]);
        reply.parentId = parent.id;
        reply.replyToUserId = QStringLiteral("seed-author-1");
        entries.append(reply);
    }
    return *buckets_.insert(target.id, entries);
}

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
    requireSignedIn(QStringLiteral("发表评论"));
    QList<CommentEntry>& entries = bucket(target);
    CommentEntry entry = seededEntry(target, QStringLiteral("mock-comment-%1").arg(++counter_), kSelfId,
                                     social::communityMockSelfName(), text::trimmed(content));
    entry.parentId = parentId;
    entry.replyToUserId = std::move(replyToUserId);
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

#pragma once
// The development comment source: a bucket of entries per target id (the
// kind plays no part), each seeded on first use with one parent and three
// replies at the seed base time. Serves the community mock mode only.

#include "features/comments/domain/comment_repository.h"

#include <QHash>

namespace quillory::comments {

class MockSocialCommentRepository final : public CommentRepository {
public:
    static inline const QString kSelfId = QStringLiteral("mock-user-self");

    CommentRepositoryCapabilities describeCapabilities() const override;
    bool isAuthenticated() const override { return true; }
    bool canLike() const override { return true; }
    bool canEdit(const CommentEntry& entry) const override { return entry.author.id == kSelfId; }
    bool canDelete(const CommentEntry& entry) const override { return entry.author.id == kSelfId; }
    bool canReport() const override { return true; }

    QCoro::Task<QList<CommentEntry>> listComments(CommentTarget target) override;
    QCoro::Task<CommentEntry> createComment(CommentTarget target, QString content,
                                            std::optional<QString> parentId = std::nullopt,
                                            std::optional<QString> replyToUserId = std::nullopt) override;
    QCoro::Task<CommentEntry> updateComment(CommentTarget target, QString commentId, QString content) override;
    QCoro::Task<void> deleteComment(CommentTarget target, QString commentId) override;
    QCoro::Task<CommentEntry> likeComment(CommentTarget target, QString commentId) override;
    QCoro::Task<void> reportComment(QString commentId) override;

private:
    QList<CommentEntry>& bucket(const CommentTarget& target);
    CommentEntry& entryIn(QList<CommentEntry>& entries, const QString& commentId);

    QHash<QString, QList<CommentEntry>> buckets_;
    int counter_ = 0;
};

}  // namespace quillory::comments

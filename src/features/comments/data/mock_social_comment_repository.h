#pragma once
// The development comment source: a bucket of entries per target id (the
// kind plays no part), each seeded on first use at the seed base time with
// as many top-level comments as communityMockTopLevelComments gives the id,
// the first with three replies. Serves the community mock mode only. It
// follows the real session, as the server's comments do: a guest reads the
// thread, sees the sign-in hint and may write nothing.

#include "features/comments/domain/comment_repository.h"

#include <QHash>

#include <functional>

namespace quillory::comments {

class MockSocialCommentRepository final : public CommentRepository {
public:
    static inline const QString kSelfId = QStringLiteral("mock-user-self");

    // Whether a user is signed in now; without one, always.
    explicit MockSocialCommentRepository(std::function<bool()> signedIn = {})
        : signedIn_(std::move(signedIn)) {}

    CommentRepositoryCapabilities describeCapabilities() const override;
    bool isAuthenticated() const override { return !signedIn_ || signedIn_(); }
    bool canLike() const override { return isAuthenticated(); }
    bool canEdit(const CommentEntry& entry) const override {
        return isAuthenticated() && entry.author.id == kSelfId;
    }
    bool canDelete(const CommentEntry& entry) const override { return canEdit(entry); }
    bool canReport() const override { return isAuthenticated(); }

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
    // Throws as the social client does for a guest's write.
    void requireSignedIn(const QString& actionLabel) const;

    std::function<bool()> signedIn_;

    QHash<QString, QList<CommentEntry>> buckets_;
    int counter_ = 0;
};

}  // namespace quillory::comments

#pragma once
// The comments of the server, under "/social/comment/comments", through the
// one social client. Every rule reads the session at the moment of the call.
// Comment ids go into paths percent-encoded as one segment (a dot id is
// refused), so an id cannot move a signed write onto another path. Listing
// asks once for at most 50 comments.

#include "features/comments/domain/comment_repository.h"

#include <memory>

namespace quillory::social {
class QuillorySocialClient;
}

namespace quillory::comments {

class RemoteSocialCommentRepository final : public CommentRepository {
public:
    static constexpr int kListLimit = 50;
    // What a guest reads where the composer would be.
    // What a signed-out reader is told, in the interface language.
    static QString signedOutHint();

    explicit RemoteSocialCommentRepository(std::shared_ptr<social::QuillorySocialClient> client);

    CommentRepositoryCapabilities describeCapabilities() const override;
    bool isAuthenticated() const override;
    bool canLike() const override;
    bool canEdit(const CommentEntry& entry) const override;
    bool canDelete(const CommentEntry& entry) const override;
    bool canReport() const override;

    QCoro::Task<QList<CommentEntry>> listComments(CommentTarget target) override;
    QCoro::Task<CommentEntry> createComment(CommentTarget target, QString content,
                                            std::optional<QString> parentId = std::nullopt,
                                            std::optional<QString> replyToUserId = std::nullopt) override;
    QCoro::Task<CommentEntry> updateComment(CommentTarget target, QString commentId, QString content) override;
    QCoro::Task<void> deleteComment(CommentTarget target, QString commentId) override;
    QCoro::Task<CommentEntry> likeComment(CommentTarget target, QString commentId) override;
    QCoro::Task<void> reportComment(QString commentId) override;

private:
    bool isOwn(const CommentEntry& entry) const;

    std::shared_ptr<social::QuillorySocialClient> client_;
};

}  // namespace quillory::comments

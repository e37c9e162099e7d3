#pragma once
// The source-neutral comment source the comment panel works against: the
// server, the development source, or the reader's local annotations.

#include "core/app_error.h"
#include "features/comments/domain/comment_entry.h"

#include <QCoroTask>
#include <QList>

namespace quillory::comments {

struct CommentRepositoryCapabilities {
    CommentSourceKind sourceKind = CommentSourceKind::remoteSocial;
    bool canCompose = false;     // a composer and a reply action
    bool jumpsToSource = false;  // tapping an entry returns to the commented text
    std::optional<QString> hint;  // shown in place of the composer
};

// A write the source does not offer (the reader's local annotations).
class UnsupportedCommentOperation : public AppError {
public:
    explicit UnsupportedCommentOperation(QString message)
        : AppError(QStringLiteral("unsupported_operation"), std::move(message)) {}
};

class CommentRepository {
public:
    virtual ~CommentRepository() = default;

    virtual CommentRepositoryCapabilities describeCapabilities() const = 0;
    virtual bool isAuthenticated() const = 0;
    virtual bool canLike() const = 0;
    virtual bool canEdit(const CommentEntry& entry) const = 0;
    virtual bool canDelete(const CommentEntry& entry) const = 0;
    virtual bool canReport() const = 0;

    // In the source's order.
    virtual QCoro::Task<QList<CommentEntry>> listComments(CommentTarget target) = 0;
    virtual QCoro::Task<CommentEntry> createComment(CommentTarget target, QString content,
                                                    std::optional<QString> parentId = std::nullopt,
                                                    std::optional<QString> replyToUserId = std::nullopt) = 0;
    virtual QCoro::Task<CommentEntry> updateComment(CommentTarget target, QString commentId, QString content) = 0;
    virtual QCoro::Task<void> deleteComment(CommentTarget target, QString commentId) = 0;
    virtual QCoro::Task<CommentEntry> likeComment(CommentTarget target, QString commentId) = 0;
    virtual QCoro::Task<void> reportComment(QString commentId) = 0;
};

}  // namespace quillory::comments

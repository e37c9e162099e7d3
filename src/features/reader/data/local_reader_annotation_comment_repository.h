#pragma once
// The reader's local annotations of one work (or of one of its chapters or
// paragraphs) shown as a flat list of
// comments, newest first. It lists and deletes; annotations are written in
// the reader body, so every other write is refused.

#include "features/comments/domain/comment_repository.h"
#include "features/reader/domain/reader_state_records.h"

#include <memory>

namespace quillory::reader {

class ReaderLocalStateRepository;

class LocalReaderAnnotationCommentRepository final : public comments::CommentRepository {
public:
    static inline const QString kAuthorId = QStringLiteral("local-author");

    explicit LocalReaderAnnotationCommentRepository(std::shared_ptr<ReaderLocalStateRepository> store);

    comments::CommentRepositoryCapabilities describeCapabilities() const override;
    bool isAuthenticated() const override { return true; }
    bool canLike() const override { return false; }
    bool canEdit(const comments::CommentEntry&) const override { return false; }
    bool canDelete(const comments::CommentEntry&) const override { return true; }
    bool canReport() const override { return false; }

    // The annotations of the target's work: all for a local work target, one
    // chapter's for a chapter target, one paragraph's for a paragraph target.
    QCoro::Task<QList<comments::CommentEntry>> listComments(comments::CommentTarget target) override;
    QCoro::Task<comments::CommentEntry> createComment(comments::CommentTarget target, QString content,
                                                      std::optional<QString> parentId = std::nullopt,
                                                      std::optional<QString> replyToUserId = std::nullopt) override;
    QCoro::Task<comments::CommentEntry> updateComment(comments::CommentTarget target, QString commentId,
                                                      QString content) override;
    QCoro::Task<void> deleteComment(comments::CommentTarget target, QString commentId) override;
    QCoro::Task<comments::CommentEntry> likeComment(comments::CommentTarget target, QString commentId) override;
    QCoro::Task<void> reportComment(QString commentId) override;

    static comments::CommentEntry commentFor(const ReaderAnnotationSnapshot& annotation);

private:
    std::shared_ptr<ReaderLocalStateRepository> store_;
};

}  // namespace quillory::reader

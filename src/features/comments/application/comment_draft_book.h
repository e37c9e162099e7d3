#pragma once
// What was typed in a comment composer and not yet sent, one draft per
// target, for as long as the application runs (the composition root holds
// one book): going back from a page or closing the comment sheet keeps it,
// and the next composer of the same target starts from it. A send that
// succeeds, or the composer's own cancel, ends it.

#include "features/comments/domain/comment_target.h"

#include <QHash>
#include <QString>

#include <optional>

namespace quillory::comments {

struct CommentDraft {
    QString text;
    // The comment being edited, or the thread and person a reply goes to.
    std::optional<QString> editingId;
    std::optional<QString> replyParentId;
    std::optional<QString> replyToUserId;
    std::optional<QString> replyingToName;

    bool operator==(const CommentDraft&) const = default;
};

class CommentDraftBook {
public:
    std::optional<CommentDraft> draftFor(const CommentTarget& target) const;
    // A draft whose text is blank is forgotten instead.
    void keep(const CommentTarget& target, CommentDraft draft);
    void forget(const CommentTarget& target);

private:
    static QString keyOf(const CommentTarget& target);

    QHash<QString, CommentDraft> drafts_;
};

}  // namespace quillory::comments

/*
 * Keeps unsent comment drafts in a hash under a string key built from the target. Keeping, reading
 * and forgetting share that key, so targets with the same kind and ids share one draft.
 */
#include "features/comments/application/comment_draft_book.h"

#include "core/text.h"

#include <QStringList>

namespace quillory::comments {

QString CommentDraftBook::keyOf(const CommentTarget& target) {
    // Everything that tells one commented thing from another; titles and routes do not.
    const QStringList parts{commentTargetKindName(target.kind),  target.id,
                            target.workId.value_or(QString()),    target.revisionId.value_or(QString()),
                            target.chapterId.value_or(QString()), target.paragraphId.value_or(QString()),
                            target.articleId.value_or(QString()), target.callId.value_or(QString())};
    // An absent id still takes its place as an empty string, so the same id given as a chapter and
    // as a paragraph yields two different keys.
    return parts.join(u'\n');
}

std::optional<CommentDraft> CommentDraftBook::draftFor(const CommentTarget& target) const {
    const auto found = drafts_.constFind(keyOf(target));
    if (found == drafts_.constEnd()) return std::nullopt;
    return *found;
}

void CommentDraftBook::keep(const CommentTarget& target, CommentDraft draft) {
    // Clearing the text therefore also drops the editing and reply ids stored with the earlier
    // draft.
    if (text::isBlank(draft.text)) {
        forget(target);
        return;
    }
    drafts_.insert(keyOf(target), std::move(draft));
}

void CommentDraftBook::forget(const CommentTarget& target) { drafts_.remove(keyOf(target)); }

}  // namespace quillory::comments

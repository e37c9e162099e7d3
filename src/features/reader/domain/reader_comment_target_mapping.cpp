/*
 * Maps the reader's comment target onto the comments feature's own, by kind, turning blank
 * optional ids of a store item into absent ones.
 */
#include "features/reader/domain/reader_comment_target_mapping.h"

namespace quillory::reader {
namespace {

// Trimming only decides presence; text with any other character is returned with its outer spaces.
std::optional<QString> presentText(const QString& text) {
    if (text.trimmed().isEmpty()) return std::nullopt;
    return text;
}

}  // namespace

comments::CommentTarget commentTargetFor(const ReaderCommentTarget& target) {
    if (target.kind == ReaderCommentTarget::Kind::localWork) {
        return comments::CommentTarget::localWork(target.title, target.workId);
    }
    return comments::CommentTarget::storeItem(target.ownerId, target.storeItemId, target.title,
                                              presentText(target.appId), presentText(target.communityId),
                                              presentText(target.revisionId), presentText(target.workId));
}

}  // namespace quillory::reader

#pragma once
// The reader's stand-in for what its comments attach to, as the comments
// feature's own target.

#include "features/comments/domain/comment_target.h"
#include "features/reader/domain/reader_book.h"

namespace quillory::reader {

// A local work, or a store item with its owner, app, academy, revision and
// work (blank ones absent).
comments::CommentTarget commentTargetFor(const ReaderCommentTarget& target);

}  // namespace quillory::reader

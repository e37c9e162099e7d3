#pragma once
// Which document of a chapter to read: the chapter id, or a restored body
// ("<chapter>.restore.<suffix>") that the stored content path points at until
// the next save writes the chapter's own document again.

#include "features/story/data/chapter_content_format.h"

#include <QString>

#include <optional>

namespace quillory::story {

QString chapterDocumentIdForRead(const QString& chapterId, const std::optional<QString>& contentPath,
                                 ChapterContentFormat format);

}  // namespace quillory::story

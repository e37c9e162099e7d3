#pragma once
// Which file holds a chapter's stored text: the format the row records (or,
// when it records none it knows, the one its path's extension names) and the
// document id, which is the chapter id unless the row points at a restored
// document.

#include "features/story/data/chapter_content_format.h"

#include <QString>

namespace quillory::database {
struct StoryChapter;
}

namespace quillory::story {

struct ChapterContentLocation {
    QString documentId;
    ChapterContentFormat format = ChapterContentFormat::Markdown;
};

// A known content_format storage name wins; otherwise the lower-cased
// content_path ending in ".txt" gives raw text, ".json" paragraph JSON, and
// anything else (".md", no path) Markdown.
ChapterContentFormat resolveChapterContentFormatForMarkdownRead(const database::StoryChapter& chapter);

ChapterContentLocation chapterContentLocation(const database::StoryChapter& chapter);

}  // namespace quillory::story

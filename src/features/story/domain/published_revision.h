#pragma once
// Frozen, numbered copies of a work's reading content: the rules that do not
// need the database. A revision holds the work's title, summary and cover
// reference (its snapshot) and one unit per chapter row in reading order.

#include <nlohmann/json_fwd.hpp>
#include "features/story/domain/story_records.h"

#include <QString>
#include <QStringView>

#include <functional>
#include <optional>
#include <vector>

namespace quillory::story {

struct StoryPublishedRevisionBundle {
    StoryPublishedRevisionRecord revision;
    // Ascending by sort order.
    std::vector<StoryPublishedUnitRecord> units;
};

// Revisions of one published work count 1, 2, 3 ... in creation order.
qint64 nextPublishedRevisionNumber(qint64 existingRevisionCount);

// UTF-16 code units of the Markdown without any white space (markup counts).
qint64 publishedUnitWordCount(QStringView markdown);

// "workId", "title", "summary", "coverRef" (null without cover),
// "chapterCount" (every chapter row), "wordCount" (the work's stored total).
nlohmann::ordered_json publishedRevisionSnapshot(const StoryWorkRecord& work, qint64 chapterCount);

// The chapter's stored Markdown, or nothing (a paragraph-JSON chapter, no file).
using ChapterMarkdownReader = std::function<std::optional<QString>(const StoryChapterRecord& chapter)>;

// chapters: the work's rows ascending by sort order. Changed when the
// snapshot does not decode, the work's title, summary or cover differ, the
// number of chapters differs, or any chapter's id, kind, title or text differs
// from its unit. Texts are read last, only when all rows match, and stop at
// the first difference.
bool hasReadingContentChanged(const StoryPublishedRevisionBundle& bundle, const StoryWorkRecord& work,
                              const std::vector<StoryChapterRecord>& chapters,
                              const ChapterMarkdownReader& readMarkdown);

// "# <title>", then per unit a blank line, "## <unit title>", a blank line and
// its Markdown as stored; trailing white space removed.
QString exportPublishedRevisionMarkdown(const StoryPublishedRevisionRecord& revision,
                                        const std::vector<StoryPublishedUnitRecord>& units);

}  // namespace quillory::story

/*
 * Works out a chapter row's file format first and then its document id, because the id lookup
 * takes the format as an argument.
 */
#include "features/story/data/chapter_content_location.h"

#include "data/database/tables.h"
#include "features/story/data/chapter_document_id.h"

namespace quillory::story {

ChapterContentFormat resolveChapterContentFormatForMarkdownRead(const database::StoryChapter& chapter) {
    if (const std::optional<ChapterContentFormat> stored = tryParseChapterContentFormat(chapter.contentFormat)) {
        return *stored;
    }
    // Reached when the format column is null, empty or unknown. A null path becomes empty text and
    // so ends as Markdown, while "Old/C1.TXT" is lowered and gives RawText.
    const QString path = chapter.contentPath.value_or(QString()).toLower();
    if (path.endsWith(QLatin1String(".txt"))) {
        return ChapterContentFormat::RawText;
    }
    if (path.endsWith(QLatin1String(".json"))) {
        return ChapterContentFormat::ParagraphJson;
    }
    return ChapterContentFormat::Markdown;
}

ChapterContentLocation chapterContentLocation(const database::StoryChapter& chapter) {
    const ChapterContentFormat format = resolveChapterContentFormatForMarkdownRead(chapter);
    return {chapterDocumentIdForRead(chapter.id, chapter.contentPath, format), format};
}

}  // namespace quillory::story

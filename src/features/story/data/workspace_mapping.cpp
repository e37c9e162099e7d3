/*
 * Translates story table rows into the library's work and chapter models, and settings back into
 * the tag list of a work. Several work settings have no column of their own and live as tags, so
 * mapWork and buildWorkTags must agree on the same prefixes. The functions hold no state and touch
 * no database.
 */
#include "features/story/data/workspace_mapping.h"

#include "features/story/domain/work_source_types.h"
#include "features/story/domain/work_tags.h"

namespace quillory::story {

// An empty primaryGenre becomes the stored form of LongNovel, and a work without a style tag gets
// the default numbering style. currentChapter is filled from chapterCount, so both fields are
// equal.
library::NouvraWork mapWork(const database::StoryWork& row) {
    const QStringList tags = decodeWorkTags(row.tagsJson);
    // The row has no trash time of its own, so updatedAt stands in: status "trash" with updatedAt
    // 500 gives trashedAt 500, while other statuses give none.
    const bool trashed = row.status == u"trash";
    return library::NouvraWork{
        .id = row.id,
        .title = row.title,
        .author = row.author,
        .genre = row.primaryGenre.isEmpty() ? library::storageValue(library::NouvraGenre::LongNovel)
                                            : row.primaryGenre,
        .wordCount = row.wordCount,
        .isModelEssay = row.sourceType == kModelEssaySourceType,
        .typeTag = extractTaggedValue(tags, kWorkTypeTagPrefix),
        .estimatedWords = extractTaggedValue(tags, kEstimatedWordsTagPrefix),
        .autoChapterNumbering = tags.contains(kAutoChapterNumberingTag),
        .chapterNumberStyle = extractTaggedValue(tags, kChapterNumberStyleTagPrefix)
                                  .value_or(kDefaultChapterNumberStyle.toString()),
        .plannedWordsPerChapter = row.plannedWordsPerChapter,
        .coverUri = row.coverUri.value_or(QString()),
        .remoteCoverUrl = std::nullopt,
        .chapterCount = row.chapterCount,
        .currentChapter = row.chapterCount,
        .summary = row.summary,
        .isArchived = row.status == u"archived",
        .trashedAt = trashed ? std::optional<qint64>(row.updatedAt) : std::nullopt,
        .updatedAt = row.updatedAt,
    };
}

// An empty summary becomes no value, so readers need not tell the two apart; an empty title is
// passed on as it is.
library::NouvraChapter mapChapter(const database::StoryChapter& row) {
    return library::NouvraChapter{
        .id = row.id,
        .workId = row.workId,
        .sortOrder = row.sortOrder,
        .title = row.title,
        .kind = library::nouvraChapterKindFromStorage(row.kind),
        .wordCount = row.wordCount,
        .summary = row.summary.isEmpty() ? std::nullopt : std::optional<QString>(row.summary),
        .createdAt = row.createdAt,
        .updatedAt = row.updatedAt,
    };
}

// A setting that is off or empty removes its old tag instead of keeping it: stored x, numbering
// tag, y with default settings gives x, y.
QStringList buildWorkTags(const QStringList& storedTags, const WorkTagSettings& settings) {
    QStringList tags;
    for (const QString& tag : storedTags) {
        // Three forms carry a value and are matched by prefix; the numbering tag is a bare flag
        // and must match whole.
        const bool configuration = tag.startsWith(kWorkTypeTagPrefix) || tag.startsWith(kEstimatedWordsTagPrefix) ||
                                   tag == kAutoChapterNumberingTag || tag.startsWith(kChapterNumberStyleTagPrefix);
        if (!configuration) {
            tags << tag;
        }
    }
    if (settings.typeTag && !settings.typeTag->isEmpty()) {
        tags << kWorkTypeTagPrefix.toString() + *settings.typeTag;
    }
    if (settings.estimatedWords && !settings.estimatedWords->isEmpty()) {
        tags << kEstimatedWordsTagPrefix.toString() + *settings.estimatedWords;
    }
    if (settings.autoChapterNumbering) {
        tags << kAutoChapterNumberingTag.toString();
    }
    // With no style tag written, mapWork falls back to the default style.
    if (!settings.chapterNumberStyle.isEmpty()) {
        tags << kChapterNumberStyleTagPrefix.toString() + settings.chapterNumberStyle;
    }
    return tags;
}

}  // namespace quillory::story

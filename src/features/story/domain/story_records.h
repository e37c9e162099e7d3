#pragma once
// The stored story records as the story rules read and make them: plain
// values with the columns of their tables, in column order. The data layer
// fills them from the database rows and turns the ones it writes back into
// rows (features/story/data/story_record_mapping.h), so the rules never see
// the database.

#include <QString>

#include <optional>

namespace quillory::story {

struct StoryWorkRecord {
    QString id;
    QString title;
    QString author;
    QString subtitle;
    QString summary;
    std::optional<QString> coverUri;
    QString status;
    QString primaryGenre;
    QString tagsJson;
    qint64 wordCount = 0;
    qint64 chapterCount = 0;
    std::optional<qint64> plannedWordCount;
    std::optional<qint64> plannedWordsPerChapter;
    std::optional<qint64> plannedChapterCount;
    qint64 revision = 0;
    std::optional<qint64> lastOpenedAt;
    QString sourceType;
    qint64 createdAt = 0;
    qint64 updatedAt = 0;

    friend bool operator==(const StoryWorkRecord&, const StoryWorkRecord&) = default;
};

struct StoryChapterRecord {
    QString id;
    QString workId;
    std::optional<QString> parentId;
    QString kind;
    QString title;
    qint64 sortOrder = 0;
    QString status;
    std::optional<QString> contentPath;
    std::optional<QString> contentFormat;
    std::optional<QString> contentHash;
    qint64 wordCount = 0;
    QString summary;
    QString summarySource;
    std::optional<qint64> summaryUpdatedAt;
    qint64 revision = 0;
    std::optional<qint64> lastEditedAt;
    qint64 createdAt = 0;
    qint64 updatedAt = 0;

    friend bool operator==(const StoryChapterRecord&, const StoryChapterRecord&) = default;
};

// A chapter's analysis card (see chapter_card_rules.h).
struct StoryChapterCardRecord {
    QString chapterId;
    QString workId;
    QString functionKind;
    QString signalsJson;
    QString openThreadsJson;
    QString contentHash;
    qint64 updatedAt = 0;

    friend bool operator==(const StoryChapterCardRecord&, const StoryChapterCardRecord&) = default;
};

struct StoryBlockRecord {
    QString id;
    QString workId;
    std::optional<QString> chapterId;
    QString kind;
    QString title;
    QString summary;
    QString payloadJson;
    QString sourceType;
    QString sourceRefJson;
    std::optional<QString> sourceHash;
    std::optional<double> confidence;
    qint64 revision = 0;
    qint64 createdAt = 0;
    qint64 updatedAt = 0;

    friend bool operator==(const StoryBlockRecord&, const StoryBlockRecord&) = default;
};

struct StoryGraphNodeRecord {
    QString id;
    QString graphId;
    std::optional<QString> blockId;
    QString nodeType;
    QString label;
    QString payloadJson;
    qint64 sortOrder = 0;
    qint64 createdAt = 0;
    qint64 updatedAt = 0;

    friend bool operator==(const StoryGraphNodeRecord&, const StoryGraphNodeRecord&) = default;
};

// A frozen copy of a work's reading content (see published_revision.h).
struct StoryPublishedRevisionRecord {
    QString id;
    QString publishedWorkId;
    QString workId;
    qint64 revisionNumber = 0;
    QString title;
    QString snapshotJson;
    QString status;
    qint64 createdAt = 0;

    friend bool operator==(const StoryPublishedRevisionRecord&,
                           const StoryPublishedRevisionRecord&) = default;
};

// One chapter of a published revision.
struct StoryPublishedUnitRecord {
    QString id;
    QString revisionId;
    std::optional<QString> chapterId;
    QString kind;
    QString title;
    qint64 sortOrder = 0;
    QString contentMarkdown;
    qint64 wordCount = 0;
    qint64 createdAt = 0;

    friend bool operator==(const StoryPublishedUnitRecord&, const StoryPublishedUnitRecord&) = default;
};

}  // namespace quillory::story

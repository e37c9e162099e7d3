#pragma once
// How the library lists, cards, pages and editors see one work, and the input
// of work creation. Plain values; the workspace repository fills them from the
// works table.

#include "features/story/domain/nouvra_genre.h"

#include <QString>

#include <optional>

namespace quillory::library {

struct NouvraWork {
    QString id;
    QString title;
    QString author;
    // A genre storage string; any unknown string reads as a long novel.
    QString genre;
    qint64 wordCount = 0;
    // A built-in sample work (source type "model_essay").
    bool isModelEssay = false;
    std::optional<QString> typeTag;
    // An estimated-length bucket such as "200k-400k".
    std::optional<QString> estimatedWords;
    bool autoChapterNumbering = false;
    // A chapter number style storage string.
    QString chapterNumberStyle = QStringLiteral("chapter-arabic");
    std::optional<qint64> plannedWordsPerChapter;
    // Empty when the work has no cover.
    QString coverUri;
    // Only for works shown from server data.
    std::optional<QString> remoteCoverUrl;
    qint64 chapterCount = 0;
    // The chapter reached: the chapter count for a local work, 0 for server data.
    qint64 currentChapter = 0;
    // The intro.
    QString summary;
    bool isArchived = false;
    // Set exactly when the work is in the trash: the time it went there.
    std::optional<qint64> trashedAt;
    qint64 updatedAt = 0;

    friend bool operator==(const NouvraWork&, const NouvraWork&) = default;
};

struct NouvraWorkDraft {
    // A new UUID when absent; built-in sample works pass their own.
    std::optional<QString> id;
    QString title;
    NouvraGenre genre = NouvraGenre::LongNovel;
    // Blank: the user's name from the profile settings, except for the source
    // types "model_essay" and "seed", which keep an empty author.
    QString author;
    // The intro.
    QString summary;
    QString sourceType = QStringLiteral("user");

    friend bool operator==(const NouvraWorkDraft&, const NouvraWorkDraft&) = default;
};

}  // namespace quillory::library

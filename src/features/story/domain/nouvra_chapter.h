#pragma once
// How the library and the editors see one chapter, and the chapter document
// of the earlier document model, which carries no content.

#include "features/story/domain/nouvra_chapter_kind.h"

#include <QString>

#include <optional>

namespace quillory::library {

struct NouvraChapter {
    QString id;
    QString workId;
    qint64 sortOrder = 0;
    QString title;
    NouvraChapterKind kind = NouvraChapterKind::Chapter;
    qint64 wordCount = 0;
    // Absent when the stored summary is empty.
    std::optional<QString> summary;
    qint64 createdAt = 0;
    qint64 updatedAt = 0;

    friend bool operator==(const NouvraChapter&, const NouvraChapter&) = default;
};

// Chapter content lives in chapter files; json is always "{}".
struct NouvraDocument {
    QString chapterId;
    QString json = QStringLiteral("{}");

    friend bool operator==(const NouvraDocument&, const NouvraDocument&) = default;
};

}  // namespace quillory::library

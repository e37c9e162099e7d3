#pragma once
// Rows of the story tables as the library's read models, and the tag list a
// draft-metadata update stores.

#include "data/database/tables.h"
#include "features/story/domain/nouvra_chapter.h"
#include "features/story/domain/nouvra_work.h"

#include <QStringList>

#include <optional>

namespace quillory::story {

library::NouvraWork mapWork(const database::StoryWork& row);
library::NouvraChapter mapChapter(const database::StoryChapter& row);

// The configuration tags a draft-metadata update writes.
struct WorkTagSettings {
    bool autoChapterNumbering = false;
    QString chapterNumberStyle;
    std::optional<QString> estimatedWords;
    std::optional<QString> typeTag;
};

// The stored tags without the four configuration forms, in their order, then
// the new ones: type, estimated length, numbering, style; values as given.
QStringList buildWorkTags(const QStringList& storedTags, const WorkTagSettings& settings);

}  // namespace quillory::story

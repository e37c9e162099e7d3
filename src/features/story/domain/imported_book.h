#pragma once
// A TXT or EPUB book read into plain-text chapters, before it becomes a work.

#include "features/story/domain/nouvra_chapter_kind.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace quillory::story {

struct ImportedChapter {
    QString title;
    QString text;
    // A preface's title may stay empty: the work gives it the preface title when it is stored.
    library::NouvraChapterKind kind = library::NouvraChapterKind::Chapter;

    friend bool operator==(const ImportedChapter&, const ImportedChapter&) = default;
};

struct ImportedBook {
    QString title;                      // never empty
    std::optional<QString> author;      // absent when the book names none
    QList<ImportedChapter> chapters;    // never empty
    std::optional<QByteArray> coverImage;
};

// What a long import tells the screen; the counts are absent while unknown.
struct ImportProgress {
    QString message;
    std::optional<int> completed;
    std::optional<int> total;
};

using ImportProgressCallback = std::function<void(const ImportProgress&)>;

}  // namespace quillory::story

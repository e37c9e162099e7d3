#pragma once
// A TXT or EPUB book read into plain-text chapters, before it becomes a work.

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace quillory::story {

struct ImportedChapter {
    QString title;
    QString text;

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

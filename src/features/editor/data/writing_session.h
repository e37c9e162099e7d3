#pragma once
// Where the author last wrote in a work: the chapter, the caret's block path
// and offset, the block's first 80 characters and the scroll position. The
// stored JSON keeps a fixed member order under "version" 1.

#include <nlohmann/json_fwd.hpp>

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace quillory::chapter_page {

struct WritingSession {
    static constexpr int kVersion = 1;
    static constexpr int kMaxPathLength = 32;
    static constexpr int kAnchorLength = 80;

    QString workId;
    QString chapterId;
    QList<int> nodePath;
    qint64 cursorOffset = 0;
    QString paragraphAnchor;
    qint64 firstVisibleBlock = 0;
    double firstVisibleAlignment = 0;
    qint64 updatedAt = 0;

    // None for anything malformed or of another version; lenient numbers.
    static std::optional<WritingSession> decode(const std::optional<QString>& text);
    nlohmann::ordered_json toJson() const;
    QString toJsonText() const;

    // The session's chapter when the list holds it, else the list's last; none for an empty list.
    static std::optional<QString> preferredChapter(const QStringList& chapterIds,
                                                   const std::optional<WritingSession>& session);
    // The first 80 units, one fewer when the cut would split a surrogate pair.
    static QString cutAnchor(QStringView text);

    friend bool operator==(const WritingSession&, const WritingSession&) = default;
};

}  // namespace quillory::chapter_page

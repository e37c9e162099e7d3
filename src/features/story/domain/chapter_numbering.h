#pragma once
// Display numbers of a work's chapters: body chapters (kind "chapter") are
// numbered 1, 2, 3 ... in row order whatever gaps their sort orders have;
// prefaces and appendices get no number and do not use one up. A storage
// number is a chapter's sort order plus one.

#include <QHash>
#include <QList>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace quillory::story {

struct ChapterNumberingRow {
    QString id;
    int sortOrder = 0;
    QString kind;
};

struct ChapterDisplayRange {
    int lowest = 0;
    int highest = 0;
    friend bool operator==(const ChapterDisplayRange&, const ChapterDisplayRange&) = default;
};

class ChapterNumbering {
public:
    // Rows of one work, ordered by sort order ascending.
    static ChapterNumbering fromRows(const QList<ChapterNumberingRow>& rows);

    // 0 when no body chapter has that storage number.
    int displayNumberOfStorage(int storageNumber) const;
    // The number of a body chapter, no number for another kind, and 0 for an
    // id that was not among the rows.
    std::optional<int> displayNumberOfId(const QString& chapterId) const;
    // Lowest and highest display number of the body chapters whose storage
    // numbers lie in [first, last]; nothing when none does.
    std::optional<ChapterDisplayRange> displayRangeOfStorage(int first, int last) const;

    static constexpr const char16_t* kBodyChapterKind = u"chapter";

private:
    QHash<int, int> byStorage_;
    // (storage number, display number) by storage number, for range look-ups.
    std::vector<std::pair<int, int>> storageOrder_;
    QHash<QString, std::optional<int>> byId_;
};

}  // namespace quillory::story

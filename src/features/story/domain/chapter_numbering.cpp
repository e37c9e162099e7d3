#include "features/story/domain/chapter_numbering.h"

namespace quillory::story {

ChapterNumbering ChapterNumbering::fromRows(const QList<ChapterNumberingRow>& rows) {
    ChapterNumbering numbering;
    int counter = 0;
    for (const ChapterNumberingRow& row : rows) {
        if (row.kind == QStringView(kBodyChapterKind)) {
            ++counter;
            numbering.byStorage_.insert(row.sortOrder + 1, counter);
            numbering.byId_.insert(row.id, counter);
        } else {
            numbering.byId_.insert(row.id, std::nullopt);
        }
    }
    return numbering;
}

int ChapterNumbering::displayNumberOfStorage(int storageNumber) const {
    return byStorage_.value(storageNumber, 0);
}

std::optional<int> ChapterNumbering::displayNumberOfId(const QString& chapterId) const {
    const auto found = byId_.constFind(chapterId);
    return found == byId_.constEnd() ? std::optional<int>(0) : *found;
}

std::optional<ChapterDisplayRange> ChapterNumbering::displayRangeOfStorage(int first, int last) const {
    std::optional<ChapterDisplayRange> range;
    for (auto it = byStorage_.constBegin(); it != byStorage_.constEnd(); ++it) {
        if (it.key() < first || it.key() > last) {
            continue;
        }
        if (!range) {
            range = ChapterDisplayRange{it.value(), it.value()};
        } else {
            range->lowest = std::min(range->lowest, it.value());
            range->highest = std::max(range->highest, it.value());
        }
    }
    return range;
}

}  // namespace quillory::story

/*
 * Turns a book, its bookmarks, its annotations and its search hits into flat lists that one
 * delegate can draw through the shared roles. Each setter stores its data between the two calls of
 * a model reset, and data() then only reads what is stored. The map from readerAvailableChapters()
 * ties the bookmark and annotation models to the book: a record whose chapter id is absent from it
 * is still listed, but answers that it cannot be opened. The search model keeps a second table of
 * rows that mixes headings with indexes into the hits.
 */
#include "features/reader/presentation/reader_drawer_models.h"

#include "features/reader/domain/reader_annotation_visuals.h"
#include "features/reader/domain/reader_copy.h"
#include "features/reader/domain/reader_navigation_rules.h"

#include <algorithm>
#include <map>

namespace quillory::reader {

ReaderAvailableChapters readerAvailableChapters(const ReaderBookSnapshot& book) {
    ReaderAvailableChapters available;
    available.reserve(qsizetype(book.chapters.size()));
    for (std::size_t index = 0; index < book.chapters.size(); ++index) {
        // The title depends on the chapter's place in the book as well as on the chapter itself.
        // If two chapters shared an id, the later one would replace the earlier title.
        available.insert(book.chapters[index].id, formatDrawerChapterTitle(int(index), book.chapters[index]));
    }
    return available;
}

QString readerAnnotationMark(ReaderAnnotationType type) {
    switch (type) {
        case ReaderAnnotationType::note: return QStringLiteral("批");
        case ReaderAnnotationType::thought: return QStringLiteral("灵");
        case ReaderAnnotationType::highlight: return QStringLiteral("亮");
        case ReaderAnnotationType::underline: return QStringLiteral("伏");
    }
    // Reached only by a value that none of the cases names; the result is then a null string.
    return {};
}

void ReaderTocModel::setBook(std::shared_ptr<const ReaderBookSnapshot> book, int currentIndex) {
    // Pointers are compared, not contents. An equal book in a new snapshot resets the list, while
    // the same snapshot only moves the current row, so a changed book has to arrive as a new
    // snapshot.
    if (book != book_) {
        beginResetModel();
        book_ = std::move(book);
        titles_.clear();
        if (book_) {
            titles_.reserve(qsizetype(book_->chapters.size()));
            for (std::size_t index = 0; index < book_->chapters.size(); ++index) {
                titles_.append(formatDrawerChapterTitle(int(index), book_->chapters[index]));
            }
        }
        current_ = currentIndex;
        endResetModel();
        return;
    }
    if (currentIndex == current_) return;
    // Going from chapter 3 to chapter 7 refreshes rows 3 and 7 alone and leaves the rest of the
    // view as it is. Either index may lie outside the list, and such a row is skipped.
    const int previous = current_;
    current_ = currentIndex;
    for (const int row : {previous, current_}) {
        if (row >= 0 && row < rowCount()) Q_EMIT dataChanged(index(row), index(row));
    }
}

int ReaderTocModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a row of this flat list, and rows have no children.
    return parent.isValid() ? 0 : int(titles_.size());
}

QVariant ReaderTocModel::data(const QModelIndex& index, int role) const {
    // Turns away an invalid index, one of another model and one beyond the last row, so the lookup
    // by row below needs no bounds check of its own.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    switch (role) {
        case Qt::DisplayRole: return titles_[index.row()];
        case readerDrawerSelectedRole: return index.row() == current_;
        case readerDrawerOpenableRole: return true;
        default: return {};
    }
}

void ReaderBookmarksModel::setBookmarks(std::vector<ReaderBookmarkSnapshot> bookmarks,
                                        ReaderAvailableChapters available) {
    beginResetModel();
    // Records and chapter map change within one reset, so no view reads new bookmarks against the
    // old chapters.
    bookmarks_ = std::move(bookmarks);
    available_ = std::move(available);
    endResetModel();
}

int ReaderBookmarksModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(bookmarks_.size());
}

QVariant ReaderBookmarksModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const ReaderBookmarkSnapshot& bookmark = bookmarks_[std::size_t(index.row())];
    const auto chapter = available_.constFind(bookmark.chapterId);
    const bool openable = chapter != available_.constEnd();
    switch (role) {
        case Qt::DisplayRole: {
            const QString stored = bookmark.chapterTitle.trimmed();
            // The title stored with the bookmark wins, and the book's own title fills in for a
            // blank one. The order of the tests matters: with the chapter missing, the iterator is
            // at the end and must not be read, so the stored text is returned even when blank.
            return !stored.isEmpty() || !openable ? stored : chapter.value();
        }
        case readerDrawerMetaRole:
            if (!openable) return ReaderCopy::chapterUnavailable();
            return ReaderCopy::position() + QStringLiteral(" ") + QString::number(readerBookmarkPosition(bookmark));
        case readerDrawerTitleLinesRole: return 1;
        case readerDrawerOpenableRole: return openable;
        // Does not depend on the chapter, so a bookmark whose chapter is gone can still be taken
        // off the list.
        case readerDrawerRemovableRole: return true;
        default: return {};
    }
}

void ReaderAnnotationsModel::setAnnotations(std::vector<ReaderAnnotationSnapshot> annotations,
                                            ReaderAvailableChapters available, QSet<QString> detachedIds) {
    beginResetModel();
    annotations_ = std::move(annotations);
    available_ = std::move(available);
    detachedIds_ = std::move(detachedIds);
    endResetModel();
}

int ReaderAnnotationsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(annotations_.size());
}

QVariant ReaderAnnotationsModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const ReaderAnnotationSnapshot& annotation = annotations_[std::size_t(index.row())];
    const auto chapter = available_.constFind(annotation.chapterId);
    const bool openable = chapter != available_.constEnd();
    switch (role) {
        case Qt::DisplayRole: return annotation.selectedText;
        case readerDrawerMetaRole: {
            const QString stored = annotation.chapterTitle.trimmed();
            // Tested before the detached ids, so an annotation that has lost its chapter shows
            // that notice and not the detached one as well.
            if (!openable) return stored + QStringLiteral(" · ") + ReaderCopy::chapterUnavailable();
            const QString title = stored.isEmpty() ? chapter.value() : stored;
            if (detachedIds_.contains(annotation.id)) return title + QStringLiteral(" · ") + ReaderCopy::annotationDetached();
            return title;
        }
        case readerDrawerSnippetRole: return annotation.body.trimmed();
        case readerDrawerTitleLinesRole: return 2;
        case readerDrawerBadgeTextRole: return readerAnnotationMark(annotation.type);
        case readerDrawerBadgeColorRole: return readerAnnotationColor(annotation.type, annotation.highlightColor);
        case readerDrawerOpenableRole: return openable;
        default: return {};
    }
}

void ReaderSearchResultsModel::setResults(std::vector<ReaderSearchResult> results,
                                          std::shared_ptr<const ReaderBookSnapshot> book) {
    beginResetModel();
    results_ = std::move(results);
    rows_.clear();
    // The map sorts by chapter index, and within a chapter the hits keep the order they came in.
    // Hits in chapters 2, 0, 2 give the rows: heading 0, hit 1, heading 2, hit 0, hit 2.
    std::map<int, std::vector<int>> groups;
    for (std::size_t index = 0; index < results_.size(); ++index) {
        groups[results_[index].chapterIndex].push_back(int(index));
    }
    for (const auto& [chapterIndex, members] : groups) {
        QString title;
        // Without a book, or with an index outside it, the title stays empty and the heading
        // carries just the count.
        if (book && chapterIndex >= 0 && std::size_t(chapterIndex) < book->chapters.size()) {
            title = book->chapters[std::size_t(chapterIndex)].title;
        }
        rows_.push_back(Row{-1, title + QStringLiteral(" (%1)").arg(members.size())});
        // A row holds an index into results_, not a copy, so results_ and rows_ must be replaced
        // together.
        for (const int member : members) rows_.push_back(Row{member, {}});
    }
    endResetModel();
}

std::optional<ReaderSearchResult> ReaderSearchResultsModel::resultAt(int row) const {
    // The sign is tested before the cast, since a negative row would turn into a huge unsigned
    // number. The hit is returned by value, so the caller may keep it after the next setResults().
    if (row < 0 || std::size_t(row) >= rows_.size() || rows_[std::size_t(row)].result < 0) return std::nullopt;
    return results_[std::size_t(rows_[std::size_t(row)].result)];
}

int ReaderSearchResultsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(rows_.size());
}

QVariant ReaderSearchResultsModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const Row& row = rows_[std::size_t(index.row())];
    const bool heading = row.result < 0;
    switch (role) {
        case Qt::DisplayRole: return heading ? row.heading : QVariant();
        case readerDrawerSnippetRole:
            return heading ? QVariant() : QVariant(results_[std::size_t(row.result)].snippet);
        case readerDrawerHeadingRole: return heading;
        case readerDrawerOpenableRole: return !heading;
        default: return {};
    }
}

}  // namespace quillory::reader

#include "moc_reader_drawer_models.cpp"

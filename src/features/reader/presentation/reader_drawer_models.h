#pragma once
// The lists of the reader's drawer as item models: the contents, the
// bookmarks, the annotations and the search hits grouped by chapter. Every
// row answers the same roles, so one delegate draws them all.

#include "features/reader/application/reader_book_search.h"
#include "features/reader/domain/reader_book.h"
#include "features/reader/domain/reader_state_records.h"

#include <QAbstractListModel>
#include <QColor>
#include <QHash>
#include <QSet>

#include <memory>
#include <optional>
#include <vector>

namespace quillory::reader {

enum ReaderDrawerRole {
    // Qt::DisplayRole is the title.
    readerDrawerMetaRole = Qt::UserRole + 1,
    readerDrawerSnippetRole,
    readerDrawerTitleLinesRole,
    readerDrawerBadgeTextRole,
    readerDrawerBadgeColorRole,
    readerDrawerSelectedRole,
    readerDrawerOpenableRole,
    readerDrawerRemovableRole,
    readerDrawerHeadingRole,
};

// The chapters that exist in the book: id to drawer title.
using ReaderAvailableChapters = QHash<QString, QString>;
ReaderAvailableChapters readerAvailableChapters(const ReaderBookSnapshot& book);

// The one-character mark of an annotation's type.
QString readerAnnotationMark(ReaderAnnotationType type);

class ReaderTocModel final : public QAbstractListModel {
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    // Titles are worked out once per book, not per paint.
    void setBook(std::shared_ptr<const ReaderBookSnapshot> book, int currentIndex);
    int currentIndex() const { return current_; }
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::shared_ptr<const ReaderBookSnapshot> book_;
    QStringList titles_;
    int current_ = 0;
};

class ReaderBookmarksModel final : public QAbstractListModel {
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    void setBookmarks(std::vector<ReaderBookmarkSnapshot> bookmarks, ReaderAvailableChapters available);
    const ReaderBookmarkSnapshot& bookmarkAt(int row) const { return bookmarks_[std::size_t(row)]; }
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::vector<ReaderBookmarkSnapshot> bookmarks_;
    ReaderAvailableChapters available_;
};

class ReaderAnnotationsModel final : public QAbstractListModel {
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    void setAnnotations(std::vector<ReaderAnnotationSnapshot> annotations, ReaderAvailableChapters available,
                        QSet<QString> detachedIds = {});
    const ReaderAnnotationSnapshot& annotationAt(int row) const { return annotations_[std::size_t(row)]; }
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::vector<ReaderAnnotationSnapshot> annotations_;
    ReaderAvailableChapters available_;
    QSet<QString> detachedIds_;
};

// A heading row "title (n)" before each chapter's hits, in ascending chapter order.
class ReaderSearchResultsModel final : public QAbstractListModel {
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    void setResults(std::vector<ReaderSearchResult> results, std::shared_ptr<const ReaderBookSnapshot> book);
    const std::vector<ReaderSearchResult>& results() const { return results_; }
    // None for a heading row.
    std::optional<ReaderSearchResult> resultAt(int row) const;
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    struct Row {
        // -1 for a heading.
        int result = -1;
        QString heading;
    };
    std::vector<ReaderSearchResult> results_;
    std::vector<Row> rows_;
};

}  // namespace quillory::reader

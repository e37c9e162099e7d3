/*
 * Keeps all chapters in rows_ and shows views as many of them as listed allows. The row count, the
 * inserted and removed ranges and the index check in data all rest on that one number.
 */
#include "features/online_store/presentation/online_work_chapter_model.h"

#include <algorithm>

namespace quillory::online_store {

OnlineWorkChapterModel::OnlineWorkChapterModel(int limit, QObject* parent)
    : QAbstractListModel(parent), limit_(limit) {}

int OnlineWorkChapterModel::listed(bool expanded) const {
    const int all = int(rows_.size());
    return expanded ? all : std::min(all, limit_);
}

void OnlineWorkChapterModel::setChapters(std::vector<OnlineWorkChapterRow> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

void OnlineWorkChapterModel::setExpanded(bool expanded) {
    if (expanded == expanded_) return;
    const int before = listed(expanded_);
    const int after = listed(expanded);
    if (after > before) {
        // With a limit of 10 and 25 chapters, expanding inserts rows 10 to 24. The flag changes
        // between the begin and end calls, so rowCount gives the old count before and the new one
        // after.
        beginInsertRows({}, before, after - 1);
        expanded_ = expanded;
        endInsertRows();
    } else if (after < before) {
        beginRemoveRows({}, after, before - 1);
        expanded_ = expanded;
        endRemoveRows();
    } else {
        // When the chapters fit the limit both states list the same rows, so views need no signal.
        expanded_ = expanded;
    }
}

int OnlineWorkChapterModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : listed(expanded_);
}

QVariant OnlineWorkChapterModel::data(const QModelIndex& index, int role) const {
    // The check also refuses rows past rowCount, so a collapsed chapter cannot be read through an
    // index.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const OnlineWorkChapterRow& row = rows_[std::size_t(index.row())];
    switch (role) {
        case Qt::DisplayRole:
        case Qt::ToolTipRole:
            return row.title;
        case ChapterIdRole:
            return row.chapterId;
        default:
            return {};
    }
}

}  // namespace quillory::online_store

#include "moc_online_work_chapter_model.cpp"

/*
 * Turns a flat list of comments into the rows of a two-level list: an optional header, then for
 * each thread its comment, its replies and a row that toggles them. setEntries groups the entries
 * into threads, and rebuildRows lays the threads out as rows. Threads and rows hold positions in
 * entries_ instead of copies, so all three must change together. Expanded threads are remembered
 * by id, so the choice outlives a new list.
 */
#include "features/comments/presentation/comment_thread_model.h"

#include "core/text.h"

#include <QHash>

namespace quillory::comments {

CommentThreadModel::CommentThreadModel(QObject* parent) : QAbstractListModel(parent) {}

bool CommentThreadModel::isTopLevel(const CommentEntry& entry) {
    return !entry.parentId || text::trimmed(*entry.parentId).isEmpty();
}

int CommentThreadModel::topLevelCount(const QList<CommentEntry>& entries) {
    int count = 0;
    for (const CommentEntry& entry : entries) count += isTopLevel(entry) ? 1 : 0;
    return count;
}

int CommentThreadModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

// A toggle row has a thread but no entry, so it answers the thread roles and leaves text and entry
// id empty.
QVariant CommentThreadModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows_.size()) return {};
    const Row& row = rows_.at(index.row());
    const Thread* thread = row.thread >= 0 ? &threads_.at(row.thread) : nullptr;
    const QString threadId = thread != nullptr ? entries_.at(thread->entry).id : QString();
    switch (role) {
    case KindRole:
        return int(row.kind);
    case Qt::DisplayRole:
        return row.entry >= 0 ? QVariant(entries_.at(row.entry).content) : QVariant();
    case EntryIdRole:
        return row.entry >= 0 ? QVariant(entries_.at(row.entry).id) : QVariant();
    case FloorRole:
        // Floors count from 1 in thread order; other rows give 0.
        return row.kind == RowKind::comment ? row.thread + 1 : 0;
    case ThreadIdRole:
        return thread != nullptr ? QVariant(threadId) : QVariant();
    case ReplyTotalRole:
        return thread != nullptr ? int(thread->replies.size()) : 0;
    case ExpandedRole:
        return thread != nullptr && expanded_.contains(threadId);
    case FirstThreadRole:
        return row.kind == RowKind::comment && row.thread == 0;
    default:
        return {};
    }
}

void CommentThreadModel::setEntries(QList<CommentEntry> entries) {
    beginResetModel();
    entries_ = std::move(entries);
    threads_.clear();
    QHash<QString, int> threadOf;
    // All threads are found before any reply is assigned, so a reply may come ahead of its parent
    // in the list.
    for (int i = 0; i < entries_.size(); ++i) {
        if (!isTopLevel(entries_.at(i))) continue;
        threadOf.insert(entries_.at(i).id, int(threads_.size()));
        threads_.append(Thread{i, {}});
    }
    for (int i = 0; i < entries_.size(); ++i) {
        const CommentEntry& entry = entries_.at(i);
        if (isTopLevel(entry)) continue;
        const auto found = threadOf.constFind(*entry.parentId);
        // A reply whose parent is not a top-level entry joins no thread and gets no row.
        if (found != threadOf.constEnd()) threads_[*found].replies.append(i);
    }
    rebuildRows();
    endResetModel();
}

void CommentThreadModel::setHasHeader(bool hasHeader) {
    // A reset makes views drop selection and current index, so an unchanged value must not cause
    // one.
    if (hasHeader == hasHeader_) return;
    beginResetModel();
    hasHeader_ = hasHeader;
    rebuildRows();
    endResetModel();
}

void CommentThreadModel::rebuildRows() {
    rows_.clear();
    if (hasHeader_) rows_.append(Row{RowKind::header});
    for (int t = 0; t < threads_.size(); ++t) appendThreadRows(t, rows_);
}

void CommentThreadModel::appendThreadRows(int thread, QList<Row>& rows) const {
    const Thread& shown = threads_.at(thread);
    rows.append(Row{RowKind::comment, thread, shown.entry});
    const bool all = expanded_.contains(entries_.at(shown.entry).id);
    const int replies = int(shown.replies.size());
    const int visible = all ? replies : std::min(replies, kCollapsedReplies);
    for (int r = 0; r < visible; ++r) rows.append(Row{RowKind::reply, thread, shown.replies.at(r)});
    // The toggle stays when the thread is expanded, as it also collapses it.
    if (replies > kCollapsedReplies) rows.append(Row{RowKind::toggle, thread, -1});
}

int CommentThreadModel::firstRowOfThread(int thread) const {
    for (int r = 0; r < rows_.size(); ++r) {
        if (rows_.at(r).thread == thread) return r;
    }
    return -1;
}

// Swaps the entry in place without regrouping, so the new one must keep the old one's parent.
void CommentThreadModel::replaceEntry(const CommentEntry& entry) {
    for (int i = 0; i < entries_.size(); ++i) {
        if (entries_.at(i).id != entry.id) continue;
        entries_[i] = entry;
        for (int r = 0; r < rows_.size(); ++r) {
            if (rows_.at(r).entry == i) Q_EMIT dataChanged(index(r), index(r));
        }
    }
}

void CommentThreadModel::toggleThread(const QString& threadId) {
    int thread = -1;
    for (int t = 0; t < threads_.size(); ++t) {
        if (entries_.at(threads_.at(t).entry).id == threadId) thread = t;
    }
    if (thread < 0) return;
    const QList<int>& replies = threads_.at(thread).replies;
    const int hidden = int(replies.size()) - kCollapsedReplies;
    // First row past the comment and the replies that stay visible. If kCollapsedReplies were 2, a
    // thread at row 1 with five replies would give first 4 and hidden 3, so rows 4 to 6 come and
    // go.
    const int first = firstRowOfThread(thread) + 1 + kCollapsedReplies;
    if (hidden <= 0) {
        // Nothing to show or hide; the choice is still kept for a later list.
        if (!expanded_.remove(threadId)) expanded_.insert(threadId);
        return;
    }
    if (expanded_.contains(threadId)) {
        // Views must hear of the range before rows_ changes.
        beginRemoveRows({}, first, first + hidden - 1);
        expanded_.remove(threadId);
        rows_.remove(first, hidden);
        endRemoveRows();
    } else {
        beginInsertRows({}, first, first + hidden - 1);
        expanded_.insert(threadId);
        QList<Row> added;
        added.reserve(hidden);
        for (int r = kCollapsedReplies; r < replies.size(); ++r) added.append(Row{RowKind::reply, thread, replies.at(r)});
        // Opens the gap in one step, then fills it, so later rows shift once.
        rows_.insert(first, added.size(), Row{});
        std::copy(added.cbegin(), added.cend(), rows_.begin() + first);
        endInsertRows();
    }
    // The toggle now sits after the inserted replies or back at first; its expanded state changed,
    // so it needs a repaint.
    const QModelIndex toggle = index(first + (expanded_.contains(threadId) ? hidden : 0));
    Q_EMIT dataChanged(toggle, toggle);
}

// Unlike entryAt, this does not check the range; the row must exist.
CommentThreadModel::RowKind CommentThreadModel::kindAt(int row) const { return rows_.at(row).kind; }

// Null for a row out of range or without an entry. The pointer leads into entries_, so it must not
// be kept across setEntries.
const CommentEntry* CommentThreadModel::entryAt(int row) const {
    if (row < 0 || row >= rows_.size() || rows_.at(row).entry < 0) return nullptr;
    return &entries_.at(rows_.at(row).entry);
}

}  // namespace quillory::comments

#include "moc_comment_thread_model.cpp"

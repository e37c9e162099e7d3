#pragma once
// The comment list as rows: an optional header row first, then one thread
// per top-level comment in the source's order (the comment with its floor
// number, its replies, and a view/collapse row past two replies). A thread
// shows its first two replies unless it is expanded; expanding and
// collapsing insert and remove rows. A reply whose parent is not loaded is
// never shown. The expanded threads survive a new list.

#include "features/comments/domain/comment_entry.h"

#include <QAbstractListModel>
#include <QList>
#include <QSet>

namespace quillory::comments {

class CommentThreadModel final : public QAbstractListModel {
    Q_OBJECT

public:
    static constexpr int kCollapsedReplies = 2;

    enum class RowKind { header, comment, reply, toggle };
    enum Role {
        KindRole = Qt::UserRole + 1,  // RowKind as int
        EntryIdRole,                  // the comment's id (comment and reply rows)
        FloorRole,                    // 1-based among top-level comments; 0 elsewhere
        ThreadIdRole,                 // the top-level comment's id
        ReplyTotalRole,               // the thread's loaded replies (toggle rows)
        ExpandedRole,                 // whether the thread shows all its replies
        FirstThreadRole,              // the first thread's comment row (no divider above)
    };

    explicit CommentThreadModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    void setEntries(QList<CommentEntry> entries);
    const QList<CommentEntry>& entries() const { return entries_; }
    void setHasHeader(bool hasHeader);
    bool hasHeader() const { return hasHeader_; }
    // Every entry of that id takes the entry's place; the list keeps its shape.
    void replaceEntry(const CommentEntry& entry);
    void toggleThread(const QString& threadId);
    const QSet<QString>& expandedThreads() const { return expanded_; }

    RowKind kindAt(int row) const;
    // The entry of a comment or reply row; null elsewhere.
    const CommentEntry* entryAt(int row) const;
    int threadCount() const { return int(threads_.size()); }
    // Entries whose parent is absent or blank.
    static int topLevelCount(const QList<CommentEntry>& entries);
    static bool isTopLevel(const CommentEntry& entry);

private:
    struct Thread {
        int entry;             // index into entries_
        QList<int> replies;    // indexes into entries_, in order
    };
    struct Row {
        RowKind kind;
        int thread = -1;
        int entry = -1;
    };

    void rebuildRows();
    void appendThreadRows(int thread, QList<Row>& rows) const;
    int firstRowOfThread(int thread) const;

    QList<CommentEntry> entries_;
    QList<Thread> threads_;
    QList<Row> rows_;
    QSet<QString> expanded_;
    bool hasHeader_ = false;
};

}  // namespace quillory::comments

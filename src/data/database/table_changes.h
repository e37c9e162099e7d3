#pragma once
// What a write changed: table names with the kind of change. Change streams
// see a set after the database's widening rule was applied to it.

#include <QString>
#include <QStringList>

#include <vector>

namespace quillory::database {

enum class ChangeKind { Insert, Update, Delete, Unknown };

struct TableChange {
    QString table;
    ChangeKind kind = ChangeKind::Unknown;
    bool operator==(const TableChange&) const = default;
};

// A set: no change appears twice.
class TableChanges {
public:
    TableChanges() = default;
    TableChanges(std::initializer_list<TableChange> changes);

    void add(const TableChange& change);
    void addAll(const TableChanges& other);
    bool contains(const TableChange& change) const;
    bool touches(const QString& table) const;
    bool touchesAny(const QStringList& tables) const;
    bool isEmpty() const { return changes_.empty(); }
    void clear() { changes_.clear(); }
    const std::vector<TableChange>& items() const { return changes_; }
    QStringList tables() const;

private:
    std::vector<TableChange> changes_;
};

// The one rule: a delete (or a change of unknown kind) of story_chapters
// is also a delete of story_chapter_cards, whose rows go with their chapter.
TableChanges widenTableChanges(const TableChanges& reported);

}  // namespace quillory::database

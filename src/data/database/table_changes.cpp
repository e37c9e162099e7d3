/*
 * Keeps a duplicate-free list of table changes and widens it by the chapter rule. Everything that
 * adds goes through add(), which keeps the list free of repeats; the searches are linear.
 */
#include "data/database/table_changes.h"

#include <algorithm>

namespace quillory::database {
namespace {

const QString kChapters = QStringLiteral("story_chapters");
const QString kChapterCards = QStringLiteral("story_chapter_cards");

}  // namespace

TableChanges::TableChanges(std::initializer_list<TableChange> changes) {
    for (const TableChange& change : changes) {
        add(change);
    }
}

// Table and kind together make a change: an Update and a Delete of one table are both kept, and
// tables() then names that table once.
void TableChanges::add(const TableChange& change) {
    if (!contains(change)) {
        changes_.push_back(change);
    }
}

void TableChanges::addAll(const TableChanges& other) {
    for (const TableChange& change : other.changes_) {
        add(change);
    }
}

bool TableChanges::contains(const TableChange& change) const {
    return std::find(changes_.begin(), changes_.end(), change) != changes_.end();
}

bool TableChanges::touches(const QString& table) const {
    return std::any_of(changes_.begin(), changes_.end(),
                       [&](const TableChange& change) { return change.table == table; });
}

bool TableChanges::touchesAny(const QStringList& tables) const {
    return std::any_of(tables.begin(), tables.end(), [&](const QString& table) { return touches(table); });
}

QStringList TableChanges::tables() const {
    QStringList names;
    for (const TableChange& change : changes_) {
        if (!names.contains(change.table)) {
            names << change.table;
        }
    }
    return names;
}

TableChanges widenTableChanges(const TableChanges& reported) {
    std::vector<TableChange> work = reported.items();
    TableChanges result;
    while (!work.empty()) {
        // Taken from the back, so the order is not kept: A, B comes out as B, A.
        const TableChange change = work.back();
        work.pop_back();
        result.add(change);
        // An unknown change may have been a delete, so it counts as one. The added change names
        // another table and adds nothing further, so the loop ends.
        if (change.table == kChapters &&
            (change.kind == ChangeKind::Delete || change.kind == ChangeKind::Unknown)) {
            const TableChange cards{kChapterCards, ChangeKind::Delete};
            if (!result.contains(cards)) {
                work.push_back(cards);
            }
        }
    }
    return result;
}

}  // namespace quillory::database

#pragma once
// The secondary indexes of the local database. The tables declare none of
// their own; each index here is made with the tables of a new file and by
// the upgrade step that introduced it (or, for one that came without a new
// version, by the first open of a file that lacks it).

#include <QString>

#include <span>

namespace quillory::database {

struct TableIndex {
    const char* name;
    const char* table;
    const char* columns;  // the quoted column list, in key order

    // "CREATE INDEX IF NOT EXISTS".
    QString createSql() const;
};

// Every secondary index, in the order they are created.
std::span<const TableIndex> allIndexes();

}  // namespace quillory::database

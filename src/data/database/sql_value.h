#pragma once
// What crosses the worker boundary: SQL values (NULL, INTEGER, REAL, TEXT),
// bound arguments and the rows a statement yields.

#include <QString>
#include <QStringList>

#include <cstddef>
#include <utility>
#include <variant>
#include <vector>

namespace quillory::database {

using SqlValue = std::variant<std::nullptr_t, qint64, double, QString>;
// Arguments for the "?" placeholders, in order: {QStringLiteral("id"), qint64(3), nullptr}.
using SqlArgs = std::vector<SqlValue>;
using SqlRow = std::vector<SqlValue>;

struct SqlResult {
    QStringList columns;
    std::vector<SqlRow> rows;

    // The index of a result column, or -1.
    int columnIndex(QStringView name) const { return static_cast<int>(columns.indexOf(name)); }
};

struct SqlExecResult {
    qint64 changedRows = 0;
    qint64 lastInsertRowId = 0;
};

// Arguments without a braced list, which GCC 12 refuses inside co_await:
//     co_await db.select(sql, sqlArgs(workId, qint64(3)));
template <class... Values>
SqlArgs sqlArgs(Values&&... values) {
    SqlArgs args;
    args.reserve(sizeof...(Values));
    (args.emplace_back(std::forward<Values>(values)), ...);
    return args;
}

inline bool isNull(const SqlValue& value) { return std::holds_alternative<std::nullptr_t>(value); }

}  // namespace quillory::database

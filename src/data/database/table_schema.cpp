/*
 * Turns table descriptions into SQL and carries stored values back out with checks. The column
 * order of a TableInfo ties it together: mapResultColumns() finds where each column sits in a
 * result, and the read functions use the same column index to name the culprit when a value does
 * not fit. The JSON and text helpers at the end accept NULL, which the read functions refuse.
 */
#include "data/database/table_schema.h"

#include "data/database/database_error.h"
#include "core/json.h"

#include <cstring>

namespace quillory::database {

// Adds the quotes and nothing more, so the name itself must not contain a double quote.
QString quotedIdentifier(const char* name) { return QLatin1Char('"') + QLatin1String(name) + QLatin1Char('"'); }

namespace {

const char* kindSql(ColumnKind kind) {
    switch (kind) {
        case ColumnKind::Text:
            return "TEXT";
        case ColumnKind::Integer:
            return "INTEGER";
        case ColumnKind::Real:
            return "REAL";
    }
    return "TEXT";
}

// `column` is the position in the table's own column list, not in the result that was read.
[[noreturn]] void throwBadValue(const TableInfo& table, int column, const char* expected) {
    throw DatabaseError(
        QStringLiteral("invalid_row"),
        QStringLiteral("%1.%2 does not hold %3")
            .arg(table.name(), QLatin1String(table.columns()[column].name), QLatin1String(expected)));
}

}  // namespace

TableInfo::TableInfo(const char* name, const char* rowName, std::span<const ColumnInfo> columns,
                     const char* primaryKey)
    : name_(name), rowName_(rowName), columns_(columns), primaryKey_(-1) {
    QStringList quotedColumns;
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        if (std::strcmp(columns_[i].name, primaryKey) == 0) {
            primaryKey_ = static_cast<int>(i);
        }
        quotedColumns << quotedIdentifier(columns_[i].name);
    }
    // The primary key is given by name and must be one of the columns; debug builds stop here if
    // it is not.
    Q_ASSERT(primaryKey_ >= 0);
    columnList_ = quotedColumns.join(QLatin1String(", "));
}

int TableInfo::columnIndex(QStringView sqlName) const {
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        if (sqlName == QLatin1String(columns_[i].name)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// The default and the reference go in as raw SQL, so a text default has to bring its own quotes. A
// required integer `sort_order` with the default 0 gives "sort_order" INTEGER NOT NULL DEFAULT 0.
QString ColumnInfo::definitionSql() const {
    QString part = quotedIdentifier(name) + QLatin1Char(' ') + QLatin1String(kindSql(kind));
    if (!nullable) {
        part += QLatin1String(" NOT NULL");
    }
    if (defaultSql != nullptr) {
        part += QLatin1String(" DEFAULT ") + QString::fromUtf8(defaultSql);
    }
    if (references != nullptr) {
        part += QLatin1Char(' ') + QLatin1String(references);
    }
    return part;
}

QString TableInfo::createSql() const {
    QStringList parts;
    for (const ColumnInfo& column : columns_) {
        parts << column.definitionSql();
    }
    // SQLite wants table constraints after all the columns, so the key comes last. With IF NOT
    // EXISTS a table already there keeps its shape, even where its columns differ.
    parts << QLatin1String("PRIMARY KEY (") + quotedIdentifier(primaryKey().name) + QLatin1Char(')');
    return QLatin1String("CREATE TABLE IF NOT EXISTS ") + quotedIdentifier(name_) + QLatin1String(" (") +
           parts.join(QLatin1String(", ")) + QLatin1String(");");
}

// Entry i is the place of table column i in the result. For columns id, title and the prefix "w_",
// a result with w_title, w_id gives 1, 0. Order and extra columns do not matter, and the prefix
// keeps apart the equal names of joined tables.
std::vector<int> mapResultColumns(const SqlResult& result, const TableInfo& table, QStringView prefix) {
    std::vector<int> indexes;
    indexes.reserve(table.columns().size());
    for (const ColumnInfo& column : table.columns()) {
        const QString name = prefix.toString() + QLatin1String(column.name);
        const int index = result.columnIndex(name);
        if (index < 0) {
            throw DatabaseError(QStringLiteral("invalid_row"),
                                QStringLiteral("The result lacks the column ") + name);
        }
        indexes.push_back(index);
    }
    return indexes;
}

namespace detail {

// SQLite stores by value, not by declared type; a value of another kind is
// converted the way SQLite itself would read it, and NULL is an error here.
QString readText(const SqlValue& value, const TableInfo& table, int column) {
    if (const auto* text = std::get_if<QString>(&value)) {
        return *text;
    }
    if (const auto* integer = std::get_if<qint64>(&value)) {
        return QString::number(*integer);
    }
    if (const auto* real = std::get_if<double>(&value)) {
        // 17 significant digits are enough to read the same double back; 0.1 becomes
        // 0.10000000000000001.
        return QString::number(*real, 'g', 17);
    }
    throwBadValue(table, column, "a text (it is NULL)");
}

qint64 readInteger(const SqlValue& value, const TableInfo& table, int column) {
    if (const auto* integer = std::get_if<qint64>(&value)) {
        return *integer;
    }
    if (const auto* real = std::get_if<double>(&value)) {
        // Drops the fraction: 3.9 gives 3 and -3.9 gives -3.
        return static_cast<qint64>(*real);
    }
    if (const auto* text = std::get_if<QString>(&value)) {
        bool ok = false;
        // The whole text must be an integer once trimmed: " 42 " gives 42, while "3.5" throws
        // although the REAL 3.5 is accepted above.
        const qint64 number = text->trimmed().toLongLong(&ok);
        if (ok) {
            return number;
        }
        throwBadValue(table, column, "an integer");
    }
    throwBadValue(table, column, "an integer (it is NULL)");
}

double readReal(const SqlValue& value, const TableInfo& table, int column) {
    if (const auto* real = std::get_if<double>(&value)) {
        return *real;
    }
    if (const auto* integer = std::get_if<qint64>(&value)) {
        // Beyond 2^53 a double cannot hold every integer, so large values may be rounded.
        return static_cast<double>(*integer);
    }
    if (const auto* text = std::get_if<QString>(&value)) {
        bool ok = false;
        const double number = text->trimmed().toDouble(&ok);
        if (ok) {
            return number;
        }
        throwBadValue(table, column, "a number");
    }
    throwBadValue(table, column, "a number (it is NULL)");
}

void putJson(nlohmann::ordered_json& object, const char* key, const SqlValue& value) {
    if (const auto* text = std::get_if<QString>(&value)) {
        object[key] = json::toUtf8(*text);
    } else if (const auto* integer = std::get_if<qint64>(&value)) {
        object[key] = *integer;
    } else if (const auto* real = std::get_if<double>(&value)) {
        object[key] = *real;
    } else {
        // NULL still writes its key, with a JSON null, so a reader can tell it from an absent
        // field.
        object[key] = nullptr;
    }
}

QString fieldText(const char* field, const SqlValue& value) {
    QString text;
    if (const auto* string = std::get_if<QString>(&value)) {
        text = *string;
    } else if (const auto* integer = std::get_if<qint64>(&value)) {
        text = QString::number(*integer);
    } else if (const auto* real = std::get_if<double>(&value)) {
        // Six significant digits by default, so 0.1234567 shows as 0.123457: text for reading, not
        // for restoring the value as readText() does.
        text = QString::number(*real);
    } else {
        text = QStringLiteral("null");
    }
    return QLatin1String(field) + QLatin1String(": ") + text;
}

// Joins the output of fieldText(): the name X with "id: 1" and "kind: a" gives X(id: 1, kind: a).
QString recordText(const char* name, const QStringList& fields) {
    return QLatin1String(name) + QLatin1Char('(') + fields.join(QLatin1String(", ")) + QLatin1Char(')');
}

}  // namespace detail
}  // namespace quillory::database

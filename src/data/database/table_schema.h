#pragma once
// The machinery behind the table declarations of tables.h: column and table
// descriptions, the typed slots of value sets, and the macros that turn one
// column list per table into its row record, value set and description.

#include "data/database/sql_value.h"

#include <nlohmann/json_fwd.hpp>

#include <QString>

#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace quillory::database {

// A table or column name in double quotes, as SQL statements spell it.
QString quotedIdentifier(const char* name);

enum class ColumnKind { Text, Integer, Real };

struct ColumnInfo {
    const char* name;   // SQL name, snake_case
    const char* field;  // record field, lowerCamelCase
    ColumnKind kind;
    bool nullable;
    const char* defaultSql;  // constant SQL literal, or nullptr
    const char* references;  // "REFERENCES <table> (id)[ ON DELETE CASCADE]", or nullptr

    // NOT NULL without a default: an insert must give it.
    bool requiredOnInsert() const { return !nullable && defaultSql == nullptr; }
    // The column as CREATE TABLE declares it: quoted name, type and constraints.
    QString definitionSql() const;
};

class TableInfo {
public:
    TableInfo(const char* name, const char* rowName, std::span<const ColumnInfo> columns,
              const char* primaryKey);

    QString name() const { return QString::fromLatin1(name_); }
    const char* rowName() const { return rowName_; }
    std::span<const ColumnInfo> columns() const { return columns_; }
    const ColumnInfo& primaryKey() const { return columns_[primaryKey_]; }
    int primaryKeyIndex() const { return primaryKey_; }
    // The index of a column by SQL name, or -1.
    int columnIndex(QStringView sqlName) const;

    // "CREATE TABLE IF NOT EXISTS" with the columns in order and the primary key last.
    QString createSql() const;
    // The quoted column list in declaration order, for SELECT.
    const QString& columnList() const { return columnList_; }

private:
    const char* name_;
    const char* rowName_;
    std::span<const ColumnInfo> columns_;
    int primaryKey_;
    QString columnList_;
};

// Field types of row records: the column kind, optional when nullable.
namespace column {
using Text = QString;
using Integer = qint64;
using Real = double;
using NullableText = std::optional<QString>;
using NullableInteger = std::optional<qint64>;
using NullableReal = std::optional<double>;
}  // namespace column

template <class T>
struct ColumnTraits;
template <>
struct ColumnTraits<QString> {
    static constexpr ColumnKind kind = ColumnKind::Text;
    static constexpr bool nullable = false;
};
template <>
struct ColumnTraits<qint64> {
    static constexpr ColumnKind kind = ColumnKind::Integer;
    static constexpr bool nullable = false;
};
template <>
struct ColumnTraits<double> {
    static constexpr ColumnKind kind = ColumnKind::Real;
    static constexpr bool nullable = false;
};
template <class T>
struct ColumnTraits<std::optional<T>> {
    static constexpr ColumnKind kind = ColumnTraits<T>::kind;
    static constexpr bool nullable = true;
};

template <class T>
inline constexpr bool isOptional = false;
template <class T>
inline constexpr bool isOptional<std::optional<T>> = true;

// One slot of a value set: absent (the default), or present with a value.
// For a nullable column `nullptr` is a present NULL.
template <class T>
class Slot {
public:
    Slot() = default;
    template <class U>
    requires std::is_constructible_v<T, U&&> Slot(U&& value)
        : value_(std::in_place, std::forward<U>(value)) {}  // NOLINT: implicit on purpose
    Slot(std::nullptr_t) requires isOptional<T> : value_(std::in_place) {}

    bool present() const { return value_.has_value(); }
    const T& value() const { return *value_; }
    bool operator==(const Slot&) const = default;

private:
    std::optional<T> value_;
};

// The present slots of a value set: column index and value.
using ColumnValues = std::vector<std::pair<int, SqlValue>>;

// Conversions used by the generated code.
namespace detail {

inline SqlValue toSql(const QString& value) { return value; }
inline SqlValue toSql(qint64 value) { return value; }
inline SqlValue toSql(double value) { return value; }
template <class T>
SqlValue toSql(const std::optional<T>& value) {
    return value ? toSql(*value) : SqlValue(nullptr);
}

QString readText(const SqlValue& value, const TableInfo& table, int column);
qint64 readInteger(const SqlValue& value, const TableInfo& table, int column);
double readReal(const SqlValue& value, const TableInfo& table, int column);

template <class T>
T readColumn(const SqlValue& value, const TableInfo& table, int column) {
    if constexpr (isOptional<T>) {
        if (isNull(value)) {
            return std::nullopt;
        }
        return readColumn<typename T::value_type>(value, table, column);
    } else if constexpr (std::is_same_v<T, QString>) {
        return readText(value, table, column);
    } else if constexpr (std::is_same_v<T, qint64>) {
        return readInteger(value, table, column);
    } else {
        return readReal(value, table, column);
    }
}

void putJson(nlohmann::ordered_json& object, const char* key, const SqlValue& value);
QString fieldText(const char* field, const SqlValue& value);
QString recordText(const char* name, const QStringList& fields);

}  // namespace detail

// Maps the columns of a result onto a table's columns in declaration order.
// With a prefix ("w.") a column is looked up as prefix + SQL name, so joins
// can select "w.id AS \"w.id\"". Throws when a column is missing.
std::vector<int> mapResultColumns(const SqlResult& result, const TableInfo& table, QStringView prefix = {});

}  // namespace quillory::database

// ---- the generators ------------------------------------------------------
// A column list is a macro taking X and calling X(field, "sql_name", Type,
// default, references) once per column, Type being one of the column:: names.

#define QUILLORY_DB_ROW_FIELD(field, sql, Type, def, refs) ::quillory::database::column::Type field{};
#define QUILLORY_DB_SLOT_FIELD(field, sql, Type, def, refs) \
    ::quillory::database::Slot<::quillory::database::column::Type> field;

#define QUILLORY_DB_DECLARE_ROW(Row, COLUMNS)                                                            \
    struct Row {                                                                                         \
        COLUMNS(QUILLORY_DB_ROW_FIELD)                                                                   \
        static const ::quillory::database::TableInfo& table();                                           \
        /* values: one result row; columns: from mapResultColumns() */                                   \
        static Row fromSql(const ::quillory::database::SqlRow& values, const std::vector<int>& columns); \
        /* All columns in declaration order. */                                                          \
        ::quillory::database::SqlRow toSql() const;                                                      \
        /* One member per column, named after the field, in column order. */                             \
        nlohmann::ordered_json toJson() const;                                                           \
        /* For logs: Row(field: value, ...). */                                                          \
        QString toString() const;                                                                        \
        bool operator==(const Row&) const = default;                                                     \
    };

#define QUILLORY_DB_DECLARE_TABLE(Row, Companion, COLUMNS)                             \
    QUILLORY_DB_DECLARE_ROW(Row, COLUMNS)                                              \
    /* The value set for writes: only present slots become columns. */                 \
    struct Companion {                                                                 \
        using RowType = Row;                                                           \
        COLUMNS(QUILLORY_DB_SLOT_FIELD)                                                \
        static const ::quillory::database::TableInfo& table() { return Row::table(); } \
        ::quillory::database::ColumnValues columnValues() const;                       \
        /* Every slot present, from a row record (to insert or upsert a whole row). */ \
        static Companion fromRow(const Row& row);                                      \
        bool operator==(const Companion&) const = default;                             \
    };

#define QUILLORY_DB_DECLARE_READ_ONLY_TABLE(Row, COLUMNS) QUILLORY_DB_DECLARE_ROW(Row, COLUMNS)

#define QUILLORY_DB_COLUMN_ENTRY(field, sql, Type, def, refs)                             \
    ::quillory::database::ColumnInfo{                                                     \
        sql,                                                                              \
        #field,                                                                           \
        ::quillory::database::ColumnTraits<::quillory::database::column::Type>::kind,     \
        ::quillory::database::ColumnTraits<::quillory::database::column::Type>::nullable, \
        def,                                                                              \
        refs},
#define QUILLORY_DB_READ_FIELD(field, sql, Type, def, refs)                                   \
    row.field = ::quillory::database::detail::readColumn<::quillory::database::column::Type>( \
        values[columns[index]], table(), index);                                              \
    ++index;
#define QUILLORY_DB_TO_SQL_FIELD(field, sql, Type, def, refs) \
    values.push_back(::quillory::database::detail::toSql(field));
#define QUILLORY_DB_SLOT_VALUE(field, sql, Type, def, refs)                             \
    if (field.present()) {                                                              \
        values.emplace_back(index, ::quillory::database::detail::toSql(field.value())); \
    }                                                                                   \
    ++index;
#define QUILLORY_DB_FROM_ROW_FIELD(field, sql, Type, def, refs) values.field = row.field;

#define QUILLORY_DB_DEFINE_ROW(Row, sqlName, primaryKey, COLUMNS)                                      \
    const ::quillory::database::TableInfo& Row::table() {                                              \
        static const ::quillory::database::ColumnInfo columns[] = {COLUMNS(QUILLORY_DB_COLUMN_ENTRY)}; \
        static const ::quillory::database::TableInfo info(sqlName, #Row, columns, primaryKey);         \
        return info;                                                                                   \
    }                                                                                                  \
    Row Row::fromSql(const ::quillory::database::SqlRow& values, const std::vector<int>& columns) {    \
        Row row;                                                                                       \
        int index = 0;                                                                                 \
        COLUMNS(QUILLORY_DB_READ_FIELD)                                                                \
        return row;                                                                                    \
    }                                                                                                  \
    ::quillory::database::SqlRow Row::toSql() const {                                                  \
        ::quillory::database::SqlRow values;                                                           \
        values.reserve(table().columns().size());                                                      \
        COLUMNS(QUILLORY_DB_TO_SQL_FIELD)                                                              \
        return values;                                                                                 \
    }                                                                                                  \
    nlohmann::ordered_json Row::toJson() const {                                                       \
        nlohmann::ordered_json object = nlohmann::ordered_json::object();                              \
        const ::quillory::database::SqlRow values = toSql();                                           \
        for (std::size_t i = 0; i < values.size(); ++i) {                                              \
            ::quillory::database::detail::putJson(object, table().columns()[i].field, values[i]);      \
        }                                                                                              \
        return object;                                                                                 \
    }                                                                                                  \
    QString Row::toString() const {                                                                    \
        const ::quillory::database::SqlRow values = toSql();                                           \
        QStringList fields;                                                                            \
        for (std::size_t i = 0; i < values.size(); ++i) {                                              \
            fields << ::quillory::database::detail::fieldText(table().columns()[i].field, values[i]);  \
        }                                                                                              \
        return ::quillory::database::detail::recordText(#Row, fields);                                 \
    }

#define QUILLORY_DB_DEFINE_TABLE(Row, Companion, sqlName, primaryKey, COLUMNS) \
    QUILLORY_DB_DEFINE_ROW(Row, sqlName, primaryKey, COLUMNS)                  \
    ::quillory::database::ColumnValues Companion::columnValues() const {       \
        ::quillory::database::ColumnValues values;                             \
        int index = 0;                                                         \
        COLUMNS(QUILLORY_DB_SLOT_VALUE)                                        \
        return values;                                                         \
    }                                                                          \
    Companion Companion::fromRow(const Row& row) {                             \
        Companion values;                                                      \
        COLUMNS(QUILLORY_DB_FROM_ROW_FIELD)                                    \
        return values;                                                         \
    }

#define QUILLORY_DB_DEFINE_READ_ONLY_TABLE(Row, sqlName, primaryKey, COLUMNS) \
    QUILLORY_DB_DEFINE_ROW(Row, sqlName, primaryKey, COLUMNS)

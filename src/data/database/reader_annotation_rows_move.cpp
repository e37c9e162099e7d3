#include "data/database/reader_annotation_rows_move.h"

#include "data/database/sql_connection.h"

#include <QDebug>

namespace quillory::database {
namespace {

// A work's annotation list: "reader.annotations." (19 characters) and the work id.
QString listKeyCondition(const QString& key) {
    return QStringLiteral("substr(%1, 1, 19) = 'reader.annotations.'").arg(key);
}

// A value that moves whole: a JSON list of objects, each with a text id, no id twice.
QString movableCondition(const QString& value) {
    return QStringLiteral(
               "(json_valid(%1) AND json_type(%1) = 'array' "
               "AND NOT EXISTS (SELECT 1 FROM json_each(%1) e "
               "WHERE e.type <> 'object' OR json_type(e.value, '$.id') IS NOT 'text') "
               "AND (SELECT COUNT(DISTINCT json_extract(e.value, '$.id')) FROM json_each(%1) e) = "
               "json_array_length(%1))")
        .arg(value);
}

}  // namespace

void moveReaderAnnotationsToRows(SqlConnection& connection) {
    const SqlResult kept = connection.query(QStringLiteral("SELECT key FROM app_settings_entries WHERE ") +
                                            listKeyCondition(QStringLiteral("key")) + QStringLiteral(" AND NOT ") +
                                            movableCondition(QStringLiteral("value_json")));
    for (const SqlRow& row : kept.rows) {
        qWarning().noquote() << "[db] reader annotations kept unmoved, not a readable list:"
                             << std::get<QString>(row[0]);
    }
    // The list is stored newest first; inserted last to first, the later row
    // wins a tie of update times as the front of the list did.
    connection.execute(
        QStringLiteral(
            "INSERT INTO reader_annotations (key, work_id, annotation_id, chapter_id, annotation_json, updated_at) "
            "SELECT substr(s.key, 20) || char(31) || json_extract(e.value, '$.id'), substr(s.key, 20), "
            "json_extract(e.value, '$.id'), "
            "CASE json_type(e.value, '$.chapterId') WHEN 'text' THEN json_extract(e.value, '$.chapterId') "
            "ELSE '' END, "
            "e.value, "
            "CASE WHEN json_type(e.value, '$.updatedAt') IN ('integer', 'real') "
            "THEN CAST(json_extract(e.value, '$.updatedAt') AS INTEGER) ELSE 0 END "
            "FROM app_settings_entries s, json_each(s.value_json) e WHERE ") +
        listKeyCondition(QStringLiteral("s.key")) + QStringLiteral(" AND ") +
        movableCondition(QStringLiteral("s.value_json")) + QStringLiteral(" ORDER BY s.key, e.key DESC"));
    connection.execute(QStringLiteral("DELETE FROM app_settings_entries WHERE ") +
                       listKeyCondition(QStringLiteral("key")) + QStringLiteral(" AND ") +
                       movableCondition(QStringLiteral("value_json")));
}

}  // namespace quillory::database

#pragma once
// The lenient readers that every call record shares: one odd field falls
// back to its default instead of failing the record. Nothing here throws.

#include "core/json.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace quillory::calls {

// Trimmed text; blank or not text is absent.
std::optional<QString> readCallText(const json::Json& object, std::string_view key);
// The text, or empty when absent.
QString readCallTextOrEmpty(const json::Json& object, std::string_view key);
// An integer, a fraction cut toward zero, or text holding an integer.
std::optional<qint64> readCallInt(const json::Json& object, std::string_view key);
// A boolean, a non-zero number, "1" or "true" in any letter case.
bool readCallBool(const json::Json& object, std::string_view key);
// The array's text elements, trimmed, blank ones and non-texts skipped.
QStringList readCallStringList(const json::Json& object, std::string_view key);
// The member when it is an object; null otherwise.
const json::Json* readCallObject(const json::Json& object, std::string_view key);
// A fraction as is, an integer converted, text holding a decimal number;
// nothing for anything else or text that does not parse.
std::optional<double> readCallReal(const json::Json& object, std::string_view key);
// ISO-8601 date or date-time; a date alone is local midnight.
std::optional<QDateTime> readCallDateTime(const json::Json& object, std::string_view key);

}  // namespace quillory::calls

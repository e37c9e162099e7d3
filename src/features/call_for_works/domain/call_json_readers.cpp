/*
 * Gives the call records one set of tolerant field readers. Most delegate to the social or
 * community readers, so a change there alters how calls parse; lists, nested objects and real
 * numbers are handled here. Absence comes back as an empty optional, an empty value, false or
 * null, depending on the return type.
 */
#include "features/call_for_works/domain/call_json_readers.h"

#include "features/community/domain/community_json_readers.h"
#include "features/social_core/domain/social_json_readers.h"

#include <cmath>

namespace quillory::calls {

std::optional<QString> readCallText(const json::Json& object, std::string_view key) {
    return social::socialText(object, key);
}

// Use this only where absent and blank may look the same to the caller.
QString readCallTextOrEmpty(const json::Json& object, std::string_view key) {
    return readCallText(object, key).value_or(QString());
}

std::optional<qint64> readCallInt(const json::Json& object, std::string_view key) {
    return social::socialInt(object, key);
}

bool readCallBool(const json::Json& object, std::string_view key) { return social::socialBool(object, key); }

// Order and duplicates are kept. For example, ["a", 5, " ", "a"] gives "a", "a".
QStringList readCallStringList(const json::Json& object, std::string_view key) {
    QStringList values;
    const json::Json* array = social::socialMember(object, key);
    if (array == nullptr || !array->is_array()) return values;
    for (const json::Json& element : *array) {
        if (std::optional<QString> text = social::socialText(&element)) values.append(*text);
    }
    return values;
}

// The result is a borrowed pointer, not owned by the caller; the record factories use it at once
// and do not store it.
const json::Json* readCallObject(const json::Json& object, std::string_view key) {
    const json::Json* member = social::socialMember(object, key);
    return member != nullptr && member->is_object() ? member : nullptr;
}

std::optional<double> readCallReal(const json::Json& object, std::string_view key) {
    const json::Json* value = social::socialMember(object, key);
    if (value == nullptr) return std::nullopt;
    if (value->is_number_float()) return value->get<double>();
    // A double holds whole numbers exactly only up to 2^53, so larger ones may be rounded.
    if (value->is_number_integer()) return static_cast<double>(value->get<qint64>());
    if (value->is_number_unsigned()) return static_cast<double>(value->get<quint64>());
    if (!value->is_string()) return std::nullopt;
    bool ok = false;
    const double parsed = json::toQString(value->get<std::string>()).trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(parsed)) return std::nullopt;
    return parsed;
}

std::optional<QDateTime> readCallDateTime(const json::Json& object, std::string_view key) {
    return community::readCommunityDateTime(object, key);
}

}  // namespace quillory::calls

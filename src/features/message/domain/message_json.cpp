/*
 * Looks up values under alternative keys and converts them without throwing on an unexpected type.
 * The lookup returns a pointer into the object passed in, so it is valid only while that object
 * lives unchanged.
 */
#include "features/message/domain/message_json.h"

#include <limits>

namespace quillory::message {

QString jsonValueText(const json::Json& value) {
    if (value.is_null()) return QString();
    if (value.is_string()) return json::toQString(value.get<std::string>());
    return json::dumpCompactText(value);
}

const json::Json* firstPresent(const json::Json& object, std::initializer_list<std::string_view> keys) {
    if (!object.is_object()) return nullptr;
    for (const std::string_view key : keys) {
        const auto it = object.find(key);
        if (it != object.end() && !it->is_null()) return &*it;
    }
    return nullptr;
}

std::optional<QString> firstText(const json::Json& object, std::initializer_list<std::string_view> keys) {
    if (const json::Json* value = firstPresent(object, keys)) return jsonValueText(*value);
    return std::nullopt;
}

std::optional<qint64> decimalInteger(const json::Json& value) {
    if (value.is_number_integer()) {
        // A larger unsigned value would wrap to a negative number in the conversion below.
        if (value.is_number_unsigned() && value.get<quint64>() > quint64(std::numeric_limits<qint64>::max())) {
            return std::nullopt;
        }
        return value.get<qint64>();
    }
    if (!value.is_string()) return std::nullopt;
    // The text is not trimmed: "12" is read, " 12" is not.
    return decimalInteger(json::toQString(value.get<std::string>()));
}

std::optional<qint64> decimalInteger(QStringView text) {
    // Only an optional sign and digits: toLongLong alone would accept blanks.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // isDigit also accepts digits of other scripts, hence the ASCII bound. A sign is allowed
        // at the first position only.
        if (!(c.isDigit() && c.unicode() < 128) && !(i == 0 && (c == u'-' || c == u'+'))) return std::nullopt;
    }
    // An empty text or a lone sign passes the loop; toLongLong refuses those, and numbers too
    // large for qint64.
    bool ok = false;
    const qint64 number = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

}  // namespace quillory::message

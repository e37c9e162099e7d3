/*
 * Reads members of a JSON object with a check of their type, and reports a missing or mistyped
 * value by throwing through fail(). Whether a member is there is decided by presentMember alone,
 * so the optional and required readers agree on it.
 */
#include "features/story/domain/sample_novel_strict_json.h"

namespace quillory::story::strict_json {

using json::Json;

// The callers count on this not returning: they use the pointer or value right after the check,
// with no other branch.
void fail(const QString& message) { throw ModelEssayManifestFormatException(message); }

QString keyName(std::string_view key) { return QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size())); }

const Json& requireObject(const Json& value, const QString& what) {
    if (!value.is_object()) {
        fail(QStringLiteral("%1 must be a JSON object").arg(what));
    }
    return value;
}

// The result refers into object, which must outlive it.
const Json& required(const Json& object, std::string_view key) {
    const Json* value = json::presentMember(object, key);
    if (value == nullptr) {
        fail(QStringLiteral("\"%1\" is required").arg(keyName(key)));
    }
    return *value;
}

std::optional<QString> optionalString(const Json& object, std::string_view key) {
    const Json* value = json::presentMember(object, key);
    if (value == nullptr) {
        return std::nullopt;
    }
    if (!value->is_string()) {
        fail(QStringLiteral("\"%1\" must be a string").arg(keyName(key)));
    }
    return json::toQString(value->get<std::string>());
}

// A wrong type already fails in optionalString, so only absence is left to handle. An empty string
// is present and is returned as it is.
QString requiredString(const Json& object, std::string_view key) {
    std::optional<QString> value = optionalString(object, key);
    if (!value) {
        fail(QStringLiteral("\"%1\" is required").arg(keyName(key)));
    }
    return *std::move(value);
}

qint64 requiredInteger(const Json& object, std::string_view key) {
    const Json& value = required(object, key);
    // Nothing is rounded: a number with a fraction, such as 2.5, fails.
    if (!value.is_number_integer()) {
        fail(QStringLiteral("\"%1\" must be an integer").arg(keyName(key)));
    }
    return value.is_number_unsigned() ? static_cast<qint64>(value.get<quint64>()) : value.get<qint64>();
}

// An absent list is empty, but one bad entry fails the whole list instead of being skipped. A null
// inside the array is such an entry, since null counts as absent only for a member.
QStringList stringList(const Json& object, std::string_view key) {
    const Json* value = json::presentMember(object, key);
    if (value == nullptr) {
        return {};
    }
    if (!value->is_array()) {
        fail(QStringLiteral("\"%1\" must be an array of strings").arg(keyName(key)));
    }
    QStringList items;
    for (const Json& item : *value) {
        if (!item.is_string()) {
            fail(QStringLiteral("\"%1\" must hold strings only").arg(keyName(key)));
        }
        items.append(json::toQString(item.get<std::string>()));
    }
    return items;
}

}  // namespace quillory::story::strict_json

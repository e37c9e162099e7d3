/*
 * Reads single members of JSON objects and answers most wrong shapes with nothing, 0, false or an
 * empty container, so models can be filled without testing types themselves. Only rating throws.
 */
#include "features/online_store/domain/online_store_reading.h"

namespace quillory::online_store::store_reading {

std::optional<QString> text(const json::Json& object, std::string_view key) {
    return json::readTrimmedString(object, key);
}

std::optional<QString> firstText(
    std::initializer_list<std::pair<const json::Json*, std::string_view>> sources) {
    for (const auto& [object, key] : sources) {
        // The object pointers must not be null. A blank text is skipped like a missing one, so the
        // next source gets its turn.
        if (std::optional<QString> value = text(*object, key)) return value;
    }
    return std::nullopt;
}

qint64 wholeNumber(const json::Json& object, std::string_view key) {
    return json::readInt(object, key).value_or(0);
}

bool flag(const json::Json& object, std::string_view key) {
    const json::Json* value = json::presentMember(object, key);
    if (value == nullptr) return false;
    if (value->is_boolean()) return value->get<bool>();
    // Any non-zero number counts, 0.5 and -1 included.
    if (value->is_number()) return value->get<double>() != 0;
    if (value->is_string()) {
        // Not trimmed, unlike text: " true " reads as false.
        const QString textValue = json::toQString(value->get<std::string>());
        return textValue == u"1" || textValue.compare(u"true", Qt::CaseInsensitive) == 0;
    }
    return false;
}

std::optional<QDateTime> time(const json::Json& object, std::string_view key) {
    const std::optional<QString> value = text(object, key);
    if (!value) return std::nullopt;
    QDateTime parsed = QDateTime::fromString(*value, Qt::ISODateWithMs);
    // Text without an offset parses as local time.
    if (!parsed.isValid()) return std::nullopt;
    return parsed;
}

QDateTime epoch() { return QDateTime::fromMSecsSinceEpoch(0); }

const json::Json& object(const json::Json& object, std::string_view key) {
    // Static because a reference is returned and must outlive the call. A member found is
    // referenced inside the argument, so that must not be a temporary.
    static const json::Json empty = json::Json::object();
    const json::Json* value = json::presentMember(object, key);
    return value != nullptr && value->is_object() ? *value : empty;
}

std::vector<const json::Json*> objects(const json::Json& object, std::string_view key) {
    std::vector<const json::Json*> found;
    const json::Json* value = json::presentMember(object, key);
    if (value == nullptr || !value->is_array()) return found;
    for (const json::Json& element : *value) {
        // The list [{}, 3, {}] yields two pointers, in order, valid only while the argument lives
        // unchanged.
        if (element.is_object()) found.push_back(&element);
    }
    return found;
}

double rating(const json::Json& object, std::string_view key) {
    const json::Json* value = json::presentMember(object, key);
    if (value == nullptr) return 0;
    if (!value->is_number()) {
        throw OnlineStoreFormatError(QStringLiteral("\"%1\" is not a number.").arg(QString::fromUtf8(key)));
    }
    return value->get<double>();
}

// A local time is written without an offset, so time reads it back as local.
QString isoText(const QDateTime& time) { return time.toString(Qt::ISODateWithMs); }

}  // namespace quillory::online_store::store_reading

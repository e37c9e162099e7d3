/*
 * Reads single values out of loosely typed JSON without failing on a wrong type: the result is
 * nothing, or false for flags. The key overloads of socialInt and socialBool look the member up
 * with socialMember and pass the pointer on, so an absent member and a null pointer end alike.
 */
#include "features/social_core/domain/social_json_readers.h"

#include "core/text.h"

#include <cmath>
#include <limits>

namespace quillory::social {

// The pointer refers into object, so it is valid only while object lives unchanged.
const json::Json* socialMember(const json::Json& object, std::string_view key) {
    if (!object.is_object()) return nullptr;
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

std::optional<qint64> socialInt(const json::Json* value) {
    if (value == nullptr) return std::nullopt;
    // Unsigned comes first because is_number_integer() is true for unsigned values too, and one
    // above the qint64 maximum would turn negative in the plain read below.
    if (value->is_number_unsigned()) {
        const auto number = value->get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(std::numeric_limits<qint64>::max())) return std::nullopt;
        return static_cast<qint64>(number);
    }
    if (value->is_number_integer()) return value->get<qint64>();
    if (value->is_number_float()) {
        const double number = value->get<double>();
        // Past 2^63 a cast is undefined; such a number is no count of anything.
        if (!std::isfinite(number) || std::abs(number) >= 9.2e18) return std::nullopt;
        // Cuts toward zero on both sides: 2.9 becomes 2 and -2.9 becomes -2.
        return static_cast<qint64>(std::trunc(number));
    }
    if (value->is_string()) {
        const QString digits = text::trimmed(json::toQString(value->get<std::string>()));
        bool ok = false;
        // The whole text must be a number: " 42 " gives 42, while "42.5", "42 days" and an empty
        // text leave ok false.
        const qint64 number = digits.toLongLong(&ok, 10);
        if (ok) return number;
    }
    return std::nullopt;
}

std::optional<qint64> socialInt(const json::Json& object, std::string_view key) {
    return socialInt(socialMember(object, key));
}

bool socialBool(const json::Json* value) {
    if (value == nullptr) return false;
    if (value->is_boolean()) return value->get<bool>();
    if (value->is_number()) return value->get<double>() != 0.0;
    if (value->is_string()) {
        const QString flag = json::toQString(value->get<std::string>());
        return flag == u"1" || flag.compare(u"true", Qt::CaseInsensitive) == 0;
    }
    return false;
}

bool socialBool(const json::Json& object, std::string_view key) { return socialBool(socialMember(object, key)); }

std::optional<QString> socialText(const json::Json* value) {
    if (value == nullptr || !value->is_string()) return std::nullopt;
    QString trimmed = text::trimmed(json::toQString(value->get<std::string>()));
    if (trimmed.isEmpty()) return std::nullopt;
    return trimmed;
}

std::optional<QString> socialText(const json::Json& object, std::string_view key) {
    return json::readTrimmedString(object, key);
}

}  // namespace quillory::social

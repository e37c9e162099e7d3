/*
 * Looks up single fields of a parsed reply and converts them by their JSON type. Each reader goes
 * through walletMember and turns a missing or unfitting field into none, zero or false, so one odd
 * field does not fail a whole reply. walletItems is the exception: without its array it throws.
 */
#include "features/wallet/domain/wallet_json_readers.h"

#include "core/app_error.h"
#include "core/text.h"

#include <cmath>

namespace quillory::wallet {

using json::Json;

// The pointer leads into the object itself and holds only while that stays alive and unchanged. A
// member holding JSON null is still found; the callers' type checks turn it away.
const Json* walletMember(const Json& object, std::string_view key) {
    if (!object.is_object()) return nullptr;
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

std::optional<QString> walletText(const Json& object, std::string_view key) {
    const Json* value = walletMember(object, key);
    if (value == nullptr || !value->is_string() || value->get<std::string>().empty()) return std::nullopt;
    return json::toQString(value->get<std::string>());
}

double walletNumber(const Json& object, std::string_view key) {
    const Json* value = walletMember(object, key);
    if (value == nullptr) return 0;
    if (value->is_number()) return value->get<double>();
    if (value->is_string()) {
        bool ok = false;
        const double number = text::trimmed(json::toQString(value->get<std::string>())).toDouble(&ok);
        return ok && std::isfinite(number) ? number : 0;
    }
    return 0;
}

std::optional<qint64> walletInt(const Json& object, std::string_view key) {
    const Json* value = walletMember(object, key);
    if (value == nullptr) return std::nullopt;
    if (value->is_number()) {
        qint64 number = 0;
        return json::integerOf(*value, number) == json::IntegerReading::read ? std::optional<qint64>(number)
                                                                             : std::nullopt;
    }
    if (value->is_string()) {
        bool ok = false;
        // Text has to be a whole decimal number: "007" gives 7, while "12.5" gives none.
        const qint64 number = text::trimmed(json::toQString(value->get<std::string>())).toLongLong(&ok, 10);
        if (ok) return number;
    }
    return std::nullopt;
}

bool walletTrue(const Json& object, std::string_view key) {
    const Json* value = walletMember(object, key);
    return value != nullptr && value->is_boolean() && value->get<bool>();
}

const Json& walletItems(const Json& answer, const QString& failure) {
    const Json* items = walletMember(answer, "items");
    if (items == nullptr || !items->is_array()) throw StateError(failure);
    // A reference into the answer, which must outlive its use.
    return *items;
}

}  // namespace quillory::wallet

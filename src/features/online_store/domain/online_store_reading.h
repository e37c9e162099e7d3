#pragma once
// The store's lenient reading rules, shared by its models: texts only from
// strings, trimmed, blank meaning absent; whole numbers from integers, other
// numbers (cut toward zero) or numeric text, else 0; flags from booleans,
// non-zero numbers and the texts "1" and "true" in any letter case; times
// from ISO 8601 text; nested objects and lists of objects only when they are
// objects and arrays.

#include "core/app_error.h"
#include "core/json.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <string_view>
#include <vector>

namespace quillory::online_store {

// A store answer of the wrong shape where a value is strict (a rating written as text).
class OnlineStoreFormatError : public AppError {
public:
    explicit OnlineStoreFormatError(QString message)
        : AppError(QStringLiteral("online_store_format"), std::move(message)) {}
};

namespace store_reading {

std::optional<QString> text(const json::Json& object, std::string_view key);
// The first of the keys' texts that is present.
std::optional<QString> firstText(
    std::initializer_list<std::pair<const json::Json*, std::string_view>> sources);
qint64 wholeNumber(const json::Json& object, std::string_view key);
bool flag(const json::Json& object, std::string_view key);
// Nothing when absent or not ISO 8601 text.
std::optional<QDateTime> time(const json::Json& object, std::string_view key);
// The epoch as a local time.
QDateTime epoch();
// An empty object when the member is not an object.
const json::Json& object(const json::Json& object, std::string_view key);
// The members of an array that are objects; none when it is not an array.
std::vector<const json::Json*> objects(const json::Json& object, std::string_view key);
// A JSON number as a real; 0 when null or absent. Throws OnlineStoreFormatError otherwise.
double rating(const json::Json& object, std::string_view key);

// ISO 8601 with milliseconds; a UTC time ends in "Z".
QString isoText(const QDateTime& time);

}  // namespace store_reading
}  // namespace quillory::online_store

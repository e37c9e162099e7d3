#pragma once
// The lenient readers of the account server's wallet replies: texts of at
// least one character, untrimmed; numbers as they are or as numeric text;
// true only for the literal.

#include "core/json.h"

#include <QString>

#include <optional>
#include <string_view>

namespace quillory::wallet {

const json::Json* walletMember(const json::Json& object, std::string_view key);
std::optional<QString> walletText(const json::Json& object, std::string_view key);
// Anything that is no number or numeric text is 0.
double walletNumber(const json::Json& object, std::string_view key);
// Fractions cut; none for anything else or a number beyond 64 bits.
std::optional<qint64> walletInt(const json::Json& object, std::string_view key);
bool walletTrue(const json::Json& object, std::string_view key);
// The "items" array; anything else throws a StateError with the failure.
const json::Json& walletItems(const json::Json& answer, const QString& failure);

}  // namespace quillory::wallet

#pragma once
// Reading the account server's answers: the decoding of a reply into an
// object or a UserAuthError, the lenient member readers, and the turning of
// a user record or a bindings answer into the values the session keeps.

#include "features/user/domain/user_auth_results.h"
#include "features/user/domain/user_session_state.h"

#include <nlohmann/json_fwd.hpp>

#include <QByteArray>
#include <QString>

#include <optional>
#include <string_view>

namespace quillory::user {

class UserAuthFeatureConfig;

namespace reply {

using Json = nlohmann::ordered_json;

// An empty body is an empty object, any other non-object {"raw": value}. A
// status outside 200-299 throws UserAuthError with the server's code and
// message, or "HTTP <status>" when the body says nothing or is not JSON; a
// 2xx body that is not JSON throws a UserAuthError that rejects no token.
Json decodeResponse(int status, const QByteArray& body);

// Text that is not blank, trimmed; numbers are not text.
std::optional<QString> readString(const Json& object, std::string_view key);
// readString, or StateError(message).
QString readRequiredString(const Json& object, std::string_view key, const char* message);
// Integers as they are, fractions cut, decimal text; otherwise nothing.
std::optional<qint64> readInt(const Json& object, std::string_view key);
// The value when it is an object, else StateError "Expected map payload.".
const Json& expectMap(const Json& value);
// An object as it is; anything else an empty object.
Json normalizeMap(const Json& value);
// Trimmed text, or nothing when blank.
std::optional<QString> emptyToNull(const std::optional<QString>& text);

// Nickname, "文友_" and six characters of the short id, the e-mail's local
// part, then the configuration's fallback.
QString resolveDisplayName(const Json& user, const UserAuthFeatureConfig& config);
UserSessionState buildAuthenticatedState(const QString& accessToken, const Json& user,
                                         const UserAuthFeatureConfig& config);

UserAuthBindingSummary parseBindingSummary(const Json& item);
// The "bindings" list in order; items without a provider are dropped.
UserAuthBindingsSnapshot parseBindingsSnapshot(const Json& answer);
// The snapshot of an answer that carries a bindings list, none for one without.
std::optional<UserAuthBindingsSnapshot> parseReturnedBindingsSnapshot(const Json& answer);

}  // namespace reply
}  // namespace quillory::user

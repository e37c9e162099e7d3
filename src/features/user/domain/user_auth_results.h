#pragma once
// Results of account requests that are not a session state.

#include "features/user/domain/user_session_state.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <variant>
#include <vector>

namespace quillory::user {

struct UserPhoneBindCodeResult {
    std::optional<QString> debugCode;  // a code the server may include; the pages show it
};

enum class BindingVerification { verified, pending, unverified, unknown };

struct UserAuthBindingSummary {
    QString provider;  // lower-case id, e.g. "email", "phone"
    bool bound = false;
    std::optional<QString> value;
    std::optional<QDateTime> verifiedAt;
    BindingVerification verification = BindingVerification::unknown;
};

struct UserAuthBindingsSnapshot {
    std::vector<UserAuthBindingSummary> bindings;  // in the server's order
};

struct UserRegisterCompleted {
    UserSessionState state;
};

struct UserRegisterPendingVerification {
    QString email;  // trimmed address that must be verified
};

using UserRegisterOutcome = std::variant<UserRegisterCompleted, UserRegisterPendingVerification>;

}  // namespace quillory::user

#pragma once
// Who is signed in, and the account generation they signed in under: it
// advances with every change of account, never with a token refresh.

#include <QString>

namespace quillory::user {

struct UserSessionAccount {
    QString id;
    quint64 generation = 0;

    friend bool operator==(const UserSessionAccount&, const UserSessionAccount&) = default;
};

}  // namespace quillory::user

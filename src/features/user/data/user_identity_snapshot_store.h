#pragma once
// Where the last signed-in identity is remembered between runs.

#include "features/user/domain/user_identity_snapshot.h"

#include <optional>

namespace quillory::user {

class UserIdentitySnapshotStore {
public:
    virtual ~UserIdentitySnapshotStore() = default;
    // The stored snapshot, or nothing when none is stored or it cannot be read.
    virtual std::optional<UserIdentitySnapshot> read() const = 0;
    virtual void write(const UserIdentitySnapshot& snapshot) = 0;
    virtual void clear() = 0;
};

}  // namespace quillory::user

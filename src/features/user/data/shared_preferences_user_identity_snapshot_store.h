#pragma once
// The identity snapshot as JSON text in the preference "user.identity_snapshot".

#include "features/user/data/user_identity_snapshot_store.h"

#include <QString>

#include <memory>

namespace quillory::platform {
class PreferenceStore;
}

namespace quillory::user {

class SharedPreferencesUserIdentitySnapshotStore final : public UserIdentitySnapshotStore {
public:
    static QString preferenceKey() { return QStringLiteral("user.identity_snapshot"); }

    explicit SharedPreferencesUserIdentitySnapshotStore(std::shared_ptr<platform::PreferenceStore> preferences);

    std::optional<UserIdentitySnapshot> read() const override;
    // Throws PreferenceWriteError when the preference cannot be kept.
    void write(const UserIdentitySnapshot& snapshot) override;
    void clear() override;

private:
    std::shared_ptr<platform::PreferenceStore> preferences_;
};

}  // namespace quillory::user

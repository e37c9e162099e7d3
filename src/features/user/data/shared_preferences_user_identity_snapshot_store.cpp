/*
 * Converts the identity snapshot to JSON text on writing and back on reading, with a single string
 * preference as the only state. Each write replaces the previous snapshot, and after clear a read
 * gives nothing.
 */
#include "features/user/data/shared_preferences_user_identity_snapshot_store.h"

#include "platform/preferences/preference_store.h"

namespace quillory::user {

SharedPreferencesUserIdentitySnapshotStore::SharedPreferencesUserIdentitySnapshotStore(
    std::shared_ptr<platform::PreferenceStore> preferences)
    : preferences_(std::move(preferences)) {}

std::optional<UserIdentitySnapshot> SharedPreferencesUserIdentitySnapshotStore::read() const {
    const std::optional<QString> stored = preferences_->readString(preferenceKey());
    // An absent preference ends here; the parser sees only text that was really stored.
    if (!stored) {
        return std::nullopt;
    }
    return UserIdentitySnapshot::fromJsonString(*stored);
}

void SharedPreferencesUserIdentitySnapshotStore::write(const UserIdentitySnapshot& snapshot) {
    preferences_->writeString(preferenceKey(), snapshot.toJsonString());
}

void SharedPreferencesUserIdentitySnapshotStore::clear() { preferences_->remove(preferenceKey()); }

}  // namespace quillory::user

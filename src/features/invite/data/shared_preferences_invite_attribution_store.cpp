/*
 * Keeps two independent flags in the preference store, one key each: marking one leaves the other
 * as it was, nothing here sets a flag back to false, and each query reads the store again, since
 * no value is cached in the object.
 */
#include "features/invite/data/shared_preferences_invite_attribution_store.h"

#include "platform/preferences/preference_store.h"

namespace quillory::invite {

SharedPreferencesInviteAttributionStore::SharedPreferencesInviteAttributionStore(platform::PreferenceStore& preferences)
    : preferences_(preferences) {}

bool SharedPreferencesInviteAttributionStore::isSettled() const {
    return preferences_.readBool(settledKey()).value_or(false);
}

void SharedPreferencesInviteAttributionStore::markSettled() {
    preferences_.writeBool(settledKey(), true);
}

bool SharedPreferencesInviteAttributionStore::isDeepLinkHandled() const {
    return preferences_.readBool(deepLinkHandledKey()).value_or(false);
}

void SharedPreferencesInviteAttributionStore::markDeepLinkHandled() {
    preferences_.writeBool(deepLinkHandledKey(), true);
}

}  // namespace quillory::invite

/*
 * Keeps two booleans in a shared preference store: isCompleted reads the completion flag and
 * treats a missing value as false, while markCompleted writes both and lets exceptions reach its
 * caller.
 */
#include "features/onboarding/data/onboarding_store.h"

#include "platform/preferences/preference_store.h"

namespace quillory::onboarding {

OnboardingStore::OnboardingStore(std::shared_ptr<platform::PreferenceStore> preferences)
    : preferences_(std::move(preferences)) {}

bool OnboardingStore::isCompleted() const {
    return preferences_->readBool(kCompletedKey).value_or(false);
}

void OnboardingStore::markCompleted(bool analyticsOptIn) {
    preferences_->writeBool(kAnalyticsOptInKey, analyticsOptIn);
    preferences_->writeBool(kCompletedKey, true);
}

}  // namespace quillory::onboarding

#pragma once
// Whether the first-run introduction is finished and whether the user agreed
// to help improve the product, kept in the UI preferences. Reads are served
// from the preference store's in-memory copy.

#include <QString>

#include <memory>

namespace quillory::platform {
class PreferenceStore;
}

namespace quillory::onboarding {

class OnboardingStore {
public:
    static inline const QString kCompletedKey = QStringLiteral("onboarding_completed_v1");
    static inline const QString kAnalyticsOptInKey = QStringLiteral("onboarding_analytics_opt_in_v1");

    explicit OnboardingStore(std::shared_ptr<platform::PreferenceStore> preferences);

    // False while the flag is absent (or not a boolean).
    bool isCompleted() const;

    // Records the consent first and the completion last, so a failure in
    // between leaves onboarding incomplete and it is shown again. A failed
    // write throws PreferenceWriteError.
    void markCompleted(bool analyticsOptIn);

private:
    std::shared_ptr<platform::PreferenceStore> preferences_;
};

}  // namespace quillory::onboarding

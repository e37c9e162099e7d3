#pragma once
// Where the first-run gate sends a navigation: every location to the
// introduction until it is finished, and the introduction itself home after.

#include <QString>

#include <optional>

namespace quillory::onboarding {

inline constexpr const char16_t* kOnboardingPath = u"/onboarding";
inline constexpr const char16_t* kOnboardingDoneLocation = u"/home";

// location: a path, with or without query and fragment; only the path is
// compared. Nothing means the navigation passes.
std::optional<QString> onboardingRedirect(bool completed, const QString& location);

}  // namespace quillory::onboarding

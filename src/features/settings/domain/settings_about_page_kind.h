#pragma once
// The nine pages the about page class shows, in their order, and the named
// route of each.

#include <QString>

#include <array>
#include <optional>

namespace quillory::settings {

enum class SettingsAboutPageKind {
    Help,
    Share,
    FeedbackReward,
    CreativeTools,
    Feedback,
    Contact,
    Terms,
    Changelog,
    AboutUs,
};

inline constexpr std::array<SettingsAboutPageKind, 9> kSettingsAboutPageKinds = {
    SettingsAboutPageKind::Help,     SettingsAboutPageKind::Share,   SettingsAboutPageKind::FeedbackReward,
    SettingsAboutPageKind::CreativeTools, SettingsAboutPageKind::Feedback, SettingsAboutPageKind::Contact,
    SettingsAboutPageKind::Terms,    SettingsAboutPageKind::Changelog, SettingsAboutPageKind::AboutUs,
};

// "settings-about-help", ..., "settings-about-us".
QString settingsAboutRouteName(SettingsAboutPageKind kind);
std::optional<SettingsAboutPageKind> settingsAboutKindOfRoute(const QString& routeName);

}  // namespace quillory::settings

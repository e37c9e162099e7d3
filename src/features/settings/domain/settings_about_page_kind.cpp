/*
 * Translates about pages to route names and back. The reverse lookup compares against the names
 * from the forward one, so each route string is written once.
 */
#include "features/settings/domain/settings_about_page_kind.h"

namespace quillory::settings {

QString settingsAboutRouteName(SettingsAboutPageKind kind) {
    switch (kind) {
    case SettingsAboutPageKind::Help:
        return QStringLiteral("settings-about-help");
    case SettingsAboutPageKind::Share:
        return QStringLiteral("settings-about-share");
    case SettingsAboutPageKind::FeedbackReward:
        return QStringLiteral("settings-about-feedback-reward");
    case SettingsAboutPageKind::CreativeTools:
        return QStringLiteral("settings-about-creative-tools");
    case SettingsAboutPageKind::Feedback:
        return QStringLiteral("settings-about-feedback");
    case SettingsAboutPageKind::Contact:
        return QStringLiteral("settings-about-contact");
    case SettingsAboutPageKind::Terms:
        return QStringLiteral("settings-about-terms");
    case SettingsAboutPageKind::Changelog:
        return QStringLiteral("settings-about-changelog");
    case SettingsAboutPageKind::AboutUs:
        return QStringLiteral("settings-about-us");
    }
    // Reached only by a value that is none of the enumerators.
    return {};
}

std::optional<SettingsAboutPageKind> settingsAboutKindOfRoute(const QString& routeName) {
    // Only kinds listed in kSettingsAboutPageKinds can be found, so a new page needs an entry
    // there as well as a case above. The match is exact, and an unknown or empty name gives
    // nothing.
    for (const SettingsAboutPageKind kind : kSettingsAboutPageKinds) {
        if (settingsAboutRouteName(kind) == routeName) return kind;
    }
    return std::nullopt;
}

}  // namespace quillory::settings

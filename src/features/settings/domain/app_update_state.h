#pragma once
// The application-wide update state: the phase of the last check, the
// release it found and the release the author has already been shown.

#include <QString>

#include <optional>

namespace quillory::settings {

enum class AppUpdatePhase { Idle, Checking, Available, None, Failed };

// What copyWith replaces; an unset member keeps the current value.
struct AppUpdateChanges {
    std::optional<AppUpdatePhase> phase;
    std::optional<QString> version;
    std::optional<QString> changelog;
    std::optional<QString> downloadUrl;
    std::optional<QString> dismissedVersion;
    std::optional<QString> sha256;
};

struct AppUpdateState {
    AppUpdatePhase phase = AppUpdatePhase::Idle;
    QString version;
    QString changelog;
    QString downloadUrl;
    QString dismissedVersion;
    QString sha256;  // expected SHA-256 of the available release's installer

    bool hasUpdate() const { return phase == AppUpdatePhase::Available && !version.isEmpty(); }
    // An available release that the author has not been shown yet.
    bool showsDot() const { return hasUpdate() && version != dismissedVersion; }

    AppUpdateState copyWith(const AppUpdateChanges& changes) const;

    friend bool operator==(const AppUpdateState&, const AppUpdateState&) = default;
};

}  // namespace quillory::settings

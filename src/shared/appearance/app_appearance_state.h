#pragma once
// The look the user chose: theme preset, font, page background and the
// high-contrast flag. A value type; a change makes a new one with copyWith.

#include <QString>

#include <optional>

namespace quillory::appearance {

enum class AppBackgroundKind { None, Asset };

// The opacity of a picture chosen or stored without one.
inline constexpr double kDefaultPictureOpacity = 0.16;

QString backgroundKindName(AppBackgroundKind kind);
std::optional<AppBackgroundKind> backgroundKindFromName(QStringView name);

struct AppBackgroundSpec {
    AppBackgroundKind kind = AppBackgroundKind::None;
    // An asset path or a file path; empty for the no-image background.
    QString imagePath;
    double opacity = 0.0;

    // The explicit "no picture" choice.
    static AppBackgroundSpec none() { return {}; }

    bool hasImage() const;
    bool operator==(const AppBackgroundSpec&) const = default;
};

// What copyWith replaces; an unset member keeps the current value.
struct AppAppearanceChanges {
    std::optional<QString> presetId;
    std::optional<QString> fontFamilyId;
    bool clearFontFamilyId = false;
    std::optional<AppBackgroundSpec> background;
    bool clearBackground = false;
};

struct AppAppearanceState {
    QString presetId;
    // Absent: the platform's default font.
    std::optional<QString> fontFamilyId;
    // Absent: the preset's own default background.
    std::optional<AppBackgroundSpec> background;
    bool highContrast = false;

    // The clear flags win over a given value; the high-contrast flag is kept.
    AppAppearanceState copyWith(const AppAppearanceChanges& changes) const;
    bool operator==(const AppAppearanceState&) const = default;
};

}  // namespace quillory::appearance

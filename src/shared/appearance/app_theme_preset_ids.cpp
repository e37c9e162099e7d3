/*
 * Keeps the list of preset ids and checks or replaces a given id against it.
 */
#include "shared/appearance/app_theme_preset_ids.h"

namespace quillory::appearance {

const QStringList& themePresetIds() {
    static const QStringList ids = {
        QStringLiteral("classic_light"), QStringLiteral("warm_paper"),    QStringLiteral("fresh_morning"),
        QStringLiteral("green_field"),   QStringLiteral("cherry_rain"),   QStringLiteral("sky_note"),
        QStringLiteral("night_voyage"),  QStringLiteral("high_contrast"),
    };
    return ids;
}

bool isThemePresetId(QStringView id) { return themePresetIds().contains(id); }

// Matching is exact and case-sensitive, so an empty id or "Warm_Paper" gives the default.
QString resolveThemePresetId(const QString& id) {
    return isThemePresetId(id) ? id : QString::fromUtf16(kDefaultThemePresetId);
}

}  // namespace quillory::appearance
